/*
 * Holds a document as a list of blocks, paragraphs and tables, with an insertion point where new
 * text and tables go, and tracks whether it has changed since its last save. Tables keep their
 * cells row by row, and rows and columns are addressed from 1.
 */
#include "word/Document.h"

#include "word/Docx.h"

#include <filesystem>
#include <utility>

namespace word {

Table::Table(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)),
      widths_(static_cast<std::size_t>(columns), kDefaultColumnWidth)
{
}

// Checks a 1-based position and turns it into the row-major offset: with 3 columns, row 2 column 3
// is 1 × 3 + 2 = 5.
std::size_t Table::index(int row, int column) const
{
    if (row < 1 || row > rows_ || column < 1 || column > columns_)
        throw Error("The requested member of the collection does not exist.");
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column - 1);
}

const std::string& Table::Cell(int row, int column) const { return cells_[index(row, column)]; }
std::string& Table::Cell(int row, int column) { return cells_[index(row, column)]; }

float Table::ColumnWidth(int column) const
{
    // Called only to check the column against the table's bounds; it needs the table to have at
    // least one row.
    index(1, column);
    return widths_[static_cast<std::size_t>(column - 1)];
}

void Table::SetColumnWidth(int column, float points)
{
    index(1, column);
    // Written negated so that NaN fails as well; 1584 pt is allowed, 0 is not.
    if (!(points > 0.0f && points <= 1584.0f))
        throw Error("The measurement must be between 0 and 1584 pt.");
    widths_[static_cast<std::size_t>(column - 1)] = points;
}

Document::Document(std::string name) : name_(std::move(name)) {}

std::shared_ptr<Document> Document::FromTemplate(const std::string& templatePath, std::string name)
{
    auto document = std::make_shared<Document>(std::move(name));
    DocxFile file = ReadDocx(templatePath);
    document->body_ = std::move(file.body);
    document->formatting_ = std::move(file.formatting);
    // New text and tables go after the template's last block.
    document->insertion_ = document->body_.size();
    return document;
}

void Document::SetBody(std::vector<Block> body)
{
    body_ = std::move(body);
    insertion_ = body_.size();
    saved_ = false;
}

void Document::InsertText(const std::string& text)
{
    for (std::string& paragraph : SplitParagraphs(text))
        body_.insert(body_.begin() + static_cast<std::ptrdiff_t>(insertion_++), Paragraph{std::move(paragraph)});
    saved_ = false;
}

std::shared_ptr<Table> Document::AddTable(int rows, int columns)
{
    if (rows < 1 || rows > 32767 || columns < 1 || columns > 63)
        throw Error("The number must be between 1 and 32767 rows and 1 and 63 columns.");
    auto table = std::make_shared<Table>(rows, columns);
    body_.insert(body_.begin() + static_cast<std::ptrdiff_t>(insertion_++), table);
    saved_ = false;
    return table;
}

void Document::SaveAs(const std::string& path)
{
    // If writing throws, the path, name and saved flag stay as they were.
    WriteDocx(body_, path, formatting_);
    path_ = path;
    // The document takes the file's name: saving to "/tmp/report.docx" names it "report.docx".
    name_ = std::filesystem::path(path).filename().string();
    saved_ = true;
}

std::vector<std::string> SplitParagraphs(const std::string& text)
{
    std::vector<std::string> paragraphs(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // CR, LF and CR LF each end one paragraph: "a\r\nb\n" gives "a", "b" and a trailing empty
        // one, and empty text gives a single empty paragraph.
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += c;
        }
    }
    return paragraphs;
}

} // namespace word
