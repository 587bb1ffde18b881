/*
 * Builds the library page in code: a client data set, linked through one data source to a
 * navigator and a multi-select grid that draws a swatch in each KRV cell, plus buttons for
 * opening, creating, uploading and summarising. The library lives in one file. SetLibraryFile and
 * Load switch files and reopen them, and closes made through them go through CloseLibrary, whose
 * loop retries after rescueUnsavedLibrary lets the user save elsewhere or discard. The read-only
 * state comes from file and folder permissions checked before opening, and showAccess displays it
 * on every state change. Summaries either copy the selected rows into a second data set or use the
 * whole library, render it as an HTML table, and hand the file to the shell or to MAPI.
 */
#include "MyColorsFrame.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include "ColorConversion.h"
#include "DisplayColours.h"
#include "EventGuard.h"
#include "LoginFailedDlg1.h"
#include "Misc.h"
#include "MyColorsDM.h"
#include "Settings.h"
#include "Summary.h"
#include "Swatch.h"
#include "mail/Mapi.h"
#include "myProjects.h"
#include "passwrdDlg.h"
#include "vcl/Controls.h"
#include "vcl/DBCtrls.h"
#include "vcl/DBGrids.h"
#include "vcl/Dialogs.h"
#include "vcl/HTTPProd.h"
#include "win32/MessageBox.h"
#include "win32/Resources.h"
#include "win32/Shell.h"

namespace {

constexpr const char* libraryFilter = "XML files (*.xml)|*.xml|All files (*.*)|*.*";
// Caps the rows of the HTML table; a larger library gets a note in the footer that names both
// counts.
constexpr int summaryRows = 256;
// Base of the string-table entries for mail errors: the text for a MAPI result r is looked up at
// this base plus r.
constexpr UINT mailErrorTexts = 1000;

const char* const needColours = "You must have at least one color in your color library to use this feature.";
// One paragraph: the box wraps it to its own width.
const char* const summaryQuestion =
    "You can generate a summary of either the entire color library or just your currently selected color(s).    Do you "
    "want to use just your current selection(s)?  (Clicking \"No\" will generate a summary for the entire library "
    "instead.)";
const char* const deleteOne = "You are about to delete a color entry from this library.\nAre you sure you wish to continue?";
const char* const deleteSeveral = "You are about to delete multiple color entries from this library.\nAre you sure you wish to continue?";
const char* const noMailProgram = "Could not start your default mail application. Please check that it is installed.";
const char* const unsavedLibrary =
    "The changes to this color library could not be saved.\n%s\n\nDo you want to save the library in another file? "
    "(Clicking \"No\" discards the changes.)";

// The grid's place when the library is writable; while it is read-only, the note takes the top
// readOnlyNoteHeight pixels of this area.
constexpr QRect gridArea(4, 59, 279, 204);
constexpr int readOnlyNoteHeight = 32;

// Why the user may not write the library file (the folder too, where a save
// writes the new file before it replaces the old one); empty when they may.
std::string WriteRefusal(const std::string& fileName)
{
    // Example: for a file the user may write, in a folder they may not, the second check fails and
    // the reason is "you may not write in its folder". Load turns any non-empty reason into a
    // read-only open.
    const QFileInfo file(QString::fromStdString(fileName));
    if (!file.isWritable())
        return "you may not write its file";
    if (!QFileInfo(file.absolutePath()).isWritable())
        return "you may not write in its folder";
    return {};
}

// The columns of a library file, in their stored order.
std::vector<TFieldDef> libraryColumns(bool required)
{
    // The library passes required as true, so a new row needs a KRV, a name and a date before Post
    // can succeed; the selection copy passes false.
    return {
        {"ColorID", TFieldType::ftInteger},
        {"ProjectID", TFieldType::ftInteger},
        {"HexValue", TFieldType::ftString, 20},
        {"KRV", TFieldType::ftString, 20, required},
        {"ColorName", TFieldType::ftString, 30, required},
        {"Date", TFieldType::ftDateTime, 0, required},
        {"LineID", TFieldType::ftInteger},
    };
}

QToolButton* addToolButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setGeometry(geometry);
    return button;
}

// The wait cursor while it lives.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each constructor pushes once and restore pops at
    // most once, guarded by shown_. restore may be called early, for example before a modal
    // dialog, and then the destructor does nothing.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void restore()
    {
        if (std::exchange(shown_, false))
            QApplication::restoreOverrideCursor();
    }

private:
    bool shown_ = true;
};

} // namespace

TfrmMyColors::TfrmMyColors(QWidget* parent) : QFrame(parent)
{
    cdsLibrary = new TClientDataSet(this);
    cdsLibrary->setObjectName(QStringLiteral("cdsLibrary"));
    createLibraryFields(*cdsLibrary, true);
    // The field pointers are looked up once, after the fields exist. The aggregate holds the
    // highest ProjectID over all rows, or a null value when no row has one, and both new rows and
    // the web upload read it.
    cdsLibraryName = &cdsLibrary->FieldByName("ColorName");
    cdsLibraryKRV = &cdsLibrary->FieldByName("KRV");
    cdsLibraryDate = &cdsLibrary->FieldByName("Date");
    cdsLibraryProjectID = &cdsLibrary->FieldByName("ProjectID");
    cdsLibraryHexValue = &cdsLibrary->FieldByName("HexValue");
    cdsLibraryColorID = &cdsLibrary->FieldByName("ColorID");
    cdsLibraryMaxProjectID = &cdsLibrary->AddAggregate("cdsLibraryMaxProjectID", "Max(ProjectID)");
    cdsLibrary->OnNewRecord = [this](TClientDataSet&) { cdsLibraryNewRecord(); };
    cdsLibrary->BeforeClose = [this](TClientDataSet&) { cdsLibraryBeforeClose(); };
    // DataSource1 is the single link that both the navigator and the grid use to reach the
    // library.
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(cdsLibrary);

    cdsLibrarySelectionCopy = new TClientDataSet(this);
    cdsLibrarySelectionCopy->setObjectName(QStringLiteral("cdsLibrarySelectionCopy"));
    createLibraryFields(*cdsLibrarySelectionCopy, false);
    cdsLibrarySelectionCopy->FieldDefs = libraryColumns(false);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Title = "Select library";
    OpenDialog1->Filter = std::string(libraryFilter) + "|";
    OpenDialog1->Options = ofFileMustExist;
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->Title = "Create library";
    SaveDialog1->DefaultExt = "xml";
    SaveDialog1->FileName = "default";
    SaveDialog1->Filter = libraryFilter;
    SaveDialog1->Options = ofOverwritePrompt;

    createComponents();
}

TfrmMyColors::~TfrmMyColors()
{
    // A destructor must not throw, so a failed save on close is only shown in an error box.
    try {
        cdsLibrary->Close();
    } catch (const std::exception& error) {
        ShowError(nullptr, error.what());
    }
}

// This order fixes the field indexes. fillSelectionCopy copies the first six fields by index
// between the library and its selection copy, and both get their fields from this method.
void TfrmMyColors::createLibraryFields(TClientDataSet& library, bool required)
{
    library.AddField("ColorName", TFieldType::ftString, 30, required);
    library.AddField("KRV", TFieldType::ftString, 20, required);
    library.AddField("Date", TFieldType::ftDateTime, 0, required);
    library.AddField("ProjectID", TFieldType::ftInteger);
    library.AddField("HexValue", TFieldType::ftString, 8);
    library.AddField("ColorID", TFieldType::ftInteger);
}

void TfrmMyColors::createComponents()
{
    Label1 = new QLabel(QStringLiteral("Library:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(4, 7, 42, 16);
    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->setGeometry(48, 4, 205, 22);
    edtFileName->setReadOnly(true);
    SpeedButton1 = AddButton(this, "SpeedButton1", QStringLiteral("..."), QRect(257, 3, 26, 24));
    SpeedButton1->setAutoDefault(false);
    connect(SpeedButton1, &QPushButton::clicked, this, Guarded(this, [this](bool) { SpeedButton1Click(); }));
    lblReadOnly = new QLabel(this);
    lblReadOnly->setObjectName(QStringLiteral("lblReadOnly"));
    // The read-only note covers the top strip of the grid area and stays hidden until showAccess
    // shows it.
    lblReadOnly->setGeometry(gridArea.left(), gridArea.top(), gridArea.width(), readOnlyNoteHeight);
    lblReadOnly->setWordWrap(true);
    lblReadOnly->hide();

    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setGeometry(4, 31, 279, 24);
    DBNavigator1->SetDataSource(DataSource1);
    DBNavigator1->OnError = [this](const std::exception& error) { ShowError(this, error.what()); };

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(gridArea);
    DBGrid1->SetColumns({{"ColorName", "Color Name", 110}, {"KRV", "KRV", 130, TColumnButtonStyle::cbsEllipsis}});
    // dgMultiSelect lets SelectedRows return several bookmarks, which both the delete key and the
    // selection summary use.
    DBGrid1->SetOptions(dgEditing | dgTitles | dgIndicator | dgColumnResize | dgConfirmDelete | dgMultiSelect);
    DBGrid1->SetDataSource(DataSource1);
    // Tall enough for the swatch's 15-pixel text inside its two margins.
    DBGrid1->verticalHeader()->setDefaultSectionSize(26);
    DBGrid1->OnDrawColumnCell = [this](QPainter& painter, const QRect& rect, const TField& field, const QVariant& value, bool) {
        DBGrid1DrawColumnCell(painter, rect, field, value);
    };
    // DBGrid1KeyDown sees each key press and can consume Delete before the grid's own
    // confirm-delete handles it.
    DBGrid1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { DBGrid1KeyDown(key, modifiers); };
    DBGrid1->OnError = [this](const std::exception& error) { ShowError(this, error.what()); };

    ToolButton1 = addToolButton(this, "ToolButton1", QStringLiteral("Create library..."), QRect(2, 268, 96, 26));
    connect(ToolButton1, &QToolButton::clicked, this, Guarded(this, [this](bool) { ToolButton1Click(); }));
    ToolButton2 = addToolButton(this, "ToolButton2", QStringLiteral("Save to Web..."), QRect(100, 268, 86, 26));
    connect(ToolButton2, &QToolButton::clicked, this, Guarded(this, [this](bool) { SpeedButtonSaveToWebClick(); }));
    ToolButton3 = addToolButton(this, "ToolButton3", QStringLiteral("More Options..."), QRect(188, 268, 98, 26));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItemCreatePO = PopupMenu1->addAction(QStringLiteral("Create a Summary of This Color Library For Printing..."));
    MenuItemCreatePO->setObjectName(QStringLiteral("MenuItemCreatePO"));
    connect(MenuItemCreatePO, &QAction::triggered, this, Guarded(this, [this](bool) { MenuItemCreatePOClick(); }));
    MenuItemEmail = PopupMenu1->addAction(QStringLiteral("Send a Summary of This Color Library By E-Mail..."));
    MenuItemEmail->setObjectName(QStringLiteral("MenuItemEmail"));
    connect(MenuItemEmail, &QAction::triggered, this, Guarded(this, [this](bool) { MenuItemEmailClick(); }));
    ToolButton3->setMenu(PopupMenu1);
    ToolButton3->setPopupMode(QToolButton::InstantPopup);
    // showAccess runs on every state change of the library, so opening, closing and reopening
    // read-only all update the note, the grid's place and the web button.
    connect(cdsLibrary, &TClientDataSet::stateChanged, this, [this] { showAccess(); });
}

void TfrmMyColors::showAccess()
{
    // Example: with the library open read-only, the grid's top moves from 59 to 91 and its height
    // shrinks from 204 to 172, so its bottom stays at the same line. A closed library shows no
    // note, even if it was last opened read-only.
    const bool readOnly = cdsLibrary->Active() && cdsLibrary->ReadOnly();
    lblReadOnly->setText(readOnly ? QString::fromStdString("Read-only: " + readOnlyReason_ + ", so it cannot be changed.") : QString());
    lblReadOnly->setVisible(readOnly);
    DBGrid1->setGeometry(readOnly ? gridArea.adjusted(0, readOnlyNoteHeight, 0, 0) : gridArea);
    ToolButton2->setEnabled(!readOnly);
}

void TfrmMyColors::CheckWritable() const
{
    // The message names the file and the reason Load stored when it opened the library.
    if (cdsLibrary->Active() && cdsLibrary->ReadOnly())
        throw EDatabaseError(Format("The color library \"%s\" is read-only: %s.", LibraryFileName, readOnlyReason_));
}

std::string TfrmMyColors::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString() + "/My Color Library";
}

bool TfrmMyColors::SetLibraryFile(const std::string& fileName)
{
    // Returning true for the same name lets a caller go on to Load, which then closes the library
    // and reopens it from disk.
    if (fileName == LibraryFileName)
        return true;
    // Closing first keeps the open library as it was when it cannot be saved.
    if (!CloseLibrary())
        return false;
    // Updates four things together: the stored name, the edit box, the saved options and the data
    // set's file. The next close saves to that file and the next Load opens it.
    showLibraryFile(fileName);
    return true;
}

void TfrmMyColors::showLibraryFile(const std::string& fileName)
{
    LibraryFileName = fileName;
    edtFileName->setText(QString::fromStdString(fileName));
    Options.MyColorsLibraryPath = fileName;
    cdsLibrary->FileName = fileName;
}

void TfrmMyColors::Load()
{
    if (!CloseLibrary())
        return;
    // The reason is worked out from the data set's file before Open, so the read-only flag is
    // already set when the grid first sees rows.
    readOnlyReason_ = WriteRefusal(cdsLibrary->FileName);
    cdsLibrary->SetReadOnly(!readOnlyReason_.empty());
    cdsLibrary->Open();
}

bool TfrmMyColors::CloseLibrary()
{
    // Each pass tries the close again. After the user picks another file, the retry saves there;
    // after a discard, the library is already closed. The loop ends only when Close succeeds or
    // the user keeps the library open.
    for (;;) {
        try {
            cdsLibrary->Close();
            return true;
        } catch (const EDatabaseError& failure) {
            // Only a save fails here: the library is still open, with its changes.
            if (!rescueUnsavedLibrary(failure.what()))
                return false;
        }
    }
}

bool TfrmMyColors::rescueUnsavedLibrary(const std::string& failure)
{
    // Yes asks for another file and No discards the changes. Cancel, or closing the box, falls
    // through to default and keeps the library open with its changes.
    switch (MessageBox(this, Format(unsavedLibrary, failure), "Warning", MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES: {
        TSaveDialog elsewhere;
        elsewhere.Title = "Save library as";
        elsewhere.DefaultExt = "xml";
        elsewhere.Filter = libraryFilter;
        elsewhere.Options = ofOverwritePrompt;
        elsewhere.InitialDir = DefaultFolder();
        // The dialog starts in the default folder and suggests the current file's name without its
        // folder.
        elsewhere.FileName = QFileInfo(QString::fromStdString(LibraryFileName)).fileName().toStdString();
        if (!elsewhere.Execute())
            return false;
        showLibraryFile(elsewhere.FileName); // the next close saves there
        return true;
    }
    case IDNO:
        discardLibrary();
        return true;
    default:
        return false;
    }
}

void TfrmMyColors::discardLibrary()
{
    // With FileName cleared, Close has no file to write the changes to. The name is then put back,
    // so a later Load reopens the same file from disk.
    cdsLibrary->FileName.clear();
    cdsLibrary->Close();
    cdsLibrary->FileName = LibraryFileName;
}

void TfrmMyColors::SpeedButton1Click()
{
    OpenDialog1->InitialDir = DefaultFolder();
    if (!OpenDialog1->Execute())
        return;
    // Load also runs when the chosen name equals the current one, which reopens that file from
    // disk.
    if (SetLibraryFile(OpenDialog1->FileName))
        Load();
}

void TfrmMyColors::ToolButton1Click()
{
    // The open library is closed first, so its unsaved changes are dealt with before the user
    // picks where the new one goes.
    if (!CloseLibrary())
        return;
    SaveDialog1->InitialDir = DefaultFolder();
    if (!SaveDialog1->Execute())
        return;
    SetLibraryFile(SaveDialog1->FileName);
    // The new library gets the required columns and is made writable, whatever the state of the
    // previous file.
    cdsLibrary->FieldDefs = libraryColumns(true);
    cdsLibrary->SetReadOnly(false);
    cdsLibrary->CreateDataSet();
    try {
        // Saving at once, in XML, creates the file, so it exists for later opens and for the
        // read-only check.
        cdsLibrary->SaveToFile(SaveDialog1->FileName, TDataPacketFormat::dfXML);
    } catch (...) {
        discardLibrary(); // an empty library that lives in no file holds nothing to keep
        throw;
    }
}

void TfrmMyColors::SpeedButtonSaveToWebClick()
{
    // Nothing to save without a library: say so before asking for a password.
    if (!cdsLibrary->Active())
        throw EDatabaseError("Open or create a color library before saving it to the web.");
    // The keys the upload hands back must be kept in the file.
    CheckWritable();
    // An edit still in progress is posted so that it is part of the upload.
    if (cdsLibrary->State() != TDataSetState::dsBrowse)
        cdsLibrary->Post();

    TPasswordDlg logOn(this);
    TDataModuleMyColors module;
    // chooser is declared after module, so it is destroyed before it; its OnRefresh holds
    // references to module and email and must not outlive them.
    std::unique_ptr<TmyProjectsDlg> chooser;
    if (logOn.exec() != QDialog::Accepted)
        return;
    // The wait cursor covers the logon and the upload. It is reset before every dialog, so the
    // user sees the normal cursor there.
    auto wait = std::make_unique<WaitCursor>();
    const std::string email = logOn.EditUserEMail->text().toStdString();
    if (!module.CheckLogin(email, logOn.Password->text().toStdString())) {
        wait.reset();
        ShowLoginFailed(this);
        return;
    }
    // When some row already has a project, the upload goes to the highest ProjectID without
    // asking. Only a library where no row has one shows the chooser, and the chooser's current row
    // in module.cdsProjects then gives the project.
    const QVariant project = cdsLibraryMaxProjectID->Value();
    if (project.isNull()) {
        chooser = std::make_unique<TmyProjectsDlg>(this);
        chooser->SetProjects(module.srcProjects);
        module.OpenProjects(email);
        chooser->OnRefresh = [&module, &email] { module.OpenProjects(email); };
        wait.reset();
        if (chooser->exec() != QDialog::Accepted)
            return;
        wait = std::make_unique<WaitCursor>();
        module.CurrentProjectID = module.cdsProjects->FieldByName("ProjectID").AsInteger();
    } else {
        module.CurrentProjectID = project.toInt();
    }
    module.SetColorsUser(email);
    module.UploadLibrary(*cdsLibrary);
    wait.reset();
    // The confirmation names only the host part of the site's base address.
    const QString host = QUrl(QString::fromStdString(settings::SiteBase())).host();
    MessageBox(this, "Your colors have been successfully saved\ninto your color folder at " + host.toStdString(),
               "Information", MB_OK | MB_ICONINFORMATION);
}

void TfrmMyColors::cdsLibraryNewRecord()
{
    // A new row is dated now and, once any row has a project, joins the highest ProjectID, so rows
    // added later upload to the same project.
    cdsLibraryDate->SetAsDateTime(QDateTime::currentDateTime());
    const QVariant project = cdsLibraryMaxProjectID->Value();
    if (!project.isNull())
        cdsLibraryProjectID->SetAsInteger(project.toInt());
}

void TfrmMyColors::cdsLibraryBeforeClose()
{
    // What was typed is kept; an unchanged row logs nothing.
    if (cdsLibrary->State() == TDataSetState::dsBrowse)
        return;
    // A row that cannot be posted, for example one with a required column left empty, is cancelled
    // so the close can go on. The user is told why that row was dropped.
    try {
        cdsLibrary->Post();
    } catch (const EDatabaseError& error) {
        cdsLibrary->Cancel();
        MessageBox(nullptr, std::string("The color being edited could not be kept: ") + error.what(), "Tavrin", MB_OK | MB_ICONWARNING);
    }
}

void TfrmMyColors::DBGrid1DrawColumnCell(QPainter& painter, const QRect& rect, const TField& field, const QVariant& value)
{
    // Only KRV cells that hold a value get a swatch; every other cell stays as the grid drew it.
    if (&field != cdsLibraryKRV || value.isNull())
        return;
    try {
        DrawCodeSwatch(painter, rect, value.toString().toStdString(), value.toString());
    } catch (...) {
        // A code that is no code keeps the cell as the grid drew it.
    }
}

void TfrmMyColors::DBGrid1KeyDown(int& key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+Delete and all other cases fall through to the grid. A plain Delete is taken over only
    // for a writable, open library in browse state with at least one row selected.
    if (key != Qt::Key_Delete || (modifiers & Qt::ControlModifier) || !cdsLibrary->Active() || cdsLibrary->ReadOnly() ||
        cdsLibrary->State() != TDataSetState::dsBrowse || DBGrid1->SelectedRows().empty())
        return;
    // Setting key to 0 consumes the press, so the grid does not also delete its current row.
    key = 0;
    deleteSelectedRows();
}

void TfrmMyColors::deleteSelectedRows()
{
    // The bookmarks are read before anything is deleted, so each row is found again by its
    // bookmark rather than by its position.
    const std::vector<TClientDataSet::TBookmark> rows = DBGrid1->SelectedRows();
    if (MessageBox(this, rows.size() == 1 ? deleteOne : deleteSeveral, "Confirm", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // DisableControls keeps the grid from refreshing after each delete. The catch re-enables them
    // before rethrowing, so a failed delete does not leave the grid frozen.
    cdsLibrary->DisableControls();
    try {
        for (const auto row : rows) {
            cdsLibrary->GotoBookmark(row);
            cdsLibrary->Delete();
        }
    } catch (...) {
        cdsLibrary->EnableControls();
        throw;
    }
    cdsLibrary->EnableControls();
    DBGrid1->clearSelection();
}

void TfrmMyColors::fillSelectionCopy(const std::vector<TClientDataSet::TBookmark>& rows)
{
    // An open copy is emptied and a closed one is created, so each summary starts with only the
    // chosen rows.
    if (cdsLibrarySelectionCopy->Active())
        cdsLibrarySelectionCopy->EmptyDataSet();
    else
        cdsLibrarySelectionCopy->CreateDataSet();
    constexpr int copiedFields = 6;
    for (const auto row : rows) {
        // Append works on the copy, so moving the library to the bookmark afterwards does not
        // disturb the new row, which stays in insert state until Post.
        cdsLibrarySelectionCopy->Append();
        cdsLibrary->GotoBookmark(row);
        // The copy goes by field index, so it relies on both data sets having the same first six
        // fields in the same order.
        for (int i = 0; i < copiedFields; ++i)
            cdsLibrarySelectionCopy->Fields(i).SetValue(cdsLibrary->Fields(i).Value());
        cdsLibrarySelectionCopy->Post();
    }
}

std::string TfrmMyColors::summaryOf(TClientDataSet& table)
{
    // The table is rewound before the producer reads it; BuildSummaryHTML restores the library's
    // position afterwards.
    table.First();
    TDataSetTableProducer& producer = DataSetTableProducer1;
    producer.DataSet = &table;
    producer.Header = SummaryHeader();
    producer.Footer = SummaryFooter();
    // Example: 300 rows with the cap of 256 put "This summary shows the first 256 of the 300
    // colors." at the start of the footer.
    if (table.RecordCount() > summaryRows)
        producer.Footer.insert(producer.Footer.begin(),
                               Format("<P ALIGN=\"center\"><B>This summary shows the first %d of the %d colors.</B></P>", summaryRows,
                                      table.RecordCount()));
    producer.TableAttributes = {"White", 2, 2, 2, ""};
    // The third column repeats KRV under the title "Color", and OnFormatCell turns its cells into
    // colour fills.
    producer.Columns = {{"ColorName", "ColorName"}, {"KRV", "KRV"}, {"KRV", "Color"}};
    producer.MaxRows = summaryRows;
    TField& code = table.FieldByName("KRV");
    // code refers to the table's KRV field, so for each cell it reads the row the producer is on.
    // Row 0 is the title row and column 2 is the "Color" column, so only that column's data cells
    // change.
    producer.OnFormatCell = [&code](int row, int column, std::string& bgColor, THTMLAlign&, THTMLVAlign&, std::string&,
                                    std::string& cellData) {
        if (row == 0 || column != 2)
            return;
        try {
            // The colour the grid and the one-colour sheet show for the code.
            TColor colour = 0;
            DisplayColourOfCode(code.AsString(), colour);
            std::string hex;
            TColorConversion::RGB2HTML(colour, hex);
            bgColor = "#" + hex;
            // The text is cleared so the cell shows only its background colour.
            cellData.clear();
        } catch (const std::exception&) {
            // A text that is no code keeps it in the cell, without a colour.
        }
    };
    return producer.Content();
}

std::string TfrmMyColors::BuildSummaryHTML()
{
    const int answer = MessageBox(this, summaryQuestion, "Confirm", MB_YESNOCANCEL | MB_ICONQUESTION);
    // Any answer other than Yes or No, such as Cancel, returns empty text, which callers read as
    // nothing to do.
    if (answer != IDYES && answer != IDNO)
        return {};
    std::vector<TClientDataSet::TBookmark> rows;
    if (answer == IDYES) {
        rows = DBGrid1->SelectedRows();
        if (rows.empty()) {
            MessageBox(this, "You must make a selection first.", "Warning", MB_OK | MB_ICONWARNING);
            return {};
        }
    }
    // The position is saved because summaryOf rewinds the library and fillSelectionCopy moves it
    // by bookmark. It is restored only if that row still exists.
    const auto position = cdsLibrary->GetBookmark();
    std::string html;
    if (answer == IDYES) {
        fillSelectionCopy(rows);
        html = summaryOf(*cdsLibrarySelectionCopy);
        // The copy is closed after use, so the next fillSelectionCopy creates it again.
        cdsLibrarySelectionCopy->Close();
    } else {
        html = summaryOf(*cdsLibrary);
    }
    if (cdsLibrary->BookmarkValid(position))
        cdsLibrary->GotoBookmark(position);
    return html;
}

std::string TfrmMyColors::CreateHTMLDoc(const std::string& html, const std::string& folder)
{
    return WriteSummaryFile(html, folder);
}

std::string TfrmMyColors::SummaryFolder() const { return ::SummaryFolder(Options.StandardLibrary); }

bool TfrmMyColors::haveColours()
{
    if (cdsLibrary->Active() && !cdsLibrary->IsEmpty())
        return true;
    MessageBox(this, needColours, "Information", MB_OK | MB_ICONINFORMATION);
    return false;
}

bool TfrmMyColors::MenuItemCreatePOClick()
{
    if (!haveColours())
        return false;
    // The current edit is posted so the summary includes it.
    cdsLibrary->Post();
    const std::string html = BuildSummaryHTML();
    if (html.empty())
        return false;
    const std::string path = CreateHTMLDoc(html, SummaryFolder());
    // The shell sends the file to the printer and also opens it for viewing.
    ShellExecute(nullptr, "print", path, "", "", SW_SHOWNORMAL);
    ShellExecute(nullptr, "open", path, "", "", SW_SHOWNORMAL);
    return true;
}

void TfrmMyColors::MenuItemEmailClick()
{
    if (!haveColours())
        return;
    cdsLibrary->Post();
    const std::string html = BuildSummaryHTML();
    if (html.empty())
        return;
    sendSummary(CreateHTMLDoc(html, SummaryFolder()));
}

void TfrmMyColors::sendSummary(const std::string& path)
{
    WaitCursor hourglass;
    LHANDLE session = 0;
    // MAPI_LOGON_UI lets the mail system ask for a profile; any failed logon is reported as a
    // missing mail program.
    if (MAPILogon(window(), nullptr, nullptr, MAPI_LOGON_UI, 0, &session) != SUCCESS_SUCCESS)
        throw Exception(noMailProgram);
    // LogOff ends the session on every exit after a successful logon, including the throws below.
    struct LogOff {
        LHANDLE session;
        QWidget* owner;
        ~LogOff() { MAPILogoff(session, owner, 0, 0); }
    } logOff{session, window()};
    // The normal cursor is back before MAPISendMail, whose MAPI_DIALOG flag shows the mail
    // program's compose window.
    hourglass.restore();

    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    MapiFileDesc attachment;
    // The attachment points into path and name, which live until the method returns, so they
    // outlast the send.
    attachment.lpszPathName = path.c_str();
    attachment.lpszFileName = name.c_str();
    MapiMessage message;
    message.lpszSubject = "Color library";
    message.lpszNoteText = "Attached is the color library";
    message.nFileCount = 1;
    message.lpFiles = &attachment;
    const ULONG result = MAPISendMail(session, nullptr, &message, MAPI_DIALOG, 0);
    // A message the user cancels counts as success.
    if (result == SUCCESS_SUCCESS || result == MAPI_USER_ABORT)
        return;
    // The desktop found no mail program to hand the message to.
    if (result == MAPI_E_LOGIN_FAILURE)
        throw Exception(noMailProgram);
    // Example: a result of 2 looks up entry 1002. When the table has no such entry, the generic
    // text names the number instead.
    std::string text = LoadStr(CurrentModule(), mailErrorTexts + result);
    if (text.empty())
        text = Format("The mail program reported the error %d.", static_cast<int>(result));
    // Any detail from mail::LastSendFailure is added on a new line.
    if (const std::string failure = mail::LastSendFailure(); !failure.empty())
        text += "\n" + failure;
    throw Exception(text);
}
