// The Materials page: opening, downloading and browsing the standard library,
// and copying its colours into the user's library.
#include "OnlineLibraryTestSupport.h"

#include "DownloadDlg1.h"
#include "MainDlg1.h"
#include "MyColorsFrame.h"
#include "PaletteFrame.h"
#include "vcl/DBGrids.h"
#include "vcl/Dialogs.h"
#include "vcl/TabControl.h"
#include "win32/MessageBox.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

namespace {

// Runs each test once per database kind; the base constructor has already pointed the settings at
// database_.
class PaletteFrame : public OnlineLibraryTest {
protected:
    PaletteFrame()
    {
        // Both library files lie in the test folder and start absent, so the first OpenLibraries
        // asks whether to download them.
        frame_.CategoriesFile = file("categories.clb");
        frame_.ColorsFile = file("colors.clb");
        frame_.UserLibrary = &library_;
    }

    void open()
    {
        // Answers Yes to the download question, so the box list holds that question first.
        boxes_.answer(IDYES);
        frame_.OpenLibraries();
        ASSERT_TRUE(frame_.cdsColors->Active());
    }

    // Selects the category of the tree's node at index.
    void selectCategory(int index) { frame_.TreeView1->setCurrentItem(frame_.TreeView1->topLevelItem(index)); }

    // A user library of one colour in a file of the test.
    void openUserLibrary()
    {
        // The file dialog is answered with mine.xml, so ToolButton1Click opens the user library at
        // that file.
        vcl::FileDialogRecorder dialogs;
        dialogs.answer(file("mine.xml"));
        library_.ToolButton1Click();
        // One record of the user's own is posted, so copied colours start at record 2.
        library_.cdsLibrary->Append();
        library_.cdsLibraryKRV->SetAsString("TFE9-VP59-1YNT");
        library_.cdsLibraryName->SetAsString("Mine");
        library_.cdsLibrary->Post();
    }

    void selectGridRows(std::initializer_list<int> rows)
    {
        // Select adds to the selection without clearing it, and Rows widens each index to its
        // whole row.
        QItemSelectionModel& selection = *frame_.DBGrid1->selectionModel();
        for (const int row : rows)
            selection.select(frame_.DBGrid1->model()->index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    win32::MessageBoxRecorder boxes_;
    // Declared before frame_, so the page exists when frame_ takes its address, and is destroyed
    // after it.
    QWidget page_;
    TfrmPalette frame_{&page_};
    TfrmMyColors library_;
};

TEST_P(PaletteFrame, AsksToDownloadMissingFilesAndAsksAgainWhenDeclined)
{
    // The first question is declined: no download, no tree, and the categories stay closed.
    boxes_.answer(IDNO);
    frame_.OpenLibraries();
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Default libraries do not exist. Would you like to download them from the Web?");
    EXPECT_EQ(frame_.TreeView1->topLevelItemCount(), 0);
    EXPECT_FALSE(frame_.cdsCategories->Active());

    open();
    EXPECT_EQ(boxes_.boxes().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(frame_.ColorsFile));
    ASSERT_EQ(frame_.TreeView1->topLevelItemCount(), 6);
    EXPECT_EQ(frame_.TreeView1->topLevelItem(0)->text(0), "Interior Paint");
    EXPECT_TRUE(page_.isEnabled());

    // Closing the categories makes OpenLibraries run its opening again, and the files are now
    // there.
    frame_.cdsCategories->Close();
    frame_.OpenLibraries();
    EXPECT_EQ(boxes_.boxes().size(), 2u) << "the files are there now";
}

TEST_P(PaletteFrame, ShowsTheColoursOfTheSelectedCategoryOnly)
{
    open();
    // The colours dataset is open but empty until a category is chosen.
    EXPECT_EQ(frame_.cdsColors->RecordCount(), 0) << "no category chosen yet";
    selectCategory(0);
    // 3 × 48 = 144 records.
    EXPECT_EQ(frame_.cdsColors->RecordCount(), 3 * 48) << "three manufacturers of 48 colours";
    frame_.TreeView1->setCurrentItem(nullptr);
    EXPECT_EQ(frame_.cdsColors->RecordCount(), 0);
    // The tree takes ownership of the item through its parent.
    auto* withoutID = new QTreeWidgetItem(frame_.TreeView1, {"no id"});
    frame_.TreeView1->setCurrentItem(withoutID);
    EXPECT_EQ(frame_.cdsColors->RecordCount(), 0);
}

TEST_P(PaletteFrame, LabelsNamedChartsByNameAndOthersByCode)
{
    open();
    selectCategory(2); // wood stains, a chart of kind 3
    for (const int row : {0, 5}) {
        // Record numbers start at 1, so record row + 1 is grid row row.
        frame_.cdsColors->SetRecNo(row + 1);
        EXPECT_EQ(frame_.SwatchLabel(row), frame_.cdsColors->FieldByName("ColorName").DisplayText());
    }
    // With the current record left at the first, rows 0 and 1 still get different labels, so
    // SwatchLabel reads the row it is given.
    frame_.cdsColors->First();
    EXPECT_NE(frame_.SwatchLabel(1), frame_.SwatchLabel(0)) << "each row shows its own name";
    selectCategory(3); // sealants, a chart of kind 2
    frame_.cdsColors->SetRecNo(3);
    // Record 3 is grid row 2; charts of this kind are labelled by their code.
    EXPECT_EQ(frame_.SwatchLabel(2), frame_.cdsColors->FieldByName("KRV").DisplayText());
}

TEST_P(PaletteFrame, CopiesTheSelectedColoursIntoTheUserLibrary)
{
    open();
    frame_.ToolButtonCopyToLibraryClick();
    ASSERT_EQ(boxes_.boxes().size(), 2u);
    // Box 0 is the download question; with nothing selected the copy stops at a box.
    EXPECT_EQ(boxes_.boxes()[1].text, "You must first select a color before saving it to a library.");

    selectCategory(2);
    selectGridRows({0, 2, 5});
    // Cancel declines to open a library, so nothing is copied and the library stays closed.
    boxes_.answer(IDCANCEL);
    frame_.ToolButtonCopyToLibraryClick();
    ASSERT_EQ(boxes_.boxes().size(), 3u);
    EXPECT_EQ(boxes_.boxes()[2].text, "You must open a color library first.\nClick \"Ok\" to open a library or "
                                      "\"Cancel\" to return to the materials tab.");
    EXPECT_FALSE(library_.cdsLibrary->Active());

    openUserLibrary();
    std::vector<std::string> expected;
    // The expected texts come from records 1, 3 and 6, which are grid rows 0, 2 and 5.
    for (const int row : {0, 2, 5}) {
        frame_.cdsColors->SetRecNo(row + 1);
        expected.push_back(frame_.cdsColors->FieldByName("KRV").AsString() + " "
                           + frame_.cdsColors->FieldByName("ColorName").AsString());
    }
    frame_.ToolButtonCopyToLibraryClick();
    TClientDataSet& library = *library_.cdsLibrary;
    // One record of the user's own plus three copies; the last copy is current and posted.
    ASSERT_EQ(library.RecordCount(), 4);
    EXPECT_EQ(library.RecNo(), 4);
    EXPECT_EQ(library.State(), TDataSetState::dsBrowse);
    std::vector<std::string> copied;
    for (int recNo = 2; recNo <= 4; ++recNo) {
        library.SetRecNo(recNo);
        copied.push_back(library_.cdsLibraryKRV->AsString() + " " + library_.cdsLibraryName->AsString());
        // Each copy is stamped with today's date.
        EXPECT_EQ(library_.cdsLibraryDate->AsDateTime().date(), QDate::currentDate());
    }
    EXPECT_EQ(copied, expected);
}

TEST_P(PaletteFrame, UpdateBeforeTheFirstVisitDownloadsAndLeavesTheLibrariesClosed)
{
    // Updating before the page was ever opened asks nothing and only downloads the files.
    frame_.ToolButtonUpdateClick();
    EXPECT_TRUE(boxes_.boxes().empty());
    EXPECT_TRUE(std::filesystem::exists(frame_.CategoriesFile));
    EXPECT_FALSE(frame_.cdsCategories->Active());
}

TEST_P(PaletteFrame, AFailedDownloadKeepsTheOpenLibrariesFilesAndThePageUsable)
{
    open();
    const std::string before = readText(frame_.ColorsFile);
    // The settings now name a connection that reaches nothing, so the download fails at
    // connecting.
    useConnection(unreachable());
    EXPECT_THROW(frame_.ToolButtonUpdateClick(), EADOError);
    EXPECT_TRUE(page_.isEnabled());
    EXPECT_EQ(readText(frame_.ColorsFile), before);
    EXPECT_TRUE(frame_.cdsCategories->Active()) << "nothing was closed before the connection stood";
}

// The dialog opens the libraries when its Materials tab is entered, and takes
// a double-clicked colour's code as its new colour.
TEST_P(PaletteFrame, FeedsTheDialogsColourFromItsMaterialsTab)
{
    TMainDlg dialog;
    // The initial colour is one that the double-click below must replace.
    dialog.SetInitialColor(0xC0C0C0);
    EXPECT_EQ(dialog.frmPalette1->ColorsFile, database_.DataFolder() + "/colors.clb")
        << "the standard library lies in the library's folder";
    boxes_.answer(IDYES);
    // Entering the Materials tab opens the libraries, and the Yes answer lets the download go
    // ahead.
    dialog.tcMain->setCurrentIndex(2);
    ASSERT_TRUE(dialog.frmPalette1->cdsColors->Active());
    dialog.frmPalette1->TreeView1->setCurrentItem(dialog.frmPalette1->TreeView1->topLevelItem(0));
    dialog.frmPalette1->cdsColors->SetRecNo(7);
    const std::string code = dialog.frmPalette1->cdsColors->FieldByName("KRV").AsString();
    // Record 7's code becomes the dialog's new colour.
    dialog.frmPalette1DBGrid1DblClick();
    EXPECT_EQ(dialog.GetNewColorKRV(), code);
    EXPECT_NE(dialog.NewColor, 0xC0C0C0);
}

// The Materials page of the dialog over a download that fails once it has
// connected: the server refuses the colours' table, or ends the session
// while the progress window shows. The page shows what it showed, and the box
// says what the server said, in its own sentence.
TEST_P(PaletteFrame, ADownloadThatFailsAfterConnectingLeavesThePageAsItWas)
{
    const bool server = GetParam() == DatabaseKind::PostgreSQL;
    struct Failure {
        const char* label;
        std::function<void(const TestDatabase&)> cause;
        std::string message;
    };
    std::vector<Failure> failures = {
        {"the colours refused",
         [server](const TestDatabase& database) {
             // The server takes away the reader's right to the table, while SQLite loses the table
             // under its name.
             database.Execute(server ? R"(REVOKE SELECT ON "Colors" FROM tavrin_reader)"
                                      : R"(ALTER TABLE "Colors" RENAME TO "ColorsGone")");
         },
         server ? "The database refused the command: permission denied for table Colors"
                : "The database refused the command: no such table: Colors"},
    };
    if (server) // at the first pending message, while the progress window shows
        failures.push_back({"the session ended",
                            [](const TestDatabase& database) {
                                // Posted with zero delay, the drop runs at the first pending
                                // message inside the click, while the download is under way.
                                QTimer::singleShot(0, [&database] { database.DropClientSessions(); });
                            },
                            "The connection to the database was lost (terminating connection due to administrator "
                            "command)"});
    for (const Failure& attempt : failures) {
        SCOPED_TRACE(attempt.label);
        // Each attempt gets a fresh database, so a revoked right or a renamed table does not carry
        // over to the next attempt.
        const TestDatabase database(GetParam());
        useDatabase(database);
        TMainDlg dialog;
        // A recorder of this attempt's own: box 0 is the download question and box 1 the error.
        win32::MessageBoxRecorder boxes;
        boxes.answer(IDYES);
        dialog.tcMain->setCurrentIndex(2);
        TfrmPalette& frame = *dialog.frmPalette1;
        ASSERT_TRUE(frame.cdsColors->Active());
        frame.TreeView1->setCurrentItem(frame.TreeView1->topLevelItem(1));
        // The count shown before the failure, which the grid must still show afterwards.
        const int shown = frame.cdsColors->RecordCount();
        ASSERT_GT(shown, 0);
        const std::string categories = readText(frame.CategoriesFile), colours = readText(frame.ColorsFile);

        attempt.cause(database);
        frame.ToolButtonUpdate->click();
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[1].text, attempt.message);
        EXPECT_TRUE(frame.parentWidget()->isEnabled());
        EXPECT_EQ(frame.TreeView1->topLevelItemCount(), 6);
        EXPECT_EQ(frame.TreeView1->currentItem(), frame.TreeView1->topLevelItem(1));
        EXPECT_TRUE(frame.cdsCategories->Active());
        EXPECT_EQ(frame.cdsColors->RecordCount(), shown) << "the grid keeps the category's colours";
        EXPECT_EQ(readText(frame.CategoriesFile), categories);
        EXPECT_EQ(readText(frame.ColorsFile), colours);
        // No partial download is left beside the categories file.
        EXPECT_FALSE(std::filesystem::exists(frame.CategoriesFile + ".partial"));
    }
}

// "Update from Web" in the dialog: the progress window is enabled while the
// page under it is not, and afterwards the new tree and the grid agree.
TEST_P(PaletteFrame, UpdateFromWebShowsAnEnabledProgressWindowAndTheTreeAndGridAgree)
{
    TMainDlg dialog;
    boxes_.answer(IDYES);
    dialog.tcMain->setCurrentIndex(2);
    TfrmPalette& frame = *dialog.frmPalette1;
    frame.TreeView1->setCurrentItem(frame.TreeView1->topLevelItem(1));
    ASSERT_GT(frame.cdsColors->RecordCount(), 0);

    struct {
        // Filled in by the timer while the progress window shows; seen stays false if no visible
        // progress window is found.
        bool seen = false, enabled = false, pageEnabled = true;
    } progress;
    // Zero delay runs the check at the first pending message inside the click, when the progress
    // window is up.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<TDownloadDlg*>(window); shown && shown->isVisible()) {
                progress = {true, shown->isEnabled() && shown->ProgressBar1->isEnabled(),
                            frame.parentWidget()->isEnabled()};
            }
    });
    frame.ToolButtonUpdate->click();
    // Only the download question, with no error box.
    EXPECT_EQ(boxes_.boxes().size(), 1u) << "no error";
    EXPECT_TRUE(progress.seen);
    EXPECT_TRUE(progress.enabled);
    EXPECT_FALSE(progress.pageEnabled);
    EXPECT_TRUE(frame.parentWidget()->isEnabled());

    EXPECT_EQ(frame.TreeView1->topLevelItemCount(), 6);
    // After the update the tree is rebuilt with no current item, so the grid shows no colours
    // until a category is picked.
    EXPECT_EQ(frame.TreeView1->currentItem(), nullptr);
    EXPECT_EQ(frame.cdsColors->RecordCount(), 0) << "no category selected, none shown";
    frame.TreeView1->setCurrentItem(frame.TreeView1->topLevelItem(0));
    EXPECT_EQ(frame.cdsColors->RecordCount(), 3 * 48);
}

// DatabaseCaseName names each case by its database kind.
INSTANTIATE_TEST_SUITE_P(Databases, PaletteFrame, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         DatabaseCaseName);

} // namespace
