/*
 * Tests three HTML producers: a page producer that replaces <#NAME ...> tags through its OnHTMLTag
 * handler, the HTMLEncode helper, and a table producer that turns a dataset's rows into an HTML
 * table of at most MaxRows rows. Each test sets properties and handlers first and then calls
 * Content(), which calls the handlers while it builds the text. The table test shows that
 * Truncated() describes the last Content() call. It also shows that the dataset must be moved back
 * with First() before a second run.
 */
#include "vcl/DBClient.h"
#include "vcl/DBWeb.h"
#include "vcl/HTTPProd.h"

#include <gtest/gtest.h>

TEST(PageProducer, ReplacesTagsThroughItsHandler)
{
    TPageProducer producer;
    // Parameters come double-quoted with a space, unquoted, or single-quoted. The trailing "<#
    // broken" has no closing bracket, so it is not a tag and is copied through as text.
    producer.HTMLDoc = "<p><#NAME></p><#IMAGE src=\"a b.jpg\" width=10 alt='x'><#UNKNOWN>|<# broken";
    std::vector<std::string> seen;
    // The handler is called for every tag, known or not. A tag whose replacement is left empty
    // disappears from the output.
    producer.OnHTMLTag = [&](TTag tag, const std::string& name, const TTagParams& params, std::string& replacement) {
        seen.push_back(name);
        if (name == "NAME")
            replacement = "Red";
        if (tag == TTag::tgImage) {
            ASSERT_EQ(params.size(), 3u);
            EXPECT_EQ(params[0], (std::pair<std::string, std::string>{"src", "a b.jpg"}));
            EXPECT_EQ(params[1].second, "10");
            EXPECT_EQ(params[2].second, "x");
            replacement = "[image]";
        }
    };
    EXPECT_EQ(producer.Content(), "<p>Red</p>[image]|<# broken") << "unknown tags are empty; an unclosed one stays";
    EXPECT_EQ(seen, (std::vector<std::string>{"NAME", "IMAGE", "UNKNOWN"}));
    // With no handler, every tag is replaced by nothing, so NAME and IMAGE vanish as UNKNOWN did.
    producer.OnHTMLTag = nullptr;
    EXPECT_EQ(producer.Content(), "<p></p>|<# broken");
}

TEST(HTMLEncode, WritesMarkupCharactersAsText)
{
    EXPECT_EQ(HTMLEncode("<b>\"Tom's\" & co</b>"), "&lt;b&gt;&quot;Tom&#39;s&quot; &amp; co&lt;/b&gt;");
}

TEST(DataSetTableProducer, WritesTitlesRowsAndFormattedCells)
{
    TClientDataSet data;
    data.FieldDefs = {{"Name", TFieldType::ftString, 30}, {"Code", TFieldType::ftString, 20}};
    data.CreateDataSet();
    for (int i = 0; i < 5; ++i) {
        data.Append();
        // The first record holds markup and quotes, to show that cell text is HTML-encoded in the
        // table.
        data.FieldByName("Name").SetAsString(i == 0 ? "<b>\"bold\"" : "n" + std::to_string(i));
        data.FieldByName("Code").SetAsString("c" + std::to_string(i));
        data.Post();
    }
    data.First();
    TDataSetTableProducer producer;
    producer.DataSet = &data;
    producer.Header = {"<H1>Head</H1>"};
    producer.Footer = {"<P>Foot</P>"};
    producer.TableAttributes = {"White", 2, 2, 2, ""};
    // Each column pairs a field with a title. An empty title falls back to the field name, as the
    // second header "Code" shows, and one field may be used by two columns.
    producer.Columns = {{"Name", "ColorName"}, {"Code", ""}, {"Code", "Color"}};
    producer.MaxRows = 3;
    std::vector<std::pair<int, int>> cells;
    // Row 0 is the title row and data rows start at 1, so the row > 0 check leaves the third title
    // cell alone.
    producer.OnFormatCell = [&](int row, int column, std::string& bgColor, THTMLAlign&, THTMLVAlign&, std::string&, std::string& cellData) {
        cells.emplace_back(row, column);
        if (row > 0 && column == 2) {
            bgColor = "#" + cellData;
            cellData.clear();
        }
    };
    const std::string html = producer.Content();
    EXPECT_EQ(html,
              "<H1>Head</H1>\n"
              "<TABLE BGCOLOR=\"White\" BORDER=\"2\" CELLSPACING=\"2\" CELLPADDING=\"2\">\n"
              "<TR><TH>ColorName</TH><TH>Code</TH><TH>Color</TH></TR>\n"
              "<TR><TD>&lt;b&gt;&quot;bold&quot;</TD><TD>c0</TD><TD BGCOLOR=\"#c0\"></TD></TR>\n"
              "<TR><TD>n1</TD><TD>c1</TD><TD BGCOLOR=\"#c1\"></TD></TR>\n"
              "<TR><TD>n2</TD><TD>c2</TD><TD BGCOLOR=\"#c2\"></TD></TR>\n"
              "</TABLE>\n"
              "<P>Foot</P>\n");
    // Four rows (titles plus the three that MaxRows allows) times three columns gives 12 calls.
    EXPECT_EQ(cells.size(), 12u);
    EXPECT_EQ(cells.front(), (std::pair<int, int>{0, 0})) << "row 0 is the titles";
    EXPECT_TRUE(producer.Truncated());
    // The limit is now above the five records and the dataset is rewound, so every record fits and
    // Truncated() turns false.
    producer.MaxRows = 256;
    data.First();
    producer.Content();
    EXPECT_FALSE(producer.Truncated());
}
