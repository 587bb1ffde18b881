// The standard-library download and the material update against both
// databases of the online library.
#include "OnlineLibraryTestSupport.h"

#include "DownLoadBMPDM.h"
#include "DownloadDM.h"
#include "DownloadDlg1.h"
#include "MaterialBitmaps.h"
#include "MaterialUpdateDlg1.h"
#include "win32/MessageBox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Tests of downloading the standard library's two tables into files and of merging chosen
// materials' bitmaps into the local material library, each run once for every database kind,
// followed by unparameterised checks of library paths and of the two dialogs. The Download fixture
// can make the database fail partway through a test and can list a dataset's columns.
// MaterialUpdate builds on it: merge() counts the progress callbacks of one merge, and library()
// reads the merged file back as pairs of material and bitmap. The download tests check the file
// formats, the columns, the row counts, and that a failure leaves the old files untouched.
class Download : public OnlineLibraryTest {
protected:
    // Makes the database fail from now on, as a server that goes away
    // (SQLite: the colours' table is gone).
    void breakDatabase() const
    {
        if (GetParam() == DatabaseKind::PostgreSQL)
            database_.DropClientSessions();
        else
            database_.Execute(R"(ALTER TABLE "Colors" RENAME TO "ColorsGone")");
    }

    // Names come back in field order, so comparing with a vector checks the order of the columns
    // as well as their names.
    static std::vector<std::string> columnsOf(const TClientDataSet& dataSet)
    {
        std::vector<std::string> names;
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            names.push_back(dataSet.Fields(i).FieldName());
        return names;
    }
};

TEST_P(Download, FetchesBothTablesWholeIntoTheTwoFiles)
{
    TdmlDownload module;
    int steps = 0;
    // The callback runs once for each table that is fetched, so two tables give two steps.
    module.DownloadToFiles(file("categories.clb"), file("colors.xml"), [&steps] { ++steps; });
    EXPECT_EQ(steps, 2);
    // The .clb file starts with a binary signature and the .xml file holds an XML data packet, so
    // the format written follows each path's extension.
    EXPECT_EQ(readText(file("categories.clb")).substr(0, 4), "TCDS");
    EXPECT_NE(readText(file("colors.xml")).find("<DATAPACKET"), std::string::npos);

    TClientDataSet categories;
    categories.LoadFromFile(file("categories.clb"));
    EXPECT_EQ(columnsOf(categories), (std::vector<std::string>{"CategoryID", "Category"}));
    EXPECT_EQ(categories.FieldByName("CategoryID").DataType(), TFieldType::ftInteger);
    EXPECT_EQ(categories.RecordCount(), 6) << "the retired charts are not downloadable";
    EXPECT_EQ(categories.FieldByName("Category").AsString(), "Interior Paint");

    TClientDataSet colours;
    colours.LoadFromFile(file("colors.xml"));
    EXPECT_EQ(columnsOf(colours),
              (std::vector<std::string>{"CategoryID", "ColorID", "KRV", "ColorName", "SortID", "ColorChart"}));
    // 48 colours of each of nine category links of the charts of kind 2 and 3.
    EXPECT_EQ(colours.RecordCount(), 432);
    // The KRV column is declared 20 wide, but the loop below requires every stored code to be
    // exactly 14 characters.
    EXPECT_EQ(colours.FieldByName("KRV").Size(), 20);
    for (colours.First(); !colours.Eof(); colours.Next()) {
        const int chart = colours.FieldByName("ColorChart").AsInteger();
        // ASSERT stops at the first bad row, so one wrong chart does not report all 432 rows.
        ASSERT_TRUE(chart == 2 || chart == 3) << chart;
        ASSERT_EQ(colours.FieldByName("KRV").AsString().size(), 14u);
    }
}

TEST_P(Download, ThatFailsMidwayLeavesTheOldFiles)
{
    const auto categories = std::filesystem::path(file("categories.clb"));
    const auto colours = std::filesystem::path(file("colors.clb"));
    // Both files get known old contents, so the test can later show that neither was overwritten.
    std::ofstream(categories) << "old categories";
    std::ofstream(colours) << "old colours";
    TdmlDownload module;
    int steps = 0;
    EXPECT_THROW(module.DownloadToFiles(categories.string(), colours.string(),
                                        [&] {
                                            // The break happens after the first table, so the
                                            // second fetch fails. The categories were already
                                            // fetched, yet their file must keep its old text, so
                                            // neither file can be written until both tables are
                                            // in.
                                            if (++steps == 1)
                                                breakDatabase();
                                        }),
                 EADOError);
    EXPECT_EQ(readText(categories.string()), "old categories");
    EXPECT_EQ(readText(colours.string()), "old colours");
    // After the failure, the categories dataset is left closed.
    EXPECT_FALSE(module.cdsCategories->Active());
}

TEST_P(Download, OfEmptyTablesWritesFilesWithTheirColumnsAndNoRows)
{
    // This database has the tables but no rows; useDatabase points the fixture's connection at it
    // for the rest of the test.
    const TestDatabase empty(GetParam(), DatabaseContents::EmptyTables);
    useDatabase(empty);
    TdmlDownload module;
    module.DownloadToFiles(file("categories.clb"), file("colors.clb"), [] {});
    TClientDataSet colours;
    colours.LoadFromFile(file("colors.clb"));
    // All six columns are still written when there are zero rows.
    EXPECT_EQ(colours.FieldCount(), 6);
    EXPECT_EQ(colours.RecordCount(), 0);
}

TEST_P(Download, FromADatabaseThatCannotBeReachedSaysSoAndWritesNothing)
{
    // The failure is expected in the module's constructor, so connecting happens when the module
    // is built.
    useConnection(unreachable());
    try {
        TdmlDownload module;
        // This line is reached only if the constructor did not throw.
        FAIL() << "connected";
    } catch (const EADOError& error) {
        // The two backends word the error differently, so the expected fragment is chosen by the
        // parameter.
        EXPECT_NE(
            std::string(error.what()).find(GetParam() == DatabaseKind::SQLite ? "does not exist" : "Cannot connect"),
            std::string::npos)
            << error.what();
    }
    // A failed connection must not leave a database file behind in the test folder.
    EXPECT_FALSE(std::filesystem::exists(file("nothing-here.db")));
}

class MaterialUpdate : public Download {
protected:
    // The library after a merge: the bitmap of each row by material.
    std::multimap<int, QByteArray> library() const
    {
        TClientDataSet local;
        local.LoadFromFile(MaterialLibraryPath(folder()));
        std::multimap<int, QByteArray> rows;
        for (local.First(); !local.Eof(); local.Next())
            rows.emplace(local.FieldByName("MaterialID").AsInteger(), local.FieldByName("Bitmap").AsBytes());
        return rows;
    }

    int merge(const MaterialSelection& selected) const
    {
        // Each merge builds a fresh module, so the server rows in cdsMData are read anew after any
        // UPDATE the test has run.
        TdmBMPDownload module;
        int steps = 0;
        MergeMaterialLibrary(MaterialLibraryPath(folder()), *module.cdsMData, selected, [&steps] { ++steps; });
        return steps;
    }

    static MaterialSelection all()
    {
        MaterialSelection selected;
        // fill(true) chooses every material.
        selected.fill(true);
        return selected;
    }
};

TEST_P(MaterialUpdate, PairsEachMaterialWithItsOwnBitmapWhateverTheRowOrder)
{
    // Reversing the MaterialDataID order means a merge that paired rows by position would give
    // every material another's bitmap. Only pairing by MaterialID passes.
    database_.Execute(R"(UPDATE "MaterialData" SET "MaterialDataID" = 100 - "MaterialDataID")");
    EXPECT_EQ(merge(all()), 2 * MaterialCount) << "each new material steps twice";
    const auto rows = library();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(MaterialCount));
    for (const auto& [material, bitmap] : rows)
        EXPECT_EQ(bitmap, sampledb::MaterialBitmapFile(material)) << material;
}

TEST_P(MaterialUpdate, TakesNewerRowsOfTheChosenMaterialsOnly)
{
    // The first merge fills the library. Only after that are materials 3 and 5 given a newer stamp
    // and material 0's bitmap on the server.
    merge(all());
    database_.Execute(R"(UPDATE "MaterialData" SET "LastUpdate" = '2026-06-01 10:00:00',)"
                      R"( "Bitmap" = (SELECT m."Bitmap" FROM "MaterialData" m WHERE m."MaterialID" = 0))"
                      R"( WHERE "MaterialID" IN (3, 5))");
    MaterialSelection selected = all();
    // Material 5 is newer on the server but not chosen, so only material 3 is taken, giving one
    // step.
    selected[5] = false;
    EXPECT_EQ(merge(selected), 1);
    const auto rows = library();
    EXPECT_EQ(rows.find(3)->second, sampledb::MaterialBitmapFile(0));
    TClientDataSet local;
    local.LoadFromFile(MaterialLibraryPath(folder()));
    // Only material 3 received the new server stamp, so record 4 is expected to be material 3's
    // row.
    local.SetRecNo(4);
    EXPECT_EQ(local.FieldByName("LastUpdate").AsDateTime(), QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    // The unchosen material 5 keeps its original bitmap despite its newer server row.
    EXPECT_EQ(rows.find(5)->second, sampledb::MaterialBitmapFile(5));
    EXPECT_EQ(merge(selected), 0) << "rows of equal stamps change nothing";
}

TEST_P(MaterialUpdate, ReplacesEveryLocalRowOfTheMaterial)
{
    TClientDataSet local;
    // The local library is built by hand with two rows for material 2, both stamped older than the
    // server and holding the bytes "old".
    local.FieldDefs = {{"MaterialDataID", TFieldType::ftAutoInc},
                       {"MaterialID", TFieldType::ftInteger},
                       {"LastUpdate", TFieldType::ftDateTime},
                       {"Bitmap", TFieldType::ftBlob}};
    local.CreateDataSet();
    for (int i = 0; i < 2; ++i) {
        local.Append();
        local.FieldByName("MaterialID").SetAsInteger(2);
        local.FieldByName("LastUpdate").SetAsDateTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        local.FieldByName("Bitmap").SetValue(QByteArray("old"));
        local.Post();
    }
    local.SaveToFile(MaterialLibraryPath(folder()));
    // The empty braces value-initialise every entry to false, so only material 2 is chosen.
    MaterialSelection onlyTwo{};
    onlyTwo[2] = true;
    EXPECT_EQ(merge(onlyTwo), 2);
    const auto rows = library();
    // The local row count for the material stays at two, and each of those rows now holds the
    // server's bitmap instead of "old".
    ASSERT_EQ(rows.count(2), 2u);
    for (auto [at, end] = rows.equal_range(2); at != end; ++at)
        EXPECT_EQ(at->second, sampledb::MaterialBitmapFile(2));
}

TEST_P(MaterialUpdate, RunsWithThePageDisabledAndSaysWhenItIsDone)
{
    // The recorder captures message boxes instead of showing them, so their texts can be checked.
    win32::MessageBoxRecorder boxes;
    QWidget page;
    UpdateMaterials(&page, folder(), all());
    // The page is enabled again after the update, which runs with the page disabled.
    EXPECT_TRUE(page.isEnabled());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Update completed.");
    EXPECT_EQ(library().size(), static_cast<std::size_t>(MaterialCount));

    // The file is snapshotted so the failing run can be shown to leave it byte for byte unchanged.
    const std::string before = readText(MaterialLibraryPath(folder()));
    useConnection(unreachable());
    // The connection error escapes as an exception, and the page is still re-enabled on that path.
    EXPECT_THROW(UpdateMaterials(&page, folder(), all()), EADOError);
    EXPECT_TRUE(page.isEnabled());
    EXPECT_EQ(readText(MaterialLibraryPath(folder())), before);
}

// Every Download and MaterialUpdate test runs once per database kind; DatabaseCaseName names each
// run.
INSTANTIATE_TEST_SUITE_P(Databases, Download, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         DatabaseCaseName);
INSTANTIATE_TEST_SUITE_P(Databases, MaterialUpdate, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         DatabaseCaseName);

TEST(StandardLibraryFiles, LieInTheLibrarysFolderUnlessTheirFolderIsAbsolute)
{
    // ModuleDir is global state. Because EXPECT does not abort the test, the clear() at the end
    // always runs and later tests see an empty ModuleDir.
    ModuleDir = "/opt/tavrin/";
    // An empty folder means the module folder itself, a relative folder is joined under it, and an
    // absolute folder ignores ModuleDir. A trailing slash is not doubled.
    EXPECT_EQ(MaterialLibraryPath(""), "/opt/tavrin/materialdata.cds");
    EXPECT_EQ(MaterialLibraryPath("Standard Library"), "/opt/tavrin/Standard Library/materialdata.cds");
    EXPECT_EQ(MaterialLibraryPath("/srv/colours/"), "/srv/colours/materialdata.cds");
    // A folder without a trailing slash gets exactly one separator.
    EXPECT_EQ(StandardLibraryFile("/srv/colours", "colors.clb"), "/srv/colours/colors.clb");
    ModuleDir.clear();
}

TEST(MaterialUpdateDlg, OffersEveryMaterialCheckedAndGivesTheChoice)
{
    // The Qt application must exist before any widget is built.
    testApplication();
    TMaterialUpdateDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Update Materials");
    QStringList names;
    for (int i = 0; i < MaterialCount; ++i)
        names << QString("Material %1").arg(i);
    dialog.SetMaterials(names);
    // Row i of the list maps to index i of the selection, so unchecking row 4 clears only
    // expected[4].
    dialog.CheckListBox1->item(4)->setCheckState(Qt::Unchecked);
    MaterialSelection expected;
    expected.fill(true);
    expected[4] = false;
    EXPECT_EQ(dialog.Selected(), expected);
}

TEST(DownloadDlg, CannotBeClosedAndStepsTwiceToItsEnd)
{
    testApplication();
    TDownloadDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Downloading colors from Web");
    EXPECT_EQ(dialog.Label1->text(), "This operation may take a few minutes. Please wait...");
    EXPECT_FALSE(dialog.CancelBtn->isEnabled());
    // The window has no close button, and the Cancel button is disabled as well.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    dialog.show();
    EXPECT_TRUE(dialog.Animate1->Active());
    EXPECT_EQ(dialog.ProgressBar1->value(), 0);
    dialog.StepIt();
    dialog.StepIt();
    EXPECT_EQ(dialog.ProgressBar1->value(), dialog.ProgressBar1->maximum());
    // A maximum of 2 matches the two steps DownloadToFiles reports.
    EXPECT_EQ(dialog.ProgressBar1->maximum(), 2);
    QCloseEvent close;
    QCoreApplication::sendEvent(&dialog, &close);
    // The dialog refuses the close event, so a user cannot close it mid-download; hide() still
    // works.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
    EXPECT_FALSE(dialog.Animate1->Active());
}

} // namespace
