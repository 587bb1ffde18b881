// SPECREPORT against the word processor's automation server registered in
// the test's registry: the table's rows and texts, the progress window and
// its Cancel Report button, and every way the report can stop, none of which
// leaves a word processor running hidden or a partial document saved.
#include "ComServer.h"
#include "MarquellTestSupport.h"
#include "OfficeConversion.h"

#include "DocData.h"
#include "ModuleResources.h"
#include "ReportProgress.h"
#include "SpecReport.h"

#include "VLMRPlanFinish.h"
#include "aced.h"
#include "rxmfcapi.h"
#include "VLMRWallFinish.h"
#include "dbapserv.h"
#include "dbents.h"
#include "dbsymtb.h"
#include "rxregsvc.h"

#include "vcl/Dialogs.h"
#include "win32/MessageBox.h"
#include "win32/Registry.h"
#include "word/Application.h"
#include "word/Docx.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

// Runs SPECREPORT inside the test host against a registered word processor server and checks what
// reaches the report and what is left behind. Report's SetUp loads the module, registers the
// server, writes a one-paragraph template into the scratch folder and points the loader's MODULE
// registry value beside it, so the report finds that template. Each test fills the current space
// with wall and plan finishes, calls SpecReport directly, then reads the report back through
// word::RunningApplications or the saved file. alerts_ and saveDialogs_ record every message box
// and save request made while the fixture lives, and TearDown quits any word processor still
// running so none carries into the next test. The last test paints the progress bar into an image
// to check its bands without showing a window.
struct Slot {
    const char* tag;
    const char* material;
    const char* code;
    const char* description;
};

// SetUp runs per test, after HostTest has set up a scratch registry and settings, so every
// registry write below lands in that test's own folder.
class Report : public HostTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(acrxDynamicLinker->loadModule(TREVALON_FILE, false));
        ASSERT_TRUE(RegisterServer(WORD_SERVER_PATH));
        // The template is written under the exact file name the report looks for; its one
        // paragraph is what the tests later find at the top of the report's body.
        word::WriteDocx({word::Paragraph{"Finish Specification Report"}}, scratch_.file("Velmora Specification Report.dot"));
        // The template is found beside the loader's module, so this path makes the scratch folder
        // hold both.
        setLoaderModule(scratch_.file("MARQUELL.ARX"));
        type("NEW");
    }
    void TearDown() override
    {
        // Quit(false) closes without saving, so no test leaves a word processor that a later
        // test's shownReport would count.
        for (const auto& application : word::RunningApplications())
            application->Quit(false);
    }

    static void setLoaderModule(const std::string& module)
    {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        // The second argument lets the key be created in a fresh test registry.
        ASSERT_TRUE(registry.OpenKey("Software\\Marquell\\Loader", true));
        registry.WriteString("MODULE", module);
    }

    static void append(AcDbEntity* entity)
    {
        AcDbBlockTableRecord* space = nullptr;
        // The ASSERTs leave this function only, not the calling test; a failed open leaves the
        // entity unappended and unclosed.
        ASSERT_EQ(acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite),
                  Acad::eOk);
        ASSERT_EQ(space->appendAcDbEntity(entity), Acad::eOk);
        // Closing both objects here lets SpecReport open them later.
        entity->close();
        space->close();
    }

    static void addWall(const Slot& slot)
    {
        auto* wall = new VLMRWallFinish;
        wall->setTag(slot.tag);
        wall->setMaterial(slot.material);
        wall->setKrvNumber(slot.code);
        wall->setDescrip(slot.description);
        append(wall);
    }

    // A plan symbol with the given slots (1..5 in order); slots left out stay empty.
    static void addPlan(std::initializer_list<Slot> filled)
    {
        // The plan gets up to five slots; a slot's position in filled fixes which numbered setters
        // it uses.
        auto* plan = new VLMRPlanFinish;
        using Setter = Acad::ErrorStatus (VLMRPlanFinish::*)(const char*);
        // One row of member pointers per slot, in the order tag, material, code, description,
        // matching Slot's fields.
        const std::array<std::array<Setter, 4>, 5> setters{{
            {&VLMRPlanFinish::setTag1, &VLMRPlanFinish::setMaterial1, &VLMRPlanFinish::setKrvColor1, &VLMRPlanFinish::setDesc1},
            {&VLMRPlanFinish::setTag2, &VLMRPlanFinish::setMaterial2, &VLMRPlanFinish::setKrvColor2, &VLMRPlanFinish::setDesc2},
            {&VLMRPlanFinish::setTag3, &VLMRPlanFinish::setMaterial3, &VLMRPlanFinish::setKrvColor3, &VLMRPlanFinish::setDesc3},
            {&VLMRPlanFinish::setTag4, &VLMRPlanFinish::setMaterial4, &VLMRPlanFinish::setKrvColor4, &VLMRPlanFinish::setDesc4},
            {&VLMRPlanFinish::setTag5, &VLMRPlanFinish::setMaterial5, &VLMRPlanFinish::setKrvColor5, &VLMRPlanFinish::setDesc5},
        }};
        std::size_t index = 0;
        for (const Slot& slot : filled) {
            // index is not bounded, so more than five slots in filled would read past setters.
            const auto& set = setters[index++];
            (plan->*set[0])(slot.tag);
            (plan->*set[1])(slot.material);
            (plan->*set[2])(slot.code);
            (plan->*set[3])(slot.description);
        }
        append(plan);
    }

    static std::shared_ptr<word::Table> reportTable(const word::Document& document)
    {
        // The report's body is a sequence of paragraphs and tables; the first table is taken and
        // nullptr is returned if there is none.
        for (const auto& block : document.Body())
            if (const auto* table = std::get_if<std::shared_ptr<word::Table>>(&block))
                return *table;
        return nullptr;
    }

    static std::vector<std::array<std::string, 4>> rows(const word::Table& table)
    {
        std::vector<std::array<std::string, 4>> all;
        // Rows and cells are counted from 1 and row 1 is read too, so the expected rows below
        // start with the first finish and not with a header.
        for (int row = 1; row <= table.Rows(); ++row)
            all.push_back({table.Cell(row, 1), table.Cell(row, 2), table.Cell(row, 3), table.Cell(row, 4)});
        return all;
    }

    // The one word processor the report left running; it must be visible.
    std::shared_ptr<word::Document> shownReport()
    {
        // Exactly one application must be running: none means the report never started it, two
        // means one was left over.
        const auto running = word::RunningApplications();
        EXPECT_EQ(running.size(), 1u);
        if (running.size() != 1)
            return nullptr;
        // The report must be handed to the user visible, not left hidden.
        EXPECT_TRUE(running[0]->Visible());
        return running[0]->ActiveDocument();
    }

    win32::MessageBoxRecorder alerts_;
    vcl::FileDialogRecorder saveDialogs_; // a save would have to ask here: none may
};

// The third column holds the same two labels in every row, each followed by a blank line.
const std::string kLabels = "KRV Specification Code: \n\nLocation/Description: \n\n";

// Pt1, Pt10, Pt2 is byte order, not numeric. The second Pt2 hit, the plan's Stucco slot, only adds
// its description, so material and code come from the first wall. Empty descriptions add no line,
// which is why Br1's cell ends after its code and the blank line. Entities with an empty tag and
// the line never get a row.
TEST_F(Report, RowsPerDistinctTagInByteOrderWithTheFirstHitsTextsAndEveryDescription)
{
    addWall({"Pt2", "Paint", "CODE-PT2", "North wall"});
    addPlan({{"Br1", "Brick", "CODE-BR1", ""}, {"Pt10", "Paint", "CODE-PT10", "Lobby"}, {"", "Wood", "CODE-NONE", "untagged"},
             {"Pt1", "Paint", "CODE-PT1", "Hall"}, {"Pt2", "Stucco", "CODE-OTHER", "Ceiling"}});
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    addWall({"Pt2", "Paint", "CODE-PT2", ""});
    addWall({"Pt2", "Paint", "CODE-PT2", "Stairs"});
    addWall({"", "Glass", "CODE-EMPTY", "never listed"});

    SpecReport();

    EXPECT_TRUE(alerts_.boxes().empty());
    const auto document = shownReport();
    ASSERT_TRUE(document);
    EXPECT_EQ(std::get<word::Paragraph>(document->Body().front()).text, "Finish Specification Report");
    const auto table = reportTable(*document);
    ASSERT_TRUE(table);
    using Row = std::array<std::string, 4>;
    EXPECT_EQ(rows(*table), (std::vector<Row>{
                                {"Br1", "Brick", kLabels, "CODE-BR1\n\n"},
                                {"Pt1", "Paint", kLabels, "CODE-PT1\n\nHall\n"},
                                {"Pt10", "Paint", kLabels, "CODE-PT10\n\nLobby\n"},
                                {"Pt2", "Paint", kLabels, "CODE-PT2\n\nNorth wall\nCeiling\nStairs\n"},
                            }));
    // Widths are checked column by column, counted from 1.
    for (const auto& [column, width] : {std::pair{1, 50.0f}, {2, 85.0f}, {3, 140.0f}, {4, 200.0f}})
        EXPECT_FLOAT_EQ(table->ColumnWidth(column), width);
    EXPECT_FALSE(document->ShowSpellingErrors);
    // Leaving the document unsaved means the report itself never writes a file.
    EXPECT_FALSE(document->Saved()) << "the user saves the report from the word processor";
    EXPECT_TRUE(DocDataFor(curDoc()).wordApp) << "the drawing's record keeps the word processor";
    EXPECT_TRUE(saveDialogs_.requests().empty());
    // A picture of the word processor's window with the report, for a person to look at.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "DocumentWindow" && window->isVisible()) {
            EXPECT_TRUE(window->grab().save(QString::fromStdString(std::string(REPORT_PICTURE_STEM) + "-window.png")));
        }
    }
}

// The drawing is written to DXF, one byte of it is changed, and it is opened again, so the text
// enters through the file reader rather than through a setter.
TEST_F(Report, TextsOfADrawingFileReachTheReportAsTheDrawingsCodePageHasThem)
{
    addWall({"Pt1", "Paint", "CODE-PT1", "Cafe wall"});
    const std::string drawing = scratch_.file("finishes.dxf");
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->dxfOut(drawing.c_str()), Acad::eOk);
    // The file declares the code page ANSI_1252, in which byte 0xE9 is the letter e with acute accent.
    std::string content;
    {
        std::ifstream in(drawing, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t at = content.find("Cafe wall");
    ASSERT_NE(at, std::string::npos);
    // Both strings are nine bytes long, so the replacement keeps every other byte in place.
    content.replace(at, 9, "Caf\xE9 wall");
    std::ofstream(drawing, std::ios::binary | std::ios::trunc) << content;
    // With FILEDIA at 0, OPEN takes the file name typed on the next line instead of asking through
    // a dialog.
    type("FILEDIA\n0");
    type("OPEN\n" + drawing);

    SpecReport();

    const auto document = shownReport();
    ASSERT_TRUE(document);
    const auto table = reportTable(*document);
    ASSERT_TRUE(table);
    // The cell holds the same letter in UTF-8: two bytes where the file had one.
    EXPECT_EQ(table->Cell(1, 4), "CODE-PT1\n\nCaf\xC3\xA9 wall\n");
}

// The report from the installed template, as the office suite lays it out:
// the template's font keeps each label on one line in its column, every row
// stands whole on one page, and no page holds only what is left of a row.
TEST_F(Report, SavedReportOpensInTheOfficeSuiteWithLabelsOnOneLineAndRowsWholeOnThePages)
{
    if (OfficeProgram().empty())
        GTEST_SKIP() << "libreoffice is not installed here (package libreoffice-writer-nogui); CI installs it";
    // The installed template replaces the minimal one SetUp wrote, so the layout checks below use
    // its fonts and row settings.
    std::filesystem::copy_file(REPORT_TEMPLATE, scratch_.file("Velmora Specification Report.dot"),
                               std::filesystem::copy_options::overwrite_existing);
    addWall({"Pt1", "Paint", "TFE9-VP59-1YNT", "North wall & stair <core>"});
    addPlan({{"Br1", "Brick", "KRV-BRICK-0001", "Lobby"}, {"Pt1", "Paint", "TFE9-VP59-1YNT", "Corridor"}});
    // Rows of 1 to 13 descriptions, enough for several pages.
    constexpr int kTags = 40;
    // tag * 7 % 13 runs from 0 to 12, so Wd tags get 1 to 13 description lines; for example tag 2
    // gives 14 % 13 = 1, two lines, and tag 13 gives 0, one line.
    for (int tag = 2; tag <= kTags; ++tag)
        for (int line = 0; line <= tag * 7 % 13; ++line) {
            const std::string name = "Wd" + std::to_string(tag);
            const std::string description = "room " + std::to_string(tag) + " wall " + std::to_string(line);
            addWall({name.c_str(), "Wood", "CODE-WOOD", description.c_str()});
        }
    SpecReport();
    const auto document = shownReport();
    ASSERT_TRUE(document);
    const std::string saved = scratch_.file("Finish report.docx");
    // Saving into the scratch folder goes through the document and not through the report, so
    // saveDialogs_ is not involved.
    document->SaveAs(saved);
    // ConvertWithOffice yields no value when the conversion fails, which the ASSERT turns into a
    // failure before PdfText runs.
    const auto pdf = ConvertWithOffice(saved, "pdf", scratch_);
    ASSERT_TRUE(pdf) << "the office suite did not convert " << saved;
    const std::string text = PdfText(*pdf, scratch_);
    for (const char* expected : {"Finish Specification Report", "Br1", "Brick", "TFE9-VP59-1YNT",
                                 "North wall & stair <core>", "Corridor"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from:\n" << text;

    // PdfPages splits the extracted text at page breaks; more than two pages shows the rows really
    // span pages.
    const std::vector<std::string> pages = PdfPages(text);
    ASSERT_GT(pages.size(), 2u) << text;
    // \b keeps Pt1 from matching inside Pt10 and Wd2 from matching inside Wd20.
    const std::regex label("KRV Specification Code:"), rowStart(R"(\b(Br|Pt|Wd)\d+\b)");
    std::ptrdiff_t labels = 0;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::string& onPage = pages[page];
        labels += std::distance(std::sregex_iterator(onPage.begin(), onPage.end(), label), std::sregex_iterator());
        // A page without any tag would hold only the remainder of a row split from the page
        // before.
        EXPECT_TRUE(std::regex_search(onPage, rowStart)) << "page " << page + 1 << " holds no row's start:\n" << onPage;
    }
    // There is one label per row: 39 Wd tags (2 to 40) plus Br1 and Pt1 make 41, that is kTags +
    // 1. A label that wrapped would be split and its full text not found.
    EXPECT_EQ(labels, kTags + 1) << "a label wraps in its column:\n" << text;
    // Each row's descriptions stand on the page of its tag.
    for (int tag = 2; tag <= kTags; ++tag) {
        const std::regex name("\\bWd" + std::to_string(tag) + "\\b");
        const auto tagPage = std::find_if(pages.begin(), pages.end(),
                                          [&](const std::string& onPage) { return std::regex_search(onPage, name); });
        ASSERT_NE(tagPage, pages.end()) << "Wd" << tag;
        for (int line = 0; line <= tag * 7 % 13; ++line) {
            // The line end stops wall 1 from being found inside wall 10, 11 or 12.
            const std::string description = "room " + std::to_string(tag) + " wall " + std::to_string(line) + "\n";
            EXPECT_NE(tagPage->find(description), std::string::npos)
                << description << "is not on the page of Wd" << tag << " (page " << tagPage - pages.begin() + 1 << ")";
        }
    }
    // A picture of the first page for a person to look at.
    QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", QString::fromStdString(*pdf),
                                   QString::fromStdString(REPORT_PICTURE_STEM)});
    EXPECT_TRUE(QImage(QString::fromStdString(std::string(REPORT_PICTURE_STEM) + ".png")).width() > 0);
}

TEST_F(Report, ReportKeepsTheTemplatesStylesAndPageSetup)
{
    word::Formatting formatting;
    // A styles part and a landscape section property that the minimal template lacks, so finding
    // them after the save shows they came from the template.
    const std::string styles = R"(<?xml version="1.0"?><w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>)";
    formatting.parts = {{"word/styles.xml", styles}};
    formatting.sectionProperties = R"(<w:sectPr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                                   R"(<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/></w:sectPr>)";
    word::WriteDocx({word::Paragraph{"Finish Specification Report", R"(<w:pPr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:pStyle w:val="Title"/></w:pPr>)"}},
                    scratch_.file("Velmora Specification Report.dot"), formatting);
    addWall({"Pt1", "Paint", "CODE-PT1", "North wall"});
    SpecReport();
    const auto document = shownReport();
    ASSERT_TRUE(document);
    const std::string saved = scratch_.file("report.docx");
    document->SaveAs(saved);
    const word::DocxFile file = word::ReadDocx(saved);
    // Any extra part the report brought in would raise the count above three.
    EXPECT_EQ(file.formatting.parts.size(), 3u) << "the styles, the content types and the package's relationships";
    EXPECT_NE(std::find(file.formatting.parts.begin(), file.formatting.parts.end(), std::pair{std::string("word/styles.xml"), styles}),
              file.formatting.parts.end());
    EXPECT_NE(file.formatting.sectionProperties.find("landscape"), std::string::npos) << file.formatting.sectionProperties;
    EXPECT_NE(std::get<word::Paragraph>(file.body.front()).properties.find("Title"), std::string::npos);
    // Body block 0 is the title paragraph, so block 1 must be the report's table, whose first row
    // is the only tag.
    EXPECT_EQ(rows(*std::get<std::shared_ptr<word::Table>>(file.body.at(1))).at(0)[0], "Pt1");
}

TEST_F(Report, OnlyTheCurrentSpacesFinishesAreReported)
{
    addWall({"Pt1", "Paint", "CODE-MODEL", "model space"});
    // TILEMODE 0 makes a layout's paper space current while the wall stays in model space.
    type("TILEMODE\n0");
    // The layout's paper space is current: the model space's marker is not in it.
    SpecReport();
    ASSERT_EQ(alerts_.boxes().size(), 1u);
    // rfind with position 0 matches only at the start, a starts-with test; the alert may go on
    // with more text.
    EXPECT_EQ(alerts_.boxes()[0].text.rfind("Table creation error.\nThere may be no Velmora Finish Objects", 0), 0u);
    // The word processor was started and then told to quit, so nothing is left running after an
    // empty report.
    EXPECT_TRUE(word::RunningApplications().empty()) << "told to quit";
    EXPECT_TRUE(saveDialogs_.requests().empty()) << "quitting saves nothing";
}

TEST_F(Report, EveryStopLeavesNoHiddenWordProcessorAndNoSavedDocument)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* alert;
    };
    // Each case prepares its own failure; the expected alert is a prefix of the one message box
    // the case must show.
    const Case cases[] = {
        {"no finishes", [] {}, "Table creation error."},
        {"no template",
         [this] {
             addWall({"Pt1", "Paint", "CODE", ""});
             // A module path in a folder with no template, so the report fails to open it.
             setLoaderModule(scratch_.file("elsewhere/Marquell.arx"));
         },
         "The report could not be written: Cannot open \""},
        {"more distinct tags than a table has rows",
         [] {
             AcDbBlockTableRecord* space = nullptr;
             acdbOpenObject(space, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite);
             // 32768 distinct tags, one more than the row limit named in the expected alert.
             for (int tag = 1; tag <= 32768; ++tag) {
                 auto* wall = new VLMRWallFinish;
                 wall->setTag(("Pt" + std::to_string(tag)).c_str());
                 space->appendAcDbEntity(wall);
                 wall->close();
             }
             space->close();
         },
         "Table creation error.\nThe word processor cannot make a table of 32768 rows, one for each distinct tag of the "
         "current space:\nThe number must be between 1 and 32767 rows"},
        {"no word processor",
         [] {
             addWall({"Pt1", "Paint", "CODE", ""});
             TRegistry registry;
             registry.SetRootKey(HKEY_CLASSES_ROOT);
             // Removing the class key from the registry means the server can no longer be found by
             // that name.
             registry.DeleteKey("\\Word.Application.8");
         },
         "Could not connect to Microsoft Word 2000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new drawing and restores the server registration and module path that
        // earlier cases changed or removed.
        type("NEW");
        ASSERT_TRUE(RegisterServer(WORD_SERVER_PATH));
        setLoaderModule(scratch_.file("MARQUELL.ARX"));
        // A recorder of the case's own, so each case counts only the alerts its report raised.
        win32::MessageBoxRecorder alerts;
        c.arrange();
        SpecReport();
        ASSERT_EQ(alerts.boxes().size(), 1u);
        EXPECT_EQ(alerts.boxes()[0].text.rfind(c.alert, 0), 0u) << alerts.boxes()[0].text;
        EXPECT_TRUE(word::RunningApplications().empty());
        EXPECT_TRUE(saveDialogs_.requests().empty());
        // A report that stops must still restore the cursor it set while working.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone";
    }
}

TEST_F(Report, CancelReportDuringTheSecondRowStopsAndTellsTheWordProcessorToQuit)
{
    addWall({"Br1", "Brick", "CODE-BR1", "one"});
    addWall({"Pt1", "Paint", "CODE-PT1", "two"});
    addWall({"Pt1", "Paint", "CODE-PT1", "three"});
    QProgressBar* shownBar = nullptr; // gone with its window when the report ends
    int shownRange = -1;
    bool modal = false;
    // Pressed as a person would, from inside the report's message pump, when the bar reaches the second row.
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowTitle() != "Specification Report" || !window->isVisible())
                continue;
            // These values are read while the window exists and kept for the checks made after
            // SpecReport returns.
            modal = window->isModal();
            shownBar = window->findChild<QProgressBar*>();
            if (shownBar)
                shownRange = shownBar->maximum();
            // Value 1 or more means the first row is done and the second is under way, which is
            // when Cancel Report is pressed.
            if (shownBar && shownBar->value() >= 1)
                for (auto* button : window->findChildren<QAbstractButton*>())
                    if (button->text() == "Cancel Report")
                        button->click();
        }
    });
    watcher.start();
    SpecReport();
    // Stopped before the checks so the watcher cannot touch the dangling shownBar.
    watcher.stop();

    ASSERT_TRUE(shownBar);
    EXPECT_TRUE(modal) << "the host's windows take no input while the report runs";
    EXPECT_EQ(shownRange, 4) << "three hits and one";
    ASSERT_EQ(alerts_.boxes().size(), 1u);
    EXPECT_EQ(alerts_.boxes()[0].text, "Your report has been cancelled.");
    EXPECT_TRUE(word::RunningApplications().empty());
    EXPECT_TRUE(saveDialogs_.requests().empty());
}

TEST_F(Report, TemplateIsFoundBesideTheLoadersModuleWhateverTheLetterCase)
{
    struct Case {
        std::string module;
        std::string expected;
    };
    const Case cases[] = {
        {"/opt/velmora/Marquell.arx", "/opt/velmora/Velmora Specification Report.dot"},
        {"/opt/velmora/MARQUELL.ARX", "/opt/velmora/Velmora Specification Report.dot"},
        {"/opt/velmora/other.arx", "Velmora Specification Report.dot"},
    };
    for (const Case& c : cases) {
        setLoaderModule(c.module);
        CString path;
        // The module's file name is matched without regard to letter case; any other name gives
        // the bare template name with no folder.
        ReportTemplatePath(path);
        EXPECT_EQ(std::string(path.GetString()), c.expected) << c.module;
    }
}

TEST_F(Report, ProgressWindowIsBuiltFromItsTemplateAndItsCloseBoxCancels)
{
    // The scope makes the dialog's template come from the module's resources.
    const ResourceScope resources;
    CReportProgressDlg progress(acedGetAcadFrame());
    ASSERT_TRUE(progress.m_hWnd);
    EXPECT_EQ(progress.m_hWnd->windowTitle(), "Specification Report");
    EXPECT_FALSE(progress.m_hWnd->isVisible()) << "the report shows it";
    EXPECT_FALSE(progress.m_bCancelled);
    progress.m_progress.m_clrStart = RGB(1, 2, 3);
    progress.m_progress.SetRange(5, 50);
    // ResetProgressBar puts back the range 0 to 100 and the start colour, undoing the range and
    // colour set just before.
    progress.ResetProgressBar();
    EXPECT_EQ(progress.m_progress.m_nRangeStart, 0);
    EXPECT_EQ(progress.m_progress.m_nRangeEnd, 100);
    // As a COLORREF, 0x0000FF holds red in its low byte, so this is pure red, the colour the
    // painted bar starts with below.
    EXPECT_EQ(progress.m_progress.m_clrStart, 0x0000FFu) << "the colours it had";
    // 16 bits are not enough for a report's range.
    progress.m_progress.SetRange(0, 100001);
    // 70000 is above 65535, so a 16-bit position would not reach the widget unchanged.
    progress.m_progress.SetPos(70000);
    EXPECT_EQ(qobject_cast<QProgressBar*>(mfc::ControlWidget(progress, IDC_REPORT_PROGRESS))->value(), 70000);

    progress.ShowWindow(SW_SHOW);
    // Closing the window by its close box has to count as a cancel and raise the same alert as the
    // button.
    progress.m_hWnd->close();
    EXPECT_TRUE(progress.m_bCancelled);
    ASSERT_EQ(alerts_.boxes().size(), 1u);
    EXPECT_EQ(alerts_.boxes()[0].text, "Your report has been cancelled.");
}

// The bar's picture: the gradient up to the first band edge beyond the share
// done, the background after it, the percentage in the middle.
TEST(ReportProgressBar, PaintsTheGradientToTheBandBeyondTheShareDone)
{
    testApplication();
    struct Case {
        int end;
        int position;
        int fillWidth;
        int colouredTo; // exclusive; 0 for a bar of button face only
    };
    // In the first case 300 * 15 / 31 is 145.16, which truncates to a fill width of 145. With 1 of
    // 1000 the width is 0, yet the first band is still painted. At the start and at the end the
    // width is 0 and the bar shows only the button face.
    const Case cases[] = {
        {31, 15, 145, 147},  // bands of 300/255 pixels up to the one ending at 147: 48%
        {1000, 1, 0, 1},     // the first band alone, pure red: 0%
        {31, 0, 0, 0},       // at the start
        {31, 31, 0, 0},      // at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.end));
        CReportProgressBar bar;
        bar.SetRange(0, c.end);
        bar.SetPos(c.position);
        // A background colour that differs from both red and the button face, so each region can
        // be told apart.
        bar.m_clrBkGround = RGB(10, 20, 30);
        EXPECT_EQ(bar.FillWidth(300), c.fillWidth);
        QImage picture(300, 17, QImage::Format_RGB32);
        // Green fill shows any pixel Draw leaves unpainted.
        picture.fill(Qt::green);
        {
            // The painter ends when dc goes out of scope at the brace, so the pixels are read only
            // after painting is finished.
            struct PictureDC : CDC {
                explicit PictureDC(QImage& image) : painter(&image) { AttachPainter(&painter); }
                QPainter painter;
            } dc(picture);
            bar.Draw(dc, CRect(0, 0, 300, 17));
        }
        // The rightmost pixel is never inside the gradient, so it shows the bar's background or
        // button face.
        const QColor face = QColor::fromRgb(picture.pixel(299, 0));
        if (c.colouredTo == 0) {
            const COLORREF buttonFace = GetSysColor(COLOR_BTNFACE);
            EXPECT_EQ(face, QColor(buttonFace & 0xFF, buttonFace >> 8 & 0xFF, buttonFace >> 16 & 0xFF));
            EXPECT_EQ(QColor::fromRgb(picture.pixel(0, 0)), face);
            continue;
        }
        EXPECT_EQ(QColor::fromRgb(picture.pixel(0, 0)), QColor(255, 0, 0));
        // The last coloured pixel must differ from the background and the next one must match it,
        // which fixes the exact band edge.
        EXPECT_NE(QColor::fromRgb(picture.pixel(c.colouredTo - 1, 0)), QColor(10, 20, 30));
        EXPECT_EQ(QColor::fromRgb(picture.pixel(c.colouredTo, 0)), QColor(10, 20, 30));
        EXPECT_EQ(face, QColor(10, 20, 30));
    }
}

} // namespace
