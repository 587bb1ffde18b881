// The document model of the word-processor stand-in: a body of paragraphs
// and tables, an insertion point, and the file it was last saved to.
// Texts are UTF-8; a line feed or carriage return inside a text starts a new
// paragraph, as the word processor's paragraph mark does.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace word {

// A request the word processor refuses; the message says why.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A table of rows and columns of texts (row and column numbers from 1) with
// a width per column in points.
class Table {
public:
    Table(int rows, int columns);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    const std::string& Cell(int row, int column) const;
    std::string& Cell(int row, int column);
    float ColumnWidth(int column) const;
    void SetColumnWidth(int column, float points);

    // The width of a column the document has not set.
    static constexpr float kDefaultColumnWidth = 108.0f;

private:
    std::size_t index(int row, int column) const;
    int rows_;
    int columns_;
    std::vector<std::string> cells_;
    std::vector<float> widths_;
};

struct Paragraph {
    std::string text;
    // The formatting a file gave it, as the file had it: its paragraph
    // properties (style, alignment) and those of its first run; empty for a
    // paragraph of the word processor's own.
    std::string properties = {};
    std::string runProperties = {};
};

// What a document keeps of the file it was made from besides its body, so
// that it is saved with that file's formatting: the package's other parts
// (styles, settings, theme, fonts, headers and footers, their
// relationships) and the body's section properties (page size, margins).
struct Formatting {
    std::vector<std::pair<std::string, std::string>> parts; // name, bytes
    std::string sectionProperties;
};

using Block = std::variant<Paragraph, std::shared_ptr<Table>>;

class Document {
public:
    // An empty document named as the word processor names new ones; once
    // saved it is named after its file ("report1.docx").
    explicit Document(std::string name);
    // A new document with the body of a template file (.docx form).
    static std::shared_ptr<Document> FromTemplate(const std::string& templatePath, std::string name);

    const std::string& Name() const { return name_; }
    const std::vector<Block>& Body() const { return body_; }
    void SetBody(std::vector<Block> body);

    // The insertion point: the place before body block Insertion(), or the end.
    std::size_t Insertion() const { return insertion_; }
    void CollapseInsertionToEnd() { insertion_ = body_.size(); }
    // Inserts the text's paragraphs at the insertion point, which moves after them.
    void InsertText(const std::string& text);
    // A new table at the insertion point; the insertion point moves after it.
    // Refused unless 1 <= rows, columns <= 63 and rows <= 32767.
    std::shared_ptr<Table> AddTable(int rows, int columns);

    bool ShowSpellingErrors = true;
    bool ShowGrammaticalErrors = true;

    // Whether the document has changes that are in no file yet.
    bool Saved() const { return saved_; }
    void MarkChanged() { saved_ = false; }
    // The file last saved to; empty until then.
    const std::string& Path() const { return path_; }
    // Writes the document whole to path (.docx form) or not at all.
    void SaveAs(const std::string& path);

private:
    std::string name_;
    std::vector<Block> body_;
    Formatting formatting_;
    std::size_t insertion_ = 0;
    bool saved_ = true;
    std::string path_;
};

// The paragraphs of a text split at line feeds and carriage returns ("\r\n"
// counts once).
std::vector<std::string> SplitParagraphs(const std::string& text);

} // namespace word
