// The document model and its file form: what is saved reads back, and a
// file that cannot be written or read is refused whole, naming the file.
#include "TempFolder.h"
#include "word/Docx.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace word;

namespace {

std::vector<Block> sampleBody()
{
    auto table = std::make_shared<Table>(2, 3);
    table->SetColumnWidth(1, 50.0f);
    table->SetColumnWidth(3, 200.5f);
    table->Cell(1, 1) = "Pt1";
    table->Cell(1, 3) = "A <b> & \"c\"\n\nsecond\tline\x01";
    table->Cell(2, 2) = "Wood Flooring \xC3\xA9";
    return {Paragraph{"Finish Specification"}, table, Paragraph{"after"}};
}

std::string cells(const Table& table)
{
    std::string all;
    for (int row = 1; row <= table.Rows(); ++row)
        for (int column = 1; column <= table.Columns(); ++column)
            all += table.Cell(row, column) + "|";
    return all;
}

TEST(DocumentTest, SavedBodyReadsBackWithItsTableAndWidths)
{
    TempFolder folder;
    const std::string path = folder.file("report.docx");
    WriteDocx(sampleBody(), path);
    const auto body = ReadDocx(path);
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(std::get<Paragraph>(body[0]).text, "Finish Specification");
    EXPECT_EQ(std::get<Paragraph>(body[2]).text, "after");
    const Table& table = *std::get<std::shared_ptr<Table>>(body[1]);
    ASSERT_EQ(table.Rows(), 2);
    ASSERT_EQ(table.Columns(), 3);
    // Control characters have no place in the file; tabs, line ends and markup characters keep theirs.
    EXPECT_EQ(cells(table), "Pt1||A <b> & \"c\"\n\nsecond\tline||Wood Flooring \xC3\xA9||");
    EXPECT_FLOAT_EQ(table.ColumnWidth(1), 50.0f);
    EXPECT_FLOAT_EQ(table.ColumnWidth(2), Table::kDefaultColumnWidth);
    EXPECT_FLOAT_EQ(table.ColumnWidth(3), 200.5f);
}

TEST(DocumentTest, FilesThatCannotBeWrittenOrReadAreRefusedNamingThem)
{
    TempFolder folder;
    const std::string missingFolder = folder.file("no such folder/report.docx");
    EXPECT_THROW(WriteDocx(sampleBody(), missingFolder), Error);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "no such folder"));

    const std::string notAPackage = folder.write("plain.dot", "not a package").string();
    folder.write("empty.docx", "");
    for (const std::string& path : {notAPackage, folder.file("empty.docx"), folder.file("missing.dot")}) {
        try {
            ReadDocx(path);
            ADD_FAILURE() << path << " was read";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
        }
    }
}

TEST(DocumentTest, DocumentFromTemplateInsertsAtItsEndAndRefusesTablesWithoutCells)
{
    TempFolder folder;
    const std::string templatePath = folder.file("report.dot");
    WriteDocx({Paragraph{"Heading"}}, templatePath);
    const auto document = Document::FromTemplate(templatePath, "Document1");
    EXPECT_TRUE(document->Saved());
    EXPECT_TRUE(document->Path().empty());
    for (const auto& [rows, columns] : {std::pair{0, 4}, {1, 0}, {32768, 4}, {-1, 4}})
        EXPECT_THROW(document->AddTable(rows, columns), Error) << rows << " x " << columns;
    document->AddTable(1, 4);
    document->InsertText("one\r\ntwo");
    ASSERT_EQ(document->Body().size(), 4u);
    EXPECT_EQ(std::get<Paragraph>(document->Body()[0]).text, "Heading");
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<Table>>(document->Body()[1]));
    EXPECT_EQ(std::get<Paragraph>(document->Body()[3]).text, "two");
    EXPECT_FALSE(document->Saved());
    document->SaveAs(folder.file("saved.docx"));
    EXPECT_TRUE(document->Saved());
    EXPECT_EQ(document->Path(), folder.file("saved.docx"));
}

} // namespace
