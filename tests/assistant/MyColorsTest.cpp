/*
 * Tests the colour library frame and the helpers around it: creating, opening, editing and saving
 * library files, deleting selected rows, building HTML summaries, handing them to the shell or the
 * mail program, and drawing code swatches. The fixture records message boxes, file dialogs and
 * shell requests. A test sets the answer before the action whose question should receive it, then
 * checks the recorded requests. Library files are written into the test's folder by writeLibrary
 * and loaded with open(). Summaries are read back through a QTextDocument, so their table is
 * checked as it is laid out rather than as raw HTML. The last tests exercise the frame inside the
 * main dialog and the links of the Save to Web dialogs.
 */
#include "AssistantTestSupport.h"
#include "LibraryFiles.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <filesystem>

#include "ColorConversion.h"
#include "DisplayColours.h"
#include "LoginFailedDlg1.h"
#include "MainDlg1.h"
#include "MyColorsFrame.h"
#include "Summary.h"
#include "Swatch.h"
#include "UsersPageLink.h"
#include "mail/Mapi.h"
#include "myProjects.h"
#include "vcl/Controls.h"
#include "vcl/DBGrids.h"
#include "vcl/Dialogs.h"
#include "win32/MessageBox.h"
#include "win32/Shell.h"

namespace {

// A valid code used as the colour of most rows in these tests; where a test needs its display
// colour, that colour is computed through DisplayColourOfCode.
constexpr const char* red = "TFE9-VP59-1YNT";

// Returns the code stored for a display colour; tests use it to write rows of known colour and to
// check the codes the frame writes.
std::string codeOf(TColor colour)
{
    std::string code;
    CodeOfDisplayColour(colour, code);
    return code;
}

class MyColorsTest : public AssistantTest {
protected:
    // The tmp folder under the test folder is created up front;
    // SummariesOutliveTheProcessThatWroteThem searches it for the summary written by its child
    // process.
    MyColorsTest() { std::filesystem::create_directories(folder() + "/tmp"); }

    std::string file(const std::string& name) const { return folder() + "/" + name; }

    // A library file with these colours and no logged changes.
    std::string writeLibrary(const std::string& name, const std::vector<Colour>& colours) const
    {
        // Returns the full path, so the result can go straight to open() or be kept to reread the
        // file.
        return WriteLibraryFile(file(name), colours);
    }

    // Walks the data set from its first row to the end, which leaves the cursor past the last row.
    static std::vector<std::string> names(TClientDataSet& data)
    {
        std::vector<std::string> result;
        for (data.First(); !data.Eof(); data.Next())
            result.push_back(data.FieldByName("ColorName").AsString());
        return result;
    }

    static void open(TfrmMyColors& frame, const std::string& path)
    {
        // The path is set before Load, which reads the file set last.
        frame.SetLibraryFile(path);
        frame.Load();
    }

    static void selectRows(TfrmMyColors& frame, std::initializer_list<int> rows)
    {
        // Adds each row to the grid's selection without clearing what is already selected, so
        // tests call clearSelection to start over.
        for (int row : rows)
            frame.DBGrid1->selectionModel()->select(frame.DBGrid1->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    win32::MessageBoxRecorder boxes;
    vcl::FileDialogRecorder dialogs;
    win32::ShellRecorder shell;
};

// The table of a summary, as a browser's layout reads it.
struct SummaryTable {
    // One vector per table row, with the header as row 0.
    std::vector<std::vector<QString>> cells;
    std::vector<QColor> swatches; // the third column's background of each colour row
    QString text;
};

// Only the first table is read: blocks outside tables are skipped, and the loop stops after the
// first table it finds. Each cell's text is the selection from its first to its last cursor
// position. Swatches take the third column's background from each row after the header, so
// swatches[0] belongs to the first colour row.
SummaryTable parseSummary(const std::string& html)
{
    QTextDocument document;
    document.setHtml(QString::fromStdString(html));
    SummaryTable result;
    result.text = document.toPlainText();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextTable* table = cursor.currentTable();
        if (!table)
            continue;
        for (int row = 0; row < table->rows(); ++row) {
            std::vector<QString> cells;
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                QTextCursor first = cell.firstCursorPosition();
                first.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells.push_back(first.selectedText());
                if (row > 0 && column == 2)
                    result.swatches.push_back(cell.format().background().color());
            }
            result.cells.push_back(std::move(cells));
        }
        break;
    }
    return result;
}

} // namespace

TEST_F(MyColorsTest, CreatesOpensAndSavesLibraries)
{
    auto frame = std::make_unique<TfrmMyColors>();
    // The answer has no extension, so .xml is appended: first becomes first.xml, which is then the
    // frame's file, the field's text and the saved option.
    dialogs.answer(file("first"));
    frame->ToolButton1Click();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    const vcl::FileDialogRequest& create = dialogs.requests()[0];
    EXPECT_EQ(create.title, "Create library");
    EXPECT_EQ(create.filter, "XML files (*.xml)|*.xml|All files (*.*)|*.*");
    EXPECT_EQ(create.fileName, "default");
    EXPECT_TRUE(create.initialDir.ends_with("/My Color Library"));
    // The suggested folder is only offered in the dialog, not created on disk.
    EXPECT_FALSE(std::filesystem::exists(create.initialDir)) << "offered, not made";
    EXPECT_EQ(frame->LibraryFileName, file("first.xml"));
    EXPECT_EQ(frame->edtFileName->text().toStdString(), file("first.xml"));
    EXPECT_EQ(Options.MyColorsLibraryPath, file("first.xml"));
    const std::string created = readText(file("first.xml"));
    EXPECT_TRUE(created.starts_with("<?xml"));
    EXPECT_NE(created.find("attrname=\"LineID\""), std::string::npos) << "all seven columns";

    frame->cdsLibrary->Append();
    frame->cdsLibraryName->SetAsString("Poppy");
    frame->cdsLibraryKRV->SetAsString(red);
    // Appending stamps the row's date with the current time; the check allows up to a minute.
    EXPECT_TRUE(frame->cdsLibraryDate->AsDateTime().secsTo(QDateTime::currentDateTime()) < 60) << "dated now";
    frame->cdsLibrary->Post();

    dialogs.answer(file("second.xml"));
    // Opening a file that does not exist shows the system error and leaves the data set closed.
    frame->SpeedButton1->click();
    EXPECT_EQ(dialogs.requests()[1].title, "Select library");
    EXPECT_EQ(dialogs.requests()[1].filter, "XML files (*.xml)|*.xml|All files (*.*)|*.*|");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Cannot open file \"" + file("second.xml") + "\": No such file or directory");
    EXPECT_FALSE(frame->cdsLibrary->Active());
    dialogs.answer(file("first.xml"));
    frame->SpeedButton1Click();
    EXPECT_EQ(names(*frame->cdsLibrary), std::vector<std::string>{"Poppy"});
    // After reopening, the row added earlier still counts as one logged change, so the saved file
    // carries the change log.
    EXPECT_EQ(frame->cdsLibrary->ChangeCount(), 1) << "the new row waits for its upload";

    // Destroying the frame saves the library to its file.
    frame.reset();
    TClientDataSet saved;
    saved.LoadFromFile(file("first.xml"));
    EXPECT_EQ(saved.RecordCount(), 1);
}

TEST_F(MyColorsTest, CreatingOverAFileAsksFirstAndCancelLeavesTheLibraryClosed)
{
    TfrmMyColors frame;
    open(frame, writeLibrary("mine.xml", {{"Poppy", red}}));
    const std::string taken = file("taken.xml");
    std::ofstream(taken) << "keep me";
    dialogs.answer(taken);
    boxes.answer(IDNO);
    // IDNO on the overwrite question leaves the existing file intact. The previous library is
    // closed all the same, but the frame keeps its file name.
    frame.ToolButton1Click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "taken.xml already exists.\nDo you want to replace it?");
    EXPECT_EQ(readText(taken), "keep me");
    EXPECT_FALSE(frame.cdsLibrary->Active());
    EXPECT_EQ(frame.LibraryFileName, file("mine.xml"));
    frame.ToolButton1Click(); // cancelled
    EXPECT_FALSE(frame.cdsLibrary->Active());
}

TEST_F(MyColorsTest, ANewRowTakesTheHighestProject)
{
    const std::pair<std::vector<Colour>, QVariant> cases[] = {
        {{{"a", red}, {"b", red}}, QVariant()},
        {{{"a", red, 4}, {"b", red, 7}, {"c", red}}, 7},
    };
    // In the first case no row has a project, so a new row's project is null. In the second,
    // projects 4 and 7 plus one row without give 7, the highest. Cancel drops the appended row
    // before the frame goes.
    for (const auto& [colours, project] : cases) {
        TfrmMyColors frame;
        open(frame, writeLibrary("projects.xml", colours));
        frame.cdsLibrary->Append();
        EXPECT_EQ(frame.cdsLibraryProjectID->Value(), project);
        frame.cdsLibrary->Cancel();
    }
}

TEST_F(MyColorsTest, ClosingKeepsWhatWasTypedAndLogsNothingElse)
{
    const std::string library = writeLibrary("mine.xml", {{"Poppy", red}, {"Sky", codeOf(0xFF8000)}});
    {
        TfrmMyColors frame;
        open(frame, library);
        // Destroying the frame while an unchanged row is in edit mode logs no change for that row.
        frame.cdsLibrary->Edit();
    }
    EXPECT_EQ(readText(library).find("RowState"), std::string::npos) << "an unchanged row is not logged";
    {
        TfrmMyColors frame;
        open(frame, library);
        frame.cdsLibrary->Last();
        frame.cdsLibrary->Edit();
        // A name that was typed but never posted is posted and saved as the frame goes, with the
        // one change logged.
        frame.cdsLibraryName->SetAsString("Azure");
    }
    TClientDataSet saved;
    saved.LoadFromFile(library);
    saved.Last();
    EXPECT_EQ(saved.FieldByName("ColorName").AsString(), "Azure") << "saved while the dialog went";
    EXPECT_EQ(saved.ChangeCount(), 1);
    {
        TfrmMyColors frame;
        open(frame, library);
        frame.cdsLibrary->Append();
        // A new row without a code cannot be posted. The frame shows the data set's error in a box
        // and saves the file with the two earlier rows only.
        frame.cdsLibraryName->SetAsString("no code");
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The color being edited could not be kept: Field 'KRV' must have a value");
    saved.LoadFromFile(library);
    EXPECT_EQ(saved.RecordCount(), 2);
}

TEST_F(MyColorsTest, TheDeleteKeyDeletesExactlyTheSelectedRows)
{
    TfrmMyColors frame;
    open(frame, writeLibrary("mine.xml", {{"a", red}, {"b", red}, {"c", red}, {"d", red}, {"e", red}}));
    // Rows 1 and 3 (b and d) are selected. IDNO on the confirmation keeps all five rows; IDYES
    // removes exactly those two.
    selectRows(frame, {1, 3});
    boxes.answer(IDNO);
    QTest::keyClick(frame.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(frame.cdsLibrary->RecordCount(), 5);
    boxes.answer(IDYES);
    QTest::keyClick(frame.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(names(*frame.cdsLibrary), (std::vector<std::string>{"a", "c", "e"}));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "You are about to delete multiple color entries from this library.\nAre you sure you wish to continue?");

    frame.DBGrid1->clearSelection();
    // After the deletion, row 2 is e; with a single row selected, the confirmation uses the
    // singular wording.
    selectRows(frame, {2});
    boxes.answer(IDYES);
    QTest::keyClick(frame.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(names(*frame.cdsLibrary), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(boxes.boxes()[2].text, "You are about to delete a color entry from this library.\nAre you sure you wish to continue?");
}

TEST_F(MyColorsTest, SummariesShowNamesAsTextAndEveryColour)
{
    TfrmMyColors frame;
    const TColor orange = 0x0080FF;
    open(frame, writeLibrary("mine.xml", {{"<b>", red}, {"Tom's \"best\" & co", codeOf(orange)}, {"Sky", codeOf(0xFF8000)}}));
    // The answer to the question asked before a summary picks the rows: IDNO gives every row,
    // IDYES only the selected ones, and IDCANCEL no summary at all. Names are shown as text, so
    // markup characters survive as written. The header plus three colours give four rows.
    boxes.answer(IDNO);
    const SummaryTable whole = parseSummary(frame.BuildSummaryHTML());
    ASSERT_EQ(whole.cells.size(), 4u);
    EXPECT_EQ(whole.cells[0], (std::vector<QString>{"ColorName", "KRV", "Color"}));
    EXPECT_EQ(whole.cells[1][0], "<b>");
    EXPECT_EQ(whole.cells[2][0], "Tom's \"best\" & co");
    EXPECT_EQ(whole.cells[2][1].toStdString(), codeOf(orange));
    EXPECT_EQ(whole.cells[2][2], "") << "the colour cell shows no text";
    // Each colour cell holds no text and takes the code's display colour as its background.
    EXPECT_EQ(whole.swatches[1], ColorToQColor(orange)) << "the code's colour as the grid shows it";
    TColor poppy = 0;
    DisplayColourOfCode(red, poppy);
    EXPECT_EQ(whole.swatches[0], ColorToQColor(poppy)) << red;
    EXPECT_TRUE(whole.text.contains("Your KRV Color Selections Are:"));
    EXPECT_TRUE(whole.text.contains("1-800-555-0142"));

    // Rows selected in the order 2 then 0 still come out in library order, and the copy data set
    // used for the selection is closed afterwards.
    selectRows(frame, {2, 0});
    boxes.answer(IDYES);
    const SummaryTable selection = parseSummary(frame.BuildSummaryHTML());
    ASSERT_EQ(selection.cells.size(), 3u);
    EXPECT_EQ(selection.cells[1][0], "<b>") << "in the library's order";
    EXPECT_EQ(selection.cells[2][0], "Sky");
    EXPECT_FALSE(frame.cdsLibrarySelectionCopy->Active());

    boxes.answer(IDCANCEL);
    EXPECT_EQ(frame.BuildSummaryHTML(), "");
    frame.DBGrid1->clearSelection();
    boxes.answer(IDYES);
    // With nothing selected, IDYES gives no summary and a box asking for a selection.
    EXPECT_EQ(frame.BuildSummaryHTML(), "");
    EXPECT_EQ(boxes.boxes().back().text, "You must make a selection first.");
}

TEST_F(MyColorsTest, ALongSummarySaysWhereItStops)
{
    TfrmMyColors frame;
    open(frame, writeLibrary("long.xml", std::vector<Colour>(300, {"c", red})));
    boxes.answer(IDNO);
    const SummaryTable summary = parseSummary(frame.BuildSummaryHTML());
    // Three hundred rows are cut to 256 colour rows plus the header row, and the text states both
    // numbers.
    EXPECT_EQ(summary.cells.size(), 257u);
    EXPECT_TRUE(summary.text.contains("This summary shows the first 256 of the 300 colors."));
}

TEST_F(MyColorsTest, PrintingWritesThePrivateSummaryAndHandsItToTheShell)
{
    TfrmMyColors frame;
    // Without a library the frame refuses with a box. With a library, IDCANCEL on the question
    // stops before anything reaches the shell.
    EXPECT_FALSE(frame.MenuItemCreatePOClick());
    EXPECT_EQ(boxes.boxes().back().text, "You must have at least one color in your color library to use this feature.");
    open(frame, writeLibrary("mine.xml", {{"Poppy", red}}));
    boxes.answer(IDCANCEL);
    EXPECT_FALSE(frame.MenuItemCreatePOClick());
    EXPECT_TRUE(shell.requests().empty()) << "nothing after Cancel";

    std::filesystem::create_directories(file("installed/Standard Library"));
    std::ofstream(file("installed/krv_system_logo.jpg")) << "the installed logo";
    // The logo lies in the folder above the standard library folder, and the frame copies it
    // beside the summary.
    Options.StandardLibrary = file("installed/Standard Library/");
    boxes.answer(IDNO);
    EXPECT_TRUE(frame.MenuItemCreatePOClick());
    ASSERT_EQ(shell.requests().size(), 2u);
    // The summary goes to the shell to be printed and then to be opened.
    EXPECT_EQ(shell.requests()[0].verb, "print");
    EXPECT_EQ(shell.requests()[1].verb, "open");
    const std::filesystem::path summary = shell.requests()[0].file;
    EXPECT_EQ(summary.filename(), "temp.html");
    // Each summary gets its own folder inside the summaries folder of the user's cache, and that
    // folder is open only to its owner (mode 0700).
    EXPECT_EQ(summary.parent_path().parent_path(), folder() + "/cache/tavrin/summaries") << "in the user's cache folder";
    EXPECT_EQ(std::filesystem::status(summary.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(readText((summary.parent_path() / "krv_system_logo.jpg").string()), "the installed logo")
        << "the logo that lies above the standard library, beside the summary";
    const std::string first = readText(summary.string());

    boxes.answer(IDNO);
    frame.MenuItemCreatePOClick();
    // A second print writes into the same folder and keeps the previous summary as temp.BAK.
    EXPECT_EQ(readText((summary.parent_path() / "temp.BAK").string()), first);
}

// The summary outlives the process that wrote it, for the mail program and
// the browser it was handed to: a child process writes one in its cache
// folder (its own test folder lies in this test's temporary folder) and exits.
TEST_F(MyColorsTest, SummariesOutliveTheProcessThatWroteThem)
{
    // The threadsafe style runs the child in a fresh run of the test program. The child exits with
    // 0 only if its summary went to a summary- folder inside the summaries folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string summary = WriteSummaryFile("<HTML>child</HTML>", SummaryFolder(""));
            std::exit(summary.find("/cache/tavrin/summaries/summary-") != std::string::npos ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // After the child has exited, its summary is still on disk as a temp.html somewhere under this
    // test's tmp folder.
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder() + "/tmp"))
        if (entry.path().filename() == "temp.html")
            kept.push_back(readText(entry.path().string()));
    EXPECT_EQ(kept, std::vector<std::string>{"<HTML>child</HTML>"});
}

TEST_F(MyColorsTest, EMailHandsTheSummaryToTheMailProgram)
{
    // Send answers are used one per send and logon answers one per logon, both in order. Five
    // logons succeed and each reaches a send; the sixth logon fails, so five messages are sent.
    mail::MailRecorder mail;
    mail.answerSend(MAPI_USER_ABORT);
    mail.answerSend(MAPI_E_ATTACHMENT_NOT_FOUND);
    mail.answerSend(7);
    mail.answerSend(MAPI_E_FAILURE, "The mail program crashed");
    mail.answerSend(MAPI_E_LOGIN_FAILURE);
    for (const ULONG logon : {SUCCESS_SUCCESS, SUCCESS_SUCCESS, SUCCESS_SUCCESS, SUCCESS_SUCCESS, SUCCESS_SUCCESS, MAPI_E_LOGIN_FAILURE})
        mail.answerLogon(logon);
    TfrmMyColors frame;
    open(frame, writeLibrary("mine.xml", {{"Poppy", red}}));
    const std::pair<const char*, const char*> cases[] = {
        {"cancelled in the mail program", nullptr},
        {"a mail error", "One or more attachments could not be found."},
        {"an error without a text", "The mail program reported the error 7."},
        {"a failure the code does not explain", "General failure.\nThe mail program crashed"},
        {"no mail program to hand the message to", "Could not start your default mail application. Please check that it is installed."},
        {"no mail program", "Could not start your default mail application. Please check that it is installed."},
    };
    // IDNO answers the summary question on each trigger. A failure adds a second box with its
    // text: a user abort shows none, code 7 is named by number, the extra text follows the general
    // failure, and a login failure at either step asks the user to check the mail application.
    // Each case logs off the session it opened.
    for (const auto& [what, error] : cases) {
        const std::size_t before = boxes.boxes().size();
        boxes.answer(IDNO);
        frame.MenuItemEmail->trigger();
        if (error) {
            ASSERT_EQ(boxes.boxes().size(), before + 2) << what;
            EXPECT_EQ(boxes.boxes().back().text, error) << what;
        } else {
            EXPECT_EQ(boxes.boxes().size(), before + 1) << what << ": only the summary question";
        }
        EXPECT_EQ(mail::OpenSessions(), 0) << what << ": logged off";
    }
    ASSERT_EQ(mail.messages().size(), 5u);
    const mail::Message& message = mail.messages()[0];
    EXPECT_EQ(message.subject, "Color library");
    EXPECT_EQ(message.noteText, "Attached is the color library");
    ASSERT_EQ(message.attachments.size(), 1u);
    EXPECT_EQ(message.attachments[0].fileName, "temp.html");
    EXPECT_TRUE(readText(message.attachments[0].pathName).find("Poppy") != std::string::npos);
    // MAPI_DIALOG asks the mail program to show the message to the user before it is sent.
    EXPECT_EQ(mail.sendFlags()[0], MAPI_DIALOG);
}

TEST_F(MyColorsTest, ADamagedLibraryIsRefusedAndLeftAsItWas)
{
    TfrmMyColors frame;
    const std::string damaged = file("damaged.xml");
    std::ofstream(damaged) << "<DATAPACKET><METADATA><FIELDS>";
    frame.SetLibraryFile(damaged);
    // A truncated data packet makes Load throw, and the data set stays closed.
    EXPECT_THROW(frame.Load(), EDatabaseError);
    EXPECT_FALSE(frame.cdsLibrary->Active());
    // Switching away from the refused file writes nothing back into it.
    frame.SetLibraryFile(file("other.xml"));
    EXPECT_EQ(readText(damaged), "<DATAPACKET><METADATA><FIELDS>");
}

TEST(Swatch, TheTextColourFollowsTheLightness)
{
    testApplication();
    const std::pair<TColor, TColor> cases[] = {
        {0xFFFFFF, 0x000000}, {0xC0C0C0, 0x000000}, {0x00FFFF, 0x000000}, // yellow: light, though its blue is 0
        {0xFF0000, 0xFFFFFF},                                             // blue: dark, though it packs above silver
        {0x000000, 0xFFFFFF}, {0x000080, 0xFFFFFF},
    };
    for (const auto& [swatch, text] : cases)
        EXPECT_EQ(SwatchTextColour(swatch), text) << std::hex << swatch;

    // The image starts green, so any pixel the swatch does not paint keeps that colour. A string
    // that is not a code makes DrawCodeSwatch throw.
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        QPainter painter(&image);
        DrawCodeSwatch(painter, image.rect(), red, QString::fromLatin1(red));
        EXPECT_THROW(DrawCodeSwatch(painter, QRect(0, 0, 10, 10), "not a code", "x"), Exception);
    }
    TColor display = 0;
    DisplayColourOfCode(red, display);
    EXPECT_EQ(image.pixelColor(55, 15), ColorToQColor(display)) << "inside the swatch";
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green)) << "2 pixels kept round it";
}

TEST(Summary, TheLogoLiesAboveTheStandardLibrary)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/x/Standard Library/", "/x/"},
        {"/x/", "/x/"},
        {"/x/Standard Library/Sub/", "/x/Sub/"},
    };
    // SummaryLogoFolder removes a Standard Library segment wherever it sits in the path and leaves
    // a path without one unchanged.
    for (const auto& [library, folder] : cases)
        EXPECT_EQ(SummaryLogoFolder(library), folder) << library;
}

TEST_F(MyColorsTest, TheDialogOpensTheDefaultLibraryAndFeedsItsRows)
{
    Options.MyColorsLibraryPath = writeLibrary("default.xml", {{"Poppy", red}});
    Options.Save();
    {
        TMainDlg dialog;
        dialog.SetInitialColor(0xC0C0C0);
        TfrmMyColors& frame = *dialog.frmMyColors1;
        // The main dialog places the frame on its My Colors tab and loads the library saved as the
        // default path.
        EXPECT_EQ(frame.parentWidget()->objectName(), "myColorsTab");
        ASSERT_TRUE(frame.cdsLibrary->Active());

        // Double-clicking the name column (0) leaves the new colour silver; the code column (1)
        // makes the code's display colour the new colour.
        frame.DBGrid1->setCurrentIndex(frame.DBGrid1->model()->index(0, 0));
        frame.DBGrid1->OnDblClick();
        EXPECT_EQ(dialog.NewColor, TColor(0xC0C0C0)) << "not on the name";
        frame.DBGrid1->setCurrentIndex(frame.DBGrid1->model()->index(0, 1));
        frame.DBGrid1->OnDblClick();
        TColor poppy = 0;
        DisplayColourOfCode(red, poppy);
        EXPECT_EQ(dialog.NewColor, poppy);

        dialog.SetNewColor(0x102030);
        // The edit button writes the dialog's current new colour, as a code, into the current row,
        // and an appended row starts with the same code.
        frame.DBGrid1->OnEditButtonClick();
        EXPECT_EQ(frame.cdsLibraryKRV->AsString(), codeOf(0x102030));
        frame.cdsLibrary->Append();
        EXPECT_EQ(frame.cdsLibraryKRV->AsString(), codeOf(0x102030)) << "a new row starts with the new colour";
        frame.cdsLibrary->Cancel();
    }
    // With the default file damaged, the dialog still opens: it shows the load error with the path
    // and leaves the library closed.
    std::ofstream(Options.MyColorsLibraryPath) << "damaged";
    Options.Save();
    TMainDlg dialog;
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_TRUE(boxes.boxes().back().text.starts_with("Exception thrown loading the default MyColors library path in MainDlg1\n\"" +
                                                      Options.MyColorsLibraryPath + "\" is not a valid data packet: "))
        << boxes.boxes().back().text;
    EXPECT_FALSE(dialog.frmMyColors1->cdsLibrary->Active());
}

// The links of Save to Web's dialogs: hover, the users' page through the
// shell, a failing shell in an error box, and the projects fetched again when
// the chooser comes back after the page was opened.
TEST_F(MyColorsTest, TheUsersPageLinksOpenTheUsersPageAndTheChooserFetchesAgain)
{
    TLoginFailedDlg notice;
    EXPECT_EQ(notice.windowTitle(), "Login failed");
    EXPECT_TRUE(notice.Label1->text().endsWith("do not exist at velmora.example."));
    TUsersPageLink& link = *notice.Label3;
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&link, &enter);
    EXPECT_TRUE(link.font().underline());
    EXPECT_NE(link.styleSheet().indexOf("#0000FF"), -1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_FALSE(link.font().underline());

    // A click opens the users' page through the shell with the open verb. A shell result of 2
    // counts as a failure and shows a box; 42 counts as success.
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(shell.requests().size(), 1u);
    EXPECT_EQ(shell.requests()[0].verb, "open");
    EXPECT_EQ(shell.requests()[0].file, "https://velmora.example/users/");
    shell.setResult(2);
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(boxes.boxes().size(), 1u) << "a shell that fails says so";

    TmyProjectsDlg chooser;
    int fetched = 0;
    chooser.OnRefresh = [&fetched] { ++fetched; };
    // The chooser fetches projects again only on the first activation after its page link was
    // clicked. An activation before the click fetches nothing, and of the two activations after it
    // only one fetches.
    EXPECT_FALSE(chooser.OKBtn->isEnabled()) << "no project to choose";
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&chooser, &activate);
    EXPECT_EQ(fetched, 0);
    shell.setResult(42);
    QTest::mouseClick(chooser.Label2, Qt::LeftButton);
    QApplication::sendEvent(&chooser, &activate);
    QApplication::sendEvent(&chooser, &activate);
    EXPECT_EQ(fetched, 1);
}
