// The dataset table producer: a dataset's rows as an HTML table between a
// header and a footer.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TClientDataSet;

enum class THTMLAlign { haDefault, haLeft, haRight, haCenter };
enum class THTMLVAlign { haVDefault, haTop, haMiddle, haBottom };

// The attributes of the <TABLE> element; empty or negative ones are left out.
struct THTMLTableAttributes {
    std::string BgColor;
    int Border = -1;
    int CellSpacing = -1;
    int CellPadding = -1;
    std::string Width;
};

// A column of the table: the field it shows and its title (the field name when empty).
struct THTMLTableColumn {
    std::string FieldName;
    std::string Title;
};

class TDataSetTableProducer {
public:
    // Row 0 is the title row, rows 1.. the dataset's rows; cellData holds the
    // cell's HTML (the field's text, escaped) and may be replaced by any HTML.
    using FormatCellEvent = std::function<void(int cellRow, int cellColumn, std::string& bgColor, THTMLAlign& align,
                                               THTMLVAlign& vAlign, std::string& customAttrs, std::string& cellData)>;

    TClientDataSet* DataSet = nullptr;
    std::vector<std::string> Header; // lines of HTML before the table
    std::vector<std::string> Footer; // lines of HTML after it
    THTMLTableAttributes TableAttributes;
    std::vector<THTMLTableColumn> Columns;
    // The most rows the table holds, from the dataset's current row on.
    int MaxRows = 20;
    FormatCellEvent OnFormatCell;

    // The header, the table and the footer; the dataset is left after the last row produced.
    std::string Content();
    // The dataset rows that the last Content left out for MaxRows.
    bool Truncated() const { return truncated_; }

private:
    bool truncated_ = false;
};
