// The word processor's automation server, driven late-bound by dispatch
// identifier as the finish report drives it, with a registry of its own.
#include "ComServer.h"
#include "OfficeConversion.h"
#include "QtApplication.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "com/DispatchDriver.h"
#include "vcl/Dialogs.h"
#include "word/Application.h"
#include "word/Docx.h"

#include <QLabel>
#include <QTableView>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class WordServerTest : public ::testing::Test {
protected:
    // The members are set up before this body runs. TAVRIN_REGISTRY_DIR therefore already names
    // the test's folder when the server is registered, and templatePath is already set when the
    // template is written.
    WordServerTest()
    {
        EXPECT_TRUE(RegisterServer(WORD_SERVER_PATH));
        CoInitialize(nullptr);
        // Every test starts from a fresh template holding one paragraph, "Finish Specification".
        word::WriteDocx({word::Paragraph{"Finish Specification"}}, templatePath);
    }
    ~WordServerTest() override
    {
        // Quits every word processor still running, without saving, before COM is uninitialized.
        // This matters because the object can outlive its released drivers, as the first test
        // shows.
        for (const auto& application : word::RunningApplications())
            application->Quit(false);
        CoUninitialize();
    }

    // A new document from the template, its table of rows x 4 columns with
    // the report's widths, and the table's driver.
    COleDispatchDriver makeTable(COleDispatchDriver& application, long rows)
    {
        CComVariant path(templatePath), no(false), empty, yes(true);
        auto documents = application.GetProperty<COleDispatchDriver>(6);
        // The template path, false, an empty argument and true are passed by pointer. The test
        // below finds a document named Document1 whose first block is the template's paragraph.
        auto document = documents.InvokeHelper<COleDispatchDriver>(14, DISPATCH_METHOD, &path, &no, &empty, &yes);
        // The first test checks afterwards that ShowSpellingErrors and ShowGrammaticalErrors are
        // false on the document made here.
        document.SetProperty(70, false);
        document.SetProperty(71, false);
        // This replaces the caller's application driver with the document's application, so the
        // caller goes on driving that one.
        application = document.GetProperty<COleDispatchDriver>(1);
        auto selection = application.GetProperty<COleDispatchDriver>(5);
        auto range = selection.GetProperty<COleDispatchDriver>(400);
        auto tables = selection.GetProperty<COleDispatchDriver>(50);
        CComVariant missing = CComVariant::Missing();
        // The table is added at the selection's range with rows x 4. The two missing arguments
        // leave the remaining options out.
        auto table = tables.InvokeHelper<COleDispatchDriver>(200, DISPATCH_METHOD, range, rows, 4, &missing, &missing);
        auto column = table.GetProperty<COleDispatchDriver>(100).GetProperty<COleDispatchDriver>(100);
        // Sets the current column's width, then steps to the next column for every width but the
        // last. The four columns end up at 50, 85, 140 and 200, and the first test reads column 3
        // back as 140.
        for (float width : {50.0f, 85.0f, 140.0f, 200.0f}) {
            column.SetProperty(3, width);
            if (width != 200.0f)
                column = column.GetProperty<COleDispatchDriver>(103);
        }
        return table;
    }

    static void append(const COleDispatchDriver& table, long row, long column, const char* text)
    {
        // Text is added to the cell's contents rather than replacing them. Two calls on cell (1,4)
        // give "KRV-CODE\n\nNorth wall\n". A cell outside the table throws COleDispatchException.
        table.InvokeHelper<COleDispatchDriver>(17, DISPATCH_METHOD, row, column)
            .GetProperty<COleDispatchDriver>(0)
            .InvokeHelper(104, DISPATCH_METHOD, text);
    }

    static void quit(const COleDispatchDriver& application, bool save)
    {
        CComVariant saving(save), empty;
        // Passes the saving flag and two empty arguments. With the flag true, a document without a
        // path asks for a file name through the file dialog.
        application.InvokeHelper(1105, DISPATCH_METHOD, &saving, &empty, &empty);
    }

    static std::shared_ptr<word::Table> onlyTable(const word::Document& document)
    {
        // Returns the first table in the body, or null if there is none.
        for (const auto& block : document.Body())
            if (const auto* table = std::get_if<std::shared_ptr<word::Table>>(&block))
                return *table;
        return nullptr;
    }

    TempFolder folder;
    // Declared after folder so that the folder exists when the variable is set. The variable is
    // restored when the fixture ends.
    ScopedEnvironment registry{"TAVRIN_REGISTRY_DIR", folder.path().c_str()};
    const std::string templatePath = folder.file("Report Template.dot");
};

TEST_F(WordServerTest, ReportCallsMakeADocumentFromTheTemplateWithItsTable)
{
    COleDispatchDriver application;
    ASSERT_TRUE(application.CreateDispatch("Word.Application.8"));
    const auto table = makeTable(application, 2);
    append(table, 1, 1, "Pt1");
    append(table, 1, 4, "KRV-CODE\n\n");
    append(table, 1, 4, "North wall\n");
    application.GetProperty<COleDispatchDriver>(5).InvokeHelper(174, DISPATCH_METHOD, 0);

    const auto running = word::RunningApplications();
    ASSERT_EQ(running.size(), 1u);
    const auto document = running[0]->ActiveDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Name(), "Document1");
    EXPECT_FALSE(document->ShowSpellingErrors);
    EXPECT_FALSE(document->ShowGrammaticalErrors);
    EXPECT_EQ(std::get<word::Paragraph>(document->Body().front()).text, "Finish Specification");
    const auto model = onlyTable(*document);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Rows(), 2);
    EXPECT_EQ(model->Cell(1, 1), "Pt1");
    EXPECT_EQ(model->Cell(1, 4), "KRV-CODE\n\nNorth wall\n");
    EXPECT_FLOAT_EQ(model->ColumnWidth(3), 140.0f);
    EXPECT_FALSE(running[0]->Visible());

    // The application object lets go of nothing when released: the word processor runs until told to quit.
    application.ReleaseDispatch();
    EXPECT_EQ(word::RunningApplications().size(), 1u);
}

TEST_F(WordServerTest, RefusedCallsFailWithTheWordProcessorsReason)
{
    COleDispatchDriver application;
    ASSERT_TRUE(application.CreateDispatch("Word.Application.8"));
    // Without a document there is no selection.
    CComVariant result;
    DispatchFailure failure;
    // TryInvoke returns the HRESULT and fills in the failure instead of throwing, so the word
    // processor's own message can be compared.
    EXPECT_EQ(application.TryInvoke(5, DISPATCH_PROPERTYGET, {}, &result, &failure), DISP_E_EXCEPTION);
    EXPECT_EQ(failure.description, "This command is not available because no document is open.");

    // A template that is not there.
    CComVariant missingTemplate(folder.file("missing.dot")), no(false), empty, yes(true);
    const auto documents = application.GetProperty<COleDispatchDriver>(6);
    const CComVariant addArguments[] = {
        COleDispatchDriver::ToArgument(&missingTemplate), COleDispatchDriver::ToArgument(&no),
        COleDispatchDriver::ToArgument(&empty), COleDispatchDriver::ToArgument(&yes)};
    EXPECT_EQ(documents.TryInvoke(14, DISPATCH_METHOD, addArguments, &result, &failure), DISP_E_EXCEPTION);
    // The refusal names the missing template.
    EXPECT_NE(failure.description.find("missing.dot"), std::string::npos) << failure.description;

    // A table of no rows, and a cell outside a table.
    EXPECT_THROW(makeTable(application, 0), COleDispatchException);
    auto table = makeTable(application, 1);
    // Row 2 of a one-row table, and column 5 of a four-column table, are both outside it.
    EXPECT_THROW(append(table, 2, 1, "beyond"), COleDispatchException);
    EXPECT_THROW(append(table, 1, 5, "beyond"), COleDispatchException);
}

TEST_F(WordServerTest, QuitSavesOnlyWhenToldAndAsksWhereForANewDocument)
{
    // Records every file dialog request and gives each one the answer queued for it.
    vcl::FileDialogRecorder dialogs;
    {
        COleDispatchDriver application;
        ASSERT_TRUE(application.CreateDispatch("Word.Application.8"));
        append(makeTable(application, 1), 1, 1, "dropped");
        quit(application, false);
        EXPECT_TRUE(word::RunningApplications().empty());
        // Quitting without saving closes the word processor and opens no dialog.
        EXPECT_TRUE(dialogs.requests().empty());
    }
    COleDispatchDriver application;
    ASSERT_TRUE(application.CreateDispatch("Word.Application.8"));
    append(makeTable(application, 1), 1, 1, "kept");
    // A refused choice of file keeps the word processor running with its document.
    dialogs.answer(std::nullopt);
    // The refused dialog makes the quit throw, and the word processor and its document stay.
    EXPECT_THROW(quit(application, true), COleDispatchException);
    ASSERT_EQ(word::RunningApplications().size(), 1u);
    const std::string saved = folder.file("Document1.docx");
    dialogs.answer(saved);
    quit(application, true);
    EXPECT_TRUE(word::RunningApplications().empty());
    ASSERT_EQ(dialogs.requests().size(), 2u);
    // The second dialog request proposes the document's name with the .docx extension.
    EXPECT_EQ(dialogs.requests()[1].fileName, "Document1.docx");
    // Block 0 is the template's paragraph, so the table is at index 1.
    EXPECT_EQ(std::get<std::shared_ptr<word::Table>>(word::ReadDocx(saved).body.at(1))->Cell(1, 1), "kept");
}

// The texts the word processor's window shows: its paragraphs, then its tables' cells.
QStringList shownTexts(const QWidget& window)
{
    // Collects labels named "paragraph" first, then each "table" view's cells row by row. A 1 x 4
    // table therefore adds four strings after the heading.
    QStringList texts;
    for (const auto* paragraph : window.findChildren<QLabel*>("paragraph"))
        texts << paragraph->text();
    for (const auto* table : window.findChildren<QTableView*>("table"))
        for (int row = 0; row < table->model()->rowCount(); ++row)
            for (int column = 0; column < table->model()->columnCount(); ++column)
                texts << table->model()->index(row, column).data().toString();
    return texts;
}

TEST_F(WordServerTest, VisibleWordProcessorShowsTheDocumentInAWindow)
{
    // The window's widgets need the Qt application.
    testApplication();
    COleDispatchDriver application;
    ASSERT_TRUE(application.CreateDispatch("Word.Application.8"));
    const auto table = makeTable(application, 1);
    append(table, 1, 2, "Wood Flooring");
    application.SetProperty(23, true);
    application.InvokeHelper(385, DISPATCH_METHOD);
    EXPECT_TRUE(application.GetProperty<bool>(23));
    QWidget* shown = nullptr;
    // Keeps the last visible top-level widget named DocumentWindow.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "DocumentWindow" && window->isVisible())
            shown = window;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowTitle(), "Document1");
    EXPECT_EQ(shownTexts(*shown), (QStringList{"Finish Specification", "", "Wood Flooring", "", ""}));
    // Text written while it is shown shows too.
    append(table, 1, 3, "Location/Description");
    // The shown window picks up text appended after it opened, with no further call to show it.
    EXPECT_EQ(shownTexts(*shown), (QStringList{"Finish Specification", "", "Wood Flooring", "Location/Description", ""}));
}

TEST_F(WordServerTest, OfficeSuiteOpensTheSavedDocument)
{
    if (OfficeProgram().empty())
        GTEST_SKIP() << "libreoffice is not installed here (package libreoffice-writer-nogui); CI installs it";
    // The document is built directly, with no server, and only its saved form goes to the office
    // suite.
    word::Document document("Document1");
    document.InsertText("Finish Specification");
    const auto table = document.AddTable(2, 4);
    table->Cell(1, 1) = "Br1";
    table->Cell(1, 2) = "Brick & Mortar";
    // Markup characters and a blank line must reach the PDF text unchanged.
    table->Cell(2, 4) = "North <wall>\n\nSouth wall";
    const std::string path = folder.file("report.docx");
    document.SaveAs(path);
    const auto pdf = ConvertWithOffice(path, "pdf", folder);
    ASSERT_TRUE(pdf) << "the office suite did not convert " << path;
    const std::string text = PdfText(*pdf, folder);
    for (const char* expected : {"Finish Specification", "Br1", "Brick & Mortar", "North <wall>", "South wall"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from:\n" << text;
}

} // namespace
