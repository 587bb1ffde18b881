/*
 * Writes a dataset as an HTML table: optional header lines, a TABLE tag with the attributes that
 * are set, a title row from Columns, one row per record, then footer lines. OnFormatCell can
 * change each cell's colour, alignment, extra attributes and content before it is written. Content
 * advances the dataset's cursor as it reads, and truncated_ records whether it stopped at MaxRows
 * before reaching Eof.
 */
#include "vcl/DBWeb.h"

#include "vcl/DBClient.h"
#include "vcl/HTTPProd.h"

namespace {

// The default alignment maps to null, and the caller then writes no ALIGN attribute.
const char* alignText(THTMLAlign align)
{
    switch (align) {
    case THTMLAlign::haLeft: return "left";
    case THTMLAlign::haRight: return "right";
    case THTMLAlign::haCenter: return "center";
    default: return nullptr;
    }
}

const char* vAlignText(THTMLVAlign align)
{
    switch (align) {
    case THTMLVAlign::haTop: return "top";
    case THTMLVAlign::haMiddle: return "middle";
    case THTMLVAlign::haBottom: return "bottom";
    default: return nullptr;
    }
}

// An empty value writes no attribute; any other value is HTML-encoded and quoted.
void attribute(std::string& html, const char* name, const std::string& value)
{
    if (!value.empty())
        html += std::string(" ") + name + "=\"" + HTMLEncode(value) + "\"";
}

void attribute(std::string& html, const char* name, int value)
{
    // A negative number means unset and writes nothing, while 0 is still written, as in
    // BORDER="0".
    if (value >= 0)
        attribute(html, name, std::to_string(value));
}

void appendLines(std::string& html, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        html += line + "\n";
}

} // namespace

std::string TDataSetTableProducer::Content()
{
    std::string html;
    appendLines(html, Header);
    html += "<TABLE";
    attribute(html, "BGCOLOR", TableAttributes.BgColor);
    attribute(html, "BORDER", TableAttributes.Border);
    attribute(html, "CELLSPACING", TableAttributes.CellSpacing);
    attribute(html, "CELLPADDING", TableAttributes.CellPadding);
    attribute(html, "WIDTH", TableAttributes.Width);
    html += ">\n";

    // data arrives already encoded, but OnFormatCell may replace it, and the result is written as
    // given. customAttrs is inserted unchanged after a space.
    const auto cell = [&](const char* element, int row, int column, std::string data) {
        std::string bgColor, customAttrs;
        THTMLAlign align = THTMLAlign::haDefault;
        THTMLVAlign vAlign = THTMLVAlign::haVDefault;
        if (OnFormatCell)
            OnFormatCell(row, column, bgColor, align, vAlign, customAttrs, data);
        html += std::string("<") + element;
        attribute(html, "BGCOLOR", bgColor);
        if (const char* text = alignText(align))
            attribute(html, "ALIGN", text);
        if (const char* text = vAlignText(vAlign))
            attribute(html, "VALIGN", text);
        if (!customAttrs.empty())
            html += " " + customAttrs;
        html += ">" + data + "</" + element + ">";
    };

    html += "<TR>";
    for (std::size_t column = 0; column < Columns.size(); ++column) {
        const THTMLTableColumn& c = Columns[column];
        // Title cells pass row 0; data rows count from 1, so OnFormatCell can tell the two apart.
        cell("TH", 0, static_cast<int>(column), HTMLEncode(c.Title.empty() ? c.FieldName : c.Title));
    }
    html += "</TR>\n";

    truncated_ = false;
    if (DataSet && DataSet->Active()) {
        std::vector<TField*> fields;
        for (const THTMLTableColumn& c : Columns)
            fields.push_back(&DataSet->FieldByName(c.FieldName));
        int row = 0;
        // Reading starts at the current record rather than the first, and leaves the cursor after
        // the last row written, or at Eof.
        for (; !DataSet->Eof() && row < MaxRows; DataSet->Next()) {
            ++row;
            html += "<TR>";
            for (std::size_t column = 0; column < fields.size(); ++column)
                cell("TD", row, static_cast<int>(column), HTMLEncode(fields[column]->DisplayText().toStdString()));
            html += "</TR>\n";
        }
        // truncated_ is true only when MaxRows was reached while records remained.
        truncated_ = !DataSet->Eof();
    }
    html += "</TABLE>\n";
    appendLines(html, Footer);
    return html;
}
