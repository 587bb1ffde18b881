/*
 * Builds the materials page in code: a category tree beside a colour grid, fed by two read-only
 * client datasets that load from files. Opening the categories fires fillTree, which adds one tree
 * node per category. Through TreeView1Change and showCategory, the tree's selection refilters the
 * colours dataset that the grid shows through DataSource1. A download writes both files and then
 * closes both datasets, so the next OpenLibraries loads the new ones. KRV cells are painted as
 * swatches, and the selected grid rows can be appended to the user library frame.
 */
#include "PaletteFrame.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DownloadDM.h"
#include "DownloadDlg1.h"
#include "EventGuard.h"
#include "MainDlg1.h"
#include "MyColorsFrame.h"
#include "Swatch.h"
#include "WrappingDelegate.h"
#include "vcl/DBGrids.h"
#include "vcl/Dialogs.h"
#include "win32/MessageBox.h"

namespace {

// The colour filter used while no category is chosen; it is also the colours dataset's starting
// filter.
constexpr const char* noCategory = "CategoryID = -1";
// The ColorChart value that switches a swatch's label from the KRV number to the colour's name.
constexpr int namedChart = 3;

const char* const downloadQuestion = "Default libraries do not exist. Would you like to download them from the Web?";
const char* const selectFirst = "You must first select a color before saving it to a library.";
const char* const openLibraryFirst = "You must open a color library first.\nClick \"Ok\" to open a library or "
                                     "\"Cancel\" to return to the materials tab.";

// True when the path names an existing file system entry; QFileInfo::exists counts directories
// too.
bool exists(const std::string& file)
{
    return QFileInfo::exists(QString::fromStdString(file));
}

// A flat tool button with the object name and caption given; the caller places it in a layout.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setAutoRaise(true);
    return button;
}

// Keeps the grid from redrawing until the filter is set, whatever happens.
class HeldControls {
public:
    explicit HeldControls(TClientDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
    ~HeldControls() { dataSet_.EnableControls(); }
    HeldControls(const HeldControls&) = delete;
    HeldControls& operator=(const HeldControls&) = delete;

private:
    TClientDataSet& dataSet_;
};

} // namespace

TfrmPalette::TfrmPalette(QWidget* parent) : QFrame(parent)
{
    createComponents();
}

TfrmPalette::~TfrmPalette() = default;

void TfrmPalette::createComponents()
{
    setObjectName(QStringLiteral("frmPalette"));
    cdsCategories = new TClientDataSet(this);
    cdsCategories->setObjectName(QStringLiteral("cdsCategories"));
    cdsCategories->SetReadOnly(true);
    // Every time the categories open, the tree is rebuilt from them; OpenLibraries opens them
    // before the colours.
    cdsCategories->AfterOpen = [this](TClientDataSet&) { fillTree(); };
    cdsColors = new TClientDataSet(this);
    cdsColors->setObjectName(QStringLiteral("cdsColors"));
    cdsColors->SetReadOnly(true);
    // Filtered from the start, so the grid stays empty until a category is picked.
    cdsColors->SetFilter(noCategory);
    cdsColors->SetFiltered(true);
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(cdsColors);

    ToolButtonUpdate = toolButton(this, "ToolButtonUpdate", QStringLiteral("Update from Web"));
    connect(ToolButtonUpdate, &QToolButton::clicked, this, Guarded(this, [this](bool) { ToolButtonUpdateClick(); }));

    auto* sections = new QStandardItemModel(0, 2, this);
    sections->setHorizontalHeaderLabels({QStringLiteral("Materials"), QStringLiteral("Colors")});
    HeaderControl1 = new QHeaderView(Qt::Horizontal, this);
    HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
    HeaderControl1->setModel(sections);
    HeaderControl1->setSectionsClickable(false);
    HeaderControl1->setStretchLastSection(false);
    // Dragging either section resizes the control below it through HeaderControl1SectionTrack.
    HeaderControl1->resizeSection(0, 122);
    HeaderControl1->resizeSection(1, 148);
    // One text line plus 6 pixels of padding.
    HeaderControl1->setFixedHeight(HeaderControl1->fontMetrics().height() + 6);
    connect(HeaderControl1, &QHeaderView::sectionResized, this,
            Guarded(this, [this](int section, int, int width) { HeaderControl1SectionTrack(section, width); }));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setFixedWidth(121);
    // Long category names take two lines rather than losing their ends.
    TreeView1->setWordWrap(true);
    TreeView1->setItemDelegate(new WrappingDelegate(TreeView1));
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            Guarded(this, [this](QTreeWidgetItem* node, QTreeWidgetItem*) { TreeView1Change(node); }));

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Multi-select lets ToolButtonCopyToLibraryClick copy several rows at once.
    DBGrid1->SetOptions(dgIndicator | dgMultiSelect | dgAlwaysShowSelection);
    DBGrid1->SetColumns({{"KRV", "Color", 138}});
    // The one column ends where the grid's scroll bar begins.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    QFont gridFont = DBGrid1->font();
    gridFont.setPixelSize(16);
    DBGrid1->setFont(gridFont);
    // Room for a swatch's label inside its cell.
    DBGrid1->verticalHeader()->setDefaultSectionSize(24);
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->OnDrawColumnCell = [this](QPainter& painter, const QRect& rect, const TField& field, const QVariant& value,
                                       bool) { DBGrid1DrawColumnCell(painter, rect, field, value); };
    // Grid errors are shown as an error box over this page with the exception's message.
    DBGrid1->OnError = [this](const std::exception& error) { ShowError(this, error.what()); };

    ToolButtonCopyToLibrary = toolButton(this, "ToolButtonCopyToLibrary",
                                         QStringLiteral("Copy selection to Color Library"));
    connect(ToolButtonCopyToLibrary, &QToolButton::clicked, this,
            Guarded(this, [this](bool) { ToolButtonCopyToLibraryClick(); }));

    auto* lists = new QHBoxLayout;
    lists->setSpacing(1);
    lists->addWidget(TreeView1);
    lists->addWidget(DBGrid1, 1);
    // Top to bottom: the update button, the header, the tree and grid side by side taking the
    // spare height, and the copy button.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolButtonUpdate, 0, Qt::AlignLeft);
    layout->addWidget(HeaderControl1);
    layout->addLayout(lists, 1);
    layout->addWidget(ToolButtonCopyToLibrary, 0, Qt::AlignLeft);
}

void TfrmPalette::OpenLibraries()
{
    // Already open: nothing reloads, so a download is picked up only after DownloadLibraries has
    // closed the datasets.
    if (cdsCategories->Active())
        return;
    // When either file is missing, the user is asked; a refusal leaves both datasets closed.
    if (!(exists(CategoriesFile) && exists(ColorsFile)) && !DownloadLibraries(true))
        return;
    // Categories first: their AfterOpen rebuilds the tree and sets the colours' filter before the
    // colours load.
    cdsCategories->LoadFromFile(CategoriesFile);
    cdsColors->LoadFromFile(ColorsFile);
}

bool TfrmPalette::DownloadLibraries(bool ask)
{
    if (ask && MessageBox(this, downloadQuestion, "Confirm", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    TdmlDownload module;
    // The progress dialog and the in-progress state attach to the parent page when there is one,
    // otherwise to this frame.
    QWidget* page = parentWidget() ? parentWidget() : this;
    TDownloadDlg progress(ProgressOwner(page));
    {
        // The inner scope ends the in-progress state before the datasets close. An exception from
        // the download leaves the function before the Close calls, so the datasets stay open.
        const TDownloadInProgress downloading(page, progress);
        // The callback advances the progress dialog once for each step the download reports.
        module.DownloadToFiles(CategoriesFile, ColorsFile, [&progress] { progress.StepIt(); });
    }
    // Only now that both files are new: until then the page shows the old ones.
    cdsColors->Close();
    cdsCategories->Close();
    return true;
}

void TfrmPalette::ToolButtonUpdateClick()
{
    // With ask false, DownloadLibraries either returns true or passes on an exception. A library
    // that was shown reopens with the new files, and one never opened stays closed.
    const bool wasOpen = cdsCategories->Active();
    DownloadLibraries(false);
    if (wasOpen)
        OpenLibraries();
}

void TfrmPalette::fillTree()
{
    // Blocks currentItemChanged during the clear and refill, so the filter is not reapplied for
    // each node; it is applied once at the end.
    const QSignalBlocker quiet(TreeView1);
    TreeView1->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    // Each category record becomes one top-level node that holds its CategoryID in UserRole for
    // TreeView1Change.
    for (cdsCategories->First(); !cdsCategories->Eof(); cdsCategories->Next()) {
        auto* node = new QTreeWidgetItem(TreeView1, {cdsCategories->FieldByName("Category").DisplayText()});
        node->setIcon(0, folder);
        node->setData(0, Qt::UserRole, cdsCategories->FieldByName("CategoryID").Value());
    }
    // The new tree has no category selected: the grid shows none either.
    TreeView1Change(TreeView1->currentItem());
}

void TfrmPalette::TreeView1Change(QTreeWidgetItem* node)
{
    // A null node, or one without an id, falls back to noCategory; a node with id 7 filters on
    // "CategoryID = 7".
    const QVariant id = node ? node->data(0, Qt::UserRole) : QVariant();
    showCategory(id.isValid() ? "CategoryID = " + std::to_string(id.toInt()) : noCategory);
}

void TfrmPalette::showCategory(const std::string& filter)
{
    // Grid redrawing stays off until this guard's destructor, which also runs when a filter call
    // throws.
    HeldControls held(*cdsColors);
    cdsColors->SetFiltered(false);
    cdsColors->SetFilter(filter);
    cdsColors->SetFiltered(true);
}

void TfrmPalette::HeaderControl1SectionTrack(int section, int width)
{
    if (section == 0) {
        // The tree's right edge follows the first section's right edge: a section at viewport
        // position 0 dragged to 130 makes the tree 130 wide.
        const int right = HeaderControl1->sectionViewportPosition(0) + width;
        if (TreeView1->width() != right)
            TreeView1->setFixedWidth(right);
    } else if (DBGrid1->width() != width) {
        // The second section sets the grid's width directly and keeps its height.
        DBGrid1->resize(width, DBGrid1->height());
    }
}

QString TfrmPalette::SwatchLabel(int shownRow) const
{
    // Reads a field of the shown row by name, from the dataset's display values for that row
    // rather than from its current record.
    const auto value = [this, shownRow](const char* field) {
        return cdsColors->DisplayValue(shownRow, cdsColors->FieldByName(field).Index());
    };
    const QVariant chart = value("ColorChart");
    // A null ColorChart counts as not named, so the label falls back to the KRV number.
    const bool named = !chart.isNull() && chart.toInt() == namedChart;
    return value(named ? "ColorName" : "KRV").toString();
}

void TfrmPalette::DBGrid1DrawColumnCell(QPainter& painter, const QRect& rect, const TField& field,
                                        const QVariant& value)
{
    // Only KRV cells that hold a value get a swatch; other cells keep the grid's own drawing.
    if (field.FieldName() != "KRV" || value.isNull())
        return;
    try {
        // The row comes from the cell's vertical centre, so the label belongs to the row being
        // painted.
        DrawCodeSwatch(painter, rect, value.toString().toStdString(), SwatchLabel(DBGrid1->rowAt(rect.center().y())));
    } catch (...) {
        // A cell that cannot be drawn keeps what the grid drew.
    }
}

void TfrmPalette::ToolButtonCopyToLibraryClick()
{
    // Bookmarks of every selected row, taken before the dataset moves.
    const std::vector<TClientDataSet::TBookmark> rows = DBGrid1->SelectedRows();
    if (rows.empty()) {
        MessageBox(this, selectFirst, "Warning", MB_OK | MB_ICONWARNING);
        return;
    }
    // Without a user library frame, the copy does nothing and shows no message.
    if (!UserLibrary)
        return;
    TClientDataSet& library = *UserLibrary->cdsLibrary;
    // A closed or empty library sends the user through the open dialog first. Cancelling the
    // message or the dialog, or a file that SetLibraryFile refuses, ends the copy with nothing
    // appended.
    if (!library.Active() || library.IsEmpty()) {
        if (MessageBox(this, openLibraryFirst, "Information", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return;
        UserLibrary->OpenDialog1->InitialDir = TfrmMyColors::DefaultFolder();
        if (!UserLibrary->OpenDialog1->Execute())
            return;
        if (!UserLibrary->SetLibraryFile(UserLibrary->OpenDialog1->FileName))
            return;
        UserLibrary->Load();
    }
    // Checked once, before any record is appended.
    UserLibrary->CheckWritable();
    // For each selected row, a library record is appended first; then the colours dataset moves to
    // that row, and its values are copied into the new record.
    for (const TClientDataSet::TBookmark row : rows) {
        library.Append();
        cdsColors->GotoBookmark(row);
        library.FieldByName("KRV").SetAsString(cdsColors->Fields(2).AsString());
        library.FieldByName("ColorName").SetAsString(cdsColors->Fields(3).AsString());
    }
    // When MainDlg is set, the user library page is shown before the pending record is posted.
    if (MainDlg)
        MainDlg->ShowMyColorsPage();
    library.Post();
    // Leaves the library on its last record.
    library.Last();
}
