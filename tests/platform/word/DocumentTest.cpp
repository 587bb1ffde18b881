// The document model and its file form: what is saved reads back, and a
// file that cannot be written or read is refused whole, naming the file.
#include "OfficeConversion.h"
#include "TempFolder.h"
#include "word/Docx.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <map>

using namespace word;

namespace {

// Builds a body of three blocks, a paragraph, a table and a paragraph, so a read-back can check
// that order and block kinds survive. Columns 1 and 3 get widths and column 2 keeps its default,
// so both set and default widths are tested. Cells (1,2), (2,1) and (2,3) stay empty.
std::vector<Block> sampleBody()
{
    // Rows come first, then columns: the read-back test expects Rows() to be 2 and Columns() to be
    // 3.
    auto table = std::make_shared<Table>(2, 3);
    table->SetColumnWidth(1, 50.0f);
    table->SetColumnWidth(3, 200.5f);
    table->Cell(1, 1) = "Pt1";
    // Mixes characters that XML must escape with a blank line, a tab and a trailing \x01. The
    // read-back expects the same text without the \x01.
    table->Cell(1, 3) = "A <b> & \"c\"\n\nsecond\tline\x01";
    table->Cell(2, 2) = "Wood Flooring \xC3\xA9";
    return {Paragraph{"Finish Specification"}, table, Paragraph{"after"}};
}

// Joins every cell row by row, left to right, with indices starting at 1, each followed by "|". An
// empty cell therefore shows as two bars side by side: the 2 x 3 sample gives six fields,
// "Pt1||A…||Wood…||".
std::string cells(const Table& table)
{
    std::string all;
    for (int row = 1; row <= table.Rows(); ++row)
        for (int column = 1; column <= table.Columns(); ++column)
            all += table.Cell(row, column) + "|";
    return all;
}

// Writes the sample to a real file and reads it back, checking the block order, the cell texts and
// all three column widths.
TEST(DocumentTest, SavedBodyReadsBackWithItsTableAndWidths)
{
    TempFolder folder;
    const std::string path = folder.file("report.docx");
    WriteDocx(sampleBody(), path);
    const auto body = ReadDocx(path).body;
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(std::get<Paragraph>(body[0]).text, "Finish Specification");
    EXPECT_EQ(std::get<Paragraph>(body[2]).text, "after");
    // std::get throws std::bad_variant_access if the middle block is not a table, and that fails
    // the test.
    const Table& table = *std::get<std::shared_ptr<Table>>(body[1]);
    ASSERT_EQ(table.Rows(), 2);
    ASSERT_EQ(table.Columns(), 3);
    // Control characters have no place in the file; tabs, line ends and markup characters keep theirs.
    EXPECT_EQ(cells(table), "Pt1||A <b> & \"c\"\n\nsecond\tline||Wood Flooring \xC3\xA9||");
    EXPECT_FLOAT_EQ(table.ColumnWidth(1), 50.0f);
    // Column 2 was never given a width, so it must read back as the table's default rather than 0
    // or a neighbour's width.
    EXPECT_FLOAT_EQ(table.ColumnWidth(2), Table::kDefaultColumnWidth);
    EXPECT_FLOAT_EQ(table.ColumnWidth(3), 200.5f);
}

TEST(DocumentTest, FilesThatCannotBeWrittenOrReadAreRefusedNamingThem)
{
    TempFolder folder;
    // The file would go into a subfolder that does not exist. Writing must throw Error and must
    // not create that folder.
    const std::string missingFolder = folder.file("no such folder/report.docx");
    EXPECT_THROW(WriteDocx(sampleBody(), missingFolder), Error);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "no such folder"));

    // There are three ways a read can fail: bytes that are no package, an empty file, and no file
    // at all. Two of these paths end in .dot, so the extension is not what refuses them.
    const std::string notAPackage = folder.write("plain.dot", "not a package").string();
    folder.write("empty.docx", "");
    for (const std::string& path : {notAPackage, folder.file("empty.docx"), folder.file("missing.dot")}) {
        try {
            ReadDocx(path);
            ADD_FAILURE() << path << " was read";
        } catch (const Error& e) {
            // The message must hold the path in double quotes. A read that returns at all was
            // already reported as a failure above.
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
        }
    }
}

TEST(DocumentTest, DocumentFromTemplateInsertsAtItsEndAndRefusesTablesWithoutCells)
{
    TempFolder folder;
    const std::string templatePath = folder.file("report.dot");
    // The template is simply a package with one paragraph, written under a .dot name.
    WriteDocx({Paragraph{"Heading"}}, templatePath);
    // A document made from a template counts as saved and has no path until it is saved under one.
    const auto document = Document::FromTemplate(templatePath, "Document1");
    EXPECT_TRUE(document->Saved());
    EXPECT_TRUE(document->Path().empty());
    // Zero rows, zero columns, 32768 rows and a negative row count are each refused with Error.
    for (const auto& [rows, columns] : {std::pair{0, 4}, {1, 0}, {32768, 4}, {-1, 4}})
        EXPECT_THROW(document->AddTable(rows, columns), Error) << rows << " x " << columns;
    document->AddTable(1, 4);
    // The CR LF pair splits the text into two paragraphs after the table. The body therefore grows
    // from 2 blocks to 4, with "two" last at index 3.
    document->InsertText("one\r\ntwo");
    ASSERT_EQ(document->Body().size(), 4u);
    EXPECT_EQ(std::get<Paragraph>(document->Body()[0]).text, "Heading");
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<Table>>(document->Body()[1]));
    EXPECT_EQ(std::get<Paragraph>(document->Body()[3]).text, "two");
    // Adding the table and text clears the saved state. SaveAs sets it again and records the new
    // path.
    EXPECT_FALSE(document->Saved());
    document->SaveAs(folder.file("saved.docx"));
    EXPECT_TRUE(document->Saved());
    EXPECT_EQ(document->Path(), folder.file("saved.docx"));
}

// The order the schema of the file form gives the children of the elements
// the document part holds: each child's place in its parent's sequence
// (children of one choice share a place).
const std::map<QString, std::map<QString, int>>& schemaOrder()
{
    // Built once, on first call. It maps a parent's local name to each known child's place in the
    // parent's sequence. Equal places allow repeats and choices, such as p and tbl in body.
    static const std::map<QString, std::map<QString, int>> order = {
        {"document", {{"background", 0}, {"body", 1}}},
        {"body", {{"p", 0}, {"tbl", 0}, {"sectPr", 1}}},
        {"p", {{"pPr", 0}, {"r", 1}}},
        {"r", {{"rPr", 0}, {"t", 1}, {"tab", 1}, {"br", 1}}},
        {"tbl", {{"tblPr", 0}, {"tblGrid", 1}, {"tr", 2}}},
        {"tblPr", {{"tblStyle", 0}, {"tblpPr", 1}, {"tblOverlap", 2}, {"bidiVisual", 3}, {"tblStyleRowBandSize", 4},
                   {"tblStyleColBandSize", 5}, {"tblW", 6}, {"jc", 7}, {"tblCellSpacing", 8}, {"tblInd", 9},
                   {"tblBorders", 10}, {"shd", 11}, {"tblLayout", 12}, {"tblCellMar", 13}, {"tblLook", 14}}},
        {"tblBorders", {{"top", 0}, {"left", 1}, {"start", 1}, {"bottom", 2}, {"right", 3}, {"end", 3}, {"insideH", 4},
                        {"insideV", 5}}},
        {"tblGrid", {{"gridCol", 0}}},
        {"tr", {{"tblPrEx", 0}, {"trPr", 1}, {"tc", 2}}},
        {"trPr", {{"cantSplit", 0}}},
        {"tc", {{"tcPr", 0}, {"p", 1}, {"tbl", 1}}},
        {"tcPr", {{"cnfStyle", 0}, {"tcW", 1}, {"gridSpan", 2}, {"vMerge", 3}, {"tcBorders", 4}, {"shd", 5},
                  {"noWrap", 6}, {"tcMar", 7}, {"textDirection", 8}, {"tcFitText", 9}, {"vAlign", 10}}},
    };
    return order;
}

// Reads one entry from a package held in memory. An empty result can mean the package would not
// open, the entry is missing, or its read came up short, so callers cannot tell these apart.
std::string packagePart(const std::string& package, const char* name)
{
    zip_error_t error;
    // The last-but-one argument 0 means the source does not take ownership of the buffer. The
    // package string must therefore outlive the archive, and it does because it is only used
    // inside this call.
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        // If opening failed, the archive never took the source, so it is freed here.
        zip_source_free(source);
        return {};
    }
    std::string bytes;
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0) {
        bytes.resize(static_cast<std::size_t>(stat.size));
        zip_file_t* file = zip_fopen(archive, name, 0);
        // A failed open or a short read clears the bytes, so a partial entry is never returned.
        if (!file || zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            bytes.clear();
        if (file)
            zip_fclose(file);
    }
    zip_discard(archive); // frees the source too
    return bytes;
}

// Every element of the part whose children stand out of the schema's order,
// or that the order above does not know.
std::vector<std::string> outOfSchemaOrder(const std::string& part)
{
    // Each open element keeps the highest place seen among its children so far. A child whose
    // place is lower than that is out of order. For example, in tblPr, tblLayout raises the place
    // to 12, and tblBorders at 10 then gives a fault.
    std::vector<std::string> faults;
    QXmlStreamReader xml(QByteArray::fromStdString(part));
    struct Open {
        QString name;
        int place = 0;
    };
    std::vector<Open> open;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The reader only reports well-formed end tags, so each end matches the start element
            // pushed for it.
            open.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Only the local name is used, so the w: prefix and its namespace play no part.
        const QString name = xml.name().toString();
        if (!open.empty()) {
            const auto parent = schemaOrder().find(open.back().name);
            // Children of parents the map does not know are not checked, but they are still pushed
            // so that their own end tags pop correctly.
            if (parent != schemaOrder().end()) {
                const auto place = parent->second.find(name);
                if (place == parent->second.end())
                    faults.push_back(name.toStdString() + " is no child of " + open.back().name.toStdString());
                else if (place->second < open.back().place)
                    faults.push_back(name.toStdString() + " after a later child of " + open.back().name.toStdString());
                else
                    open.back().place = place->second;
            }
        }
        // A new element starts at place 0, so any known first child is accepted.
        open.push_back({name});
    }
    // Malformed XML adds the parser's message, so an expected empty list also rules out a part
    // that does not parse.
    if (xml.hasError())
        faults.push_back(xml.errorString().toStdString());
    return faults;
}

TEST(DocumentTest, PackageWritesEveryElementInTheSchemasOrder)
{
    // DocxPackage returns the package bytes without writing a file.
    const std::string package = DocxPackage(sampleBody());
    const std::string part = packagePart(package, "word/document.xml");
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(outOfSchemaOrder(part), std::vector<std::string>{});
    // The check itself sees a layout before the borders.
    EXPECT_EQ(outOfSchemaOrder("<w:tblPr xmlns:w=\"x\"><w:tblLayout/><w:tblBorders/></w:tblPr>"),
              std::vector<std::string>{"tblBorders after a later child of tblPr"});
}

// A template as an office suite writes one: a heading of a style of its own
// on a landscape A5 page with wide margins.
constexpr const char* kStyledTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="ReportHeading" style:display-name="Report Heading" style:family="paragraph">
   <style:text-properties fo:font-size="20pt" fo:font-weight="bold"/>
  </style:style>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="pm1">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="14.8cm" style:print-orientation="landscape"
    fo:margin-top="2.5cm" fo:margin-bottom="2.5cm" fo:margin-left="3cm" fo:margin-right="3cm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
 <office:body><office:text><text:p text:style-name="ReportHeading">Finish Specification Report</text:p></office:text></office:body>
</office:document>
)";

// The "Page size" line pdfinfo gives for a PDF file.
std::string pageSize(const std::string& pdf)
{
    // Runs pdfinfo for up to 30 seconds. If no output line starts with "Page size:", including
    // when the program cannot start, the result is empty.
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    info.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith("Page size:"))
            return line.toStdString();
    return {};
}

TEST(DocumentTest, DocumentFromAnOfficeTemplateKeepsItsStylesAndPageSetup)
{
    if (OfficeProgram().empty())
        GTEST_SKIP() << "libreoffice is not installed here (package libreoffice-writer-nogui); CI installs it";
    TempFolder folder;
    // The office suite turns the flat document into a .docx. The result is empty if it made
    // nothing.
    const auto made = ConvertWithOffice(folder.write("template.fodt", kStyledTemplate).string(), "docx:MS Word 2007 XML", folder);
    ASSERT_TRUE(made) << "the office suite made no template";
    const std::string& templatePath = *made;

    const auto document = Document::FromTemplate(templatePath, "Document1");
    const auto table = document->AddTable(1, 4);
    table->Cell(1, 1) = "Pt1";
    table->Cell(1, 4) = "North wall";
    const std::string saved = folder.file("report.docx");
    document->SaveAs(saved);

    const std::string templateBytes = readText(templatePath), savedBytes = readText(saved);
    // The saved package must carry the template's styles part byte for byte.
    EXPECT_EQ(packagePart(savedBytes, "word/styles.xml"), packagePart(templateBytes, "word/styles.xml"));
    const std::string part = packagePart(savedBytes, "word/document.xml");
    // The heading keeps its reference to the template's own style, and the page keeps the
    // landscape orientation.
    EXPECT_NE(part.find(R"(<w:pStyle w:val="ReportHeading"/>)"), std::string::npos) << part;
    EXPECT_NE(part.find(R"(w:orient="landscape")"), std::string::npos) << part;
    EXPECT_EQ(outOfSchemaOrder(part), std::vector<std::string>{});
    // The content types part must still declare the main document part.
    EXPECT_NE(packagePart(savedBytes, "[Content_Types].xml").find("document.main+xml"), std::string::npos);

    // The office suite lays the report out on the template's page.
    const TempFolder templateOnly;
    const auto templatePdf = ConvertWithOffice(templatePath, "pdf", templateOnly);
    const auto savedPdf = ConvertWithOffice(saved, "pdf", folder);
    ASSERT_TRUE(templatePdf);
    ASSERT_TRUE(savedPdf);
    // Both PDFs must report the same page size. 21 cm is about 595 points, and pdfinfo gives that
    // width first for a landscape page.
    EXPECT_EQ(pageSize(*savedPdf), pageSize(*templatePdf));
    EXPECT_NE(pageSize(*savedPdf).find("595"), std::string::npos) << "landscape A5: " << pageSize(*savedPdf);
    const std::string text = PdfText(*savedPdf, folder);
    for (const char* expected : {"Finish Specification Report", "Pt1", "North wall"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from:\n" << text;
}

// A table of one row whose second cell holds the lines "line 1" to "line N".
std::vector<Block> oneRowOfLines(int lines)
{
    auto table = std::make_shared<Table>(1, 2);
    table->Cell(1, 1) = "Pt1";
    for (int line = 1; line <= lines; ++line)
        table->Cell(1, 2) += "line " + std::to_string(line) + "\n";
    return {table};
}

// A row as high as the page: the office suite shows it on that page, and the
// paragraph that must end the body after the table makes no blank page of its
// own. The page's room is measured with a row too high for one page, which the
// office suite breaks at the page's end.
TEST(DocumentTest, ATableThatFillsItsLastPageMakesNoPageAfterIt)
{
    if (OfficeProgram().empty())
        GTEST_SKIP() << "libreoffice is not installed here (package libreoffice-writer-nogui); CI installs it";
    TempFolder folder;
    const std::string tooHigh = folder.file("too-high.docx");
    // 300 lines are more than one page holds, so the office suite must break the row; 296 checks
    // that it did.
    WriteDocx(oneRowOfLines(300), tooHigh);
    const auto tooHighPdf = ConvertWithOffice(tooHigh, "pdf", folder);
    ASSERT_TRUE(tooHighPdf);
    const std::vector<std::string> brokenRow = PdfPages(PdfText(*tooHighPdf, folder));
    ASSERT_GT(brokenRow.size(), 1u);
    int room = 0;
    while (brokenRow[0].find("line " + std::to_string(room + 1) + "\n") != std::string::npos)
        ++room;
    // More than 10 lines ensures the measure came from a real page rather than a failed
    // extraction.
    ASSERT_GT(room, 10) << brokenRow[0];

    const std::string filling = folder.file("filling.docx");
    // A row of exactly the measured number of lines fills the first page to its end.
    WriteDocx(oneRowOfLines(room), filling);
    const auto fillingPdf = ConvertWithOffice(filling, "pdf", folder);
    ASSERT_TRUE(fillingPdf);
    const std::vector<std::string> pages = PdfPages(PdfText(*fillingPdf, folder));
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages[0].find("line " + std::to_string(room) + "\n"), std::string::npos) << pages[0];
    // A second page here would come from the paragraph after the table.
    EXPECT_EQ(pages.size(), 1u) << "a page after the table's last";
}

} // namespace
