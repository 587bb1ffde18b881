/*
 * Tests the in-memory dataset through a colour library table: states driven by Edit, Append,
 * Insert, Post, Cancel and Delete; the change log with each row's original values, and when it is
 * merged or cancelled; aggregates, filters and cloned cursors; saving and loading in a binary and
 * an XML form; a provider; and events. Most tests start from makeLibrary, which leaves three rows
 * in browse state with an empty log and the cursor on the first row. names, logText and contentsOf
 * turn rows, log and columns into plain values so results can be compared.
 */
#include "vcl/DBClient.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <functional>
#include <span>

#include "ScopedEnvironment.h"
#include "TempFolder.h"

namespace {

// A library of colours: the columns of a user's colour library.
std::vector<TFieldDef> libraryColumns()
{
    // The true members mark the fields Post requires (KRV, ColorName and Date), as the test of a
    // missing ColorName shows; the numbers are the text sizes.
    return {
        {"ColorID", TFieldType::ftInteger},
        {"ProjectID", TFieldType::ftInteger},
        {"HexValue", TFieldType::ftString, 20},
        {"KRV", TFieldType::ftString, 20, true},
        {"ColorName", TFieldType::ftString, 30, true},
        {"Date", TFieldType::ftDateTime, 0, true},
        {"LineID", TFieldType::ftInteger},
    };
}

// A fixed time for the required Date column, so the rows do not depend on the clock.
const QDateTime noon(QDate(2024, 3, 1), QTime(12, 0));

// Sets the three required fields before posting; ProjectID is set only when given and stays null
// otherwise, which the maximum aggregate test relies on.
void appendColour(TClientDataSet& data, const std::string& name, const std::string& code, std::optional<int> project = {})
{
    data.Append();
    data.FieldByName("ColorName").SetAsString(name);
    data.FieldByName("KRV").SetAsString(code);
    data.FieldByName("Date").SetAsDateTime(noon);
    if (project)
        data.FieldByName("ProjectID").SetAsInteger(*project);
    data.Post();
}

// A library with three unlogged rows: Red, Green, Blue.
void makeLibrary(TClientDataSet& data)
{
    data.FieldDefs = libraryColumns();
    data.CreateDataSet();
    appendColour(data, "Red", "AAAA-AAAA-AAAA");
    appendColour(data, "Green", "BBBB-BBBB-BBBB");
    appendColour(data, "Blue", "CCCC-CCCC-CCCC");
    // Merging makes the three rows an unlogged starting point, so each test's log holds only its
    // own changes, and First puts the cursor on Red.
    data.MergeChangeLog();
    data.First();
}

std::vector<std::string> names(TClientDataSet& data)
{
    std::vector<std::string> result;
    // The bookmark lets the walk restore the caller's row; if that row was deleted meanwhile, the
    // cursor stays where the walk ended, at the end.
    const auto bookmark = data.GetBookmark();
    for (data.First(); !data.Eof(); data.Next())
        result.push_back(data.FieldByName("ColorName").AsString());
    if (data.BookmarkValid(bookmark))
        data.GotoBookmark(bookmark);
    return result;
}

// One logged change as text: kind, then old→new of the fields that the delta names.
std::vector<std::string> logText(const TClientDataSet& data)
{
    std::vector<std::string> result;
    for (const TDeltaRecord& record : data.Delta().Records) {
        const char* kinds[] = {"modify", "insert", "delete"};
        // kinds is indexed by the update kind's integer value, which must be 0 for modify, 1 for
        // insert and 2 for delete. An absent new value means the field was not changed and prints
        // as '-'; an insert's old value is null and prints empty.
        std::string text = kinds[static_cast<int>(record.UpdateKind())];
        for (const char* field : {"ColorName", "KRV"}) {
            const auto newValue = record.NewValue(field);
            text += std::string(" ") + field + "=" + record.OldValue(field).toString().toStdString() + ">" +
                    (newValue ? newValue->toString().toStdString() : "-");
        }
        result.push_back(text);
    }
    return result;
}

} // namespace

TEST(ClientDataSet, StatesFollowTheOperations)
{
    TClientDataSet data;
    // A dataset that was never opened is inactive, and Append on it throws.
    EXPECT_EQ(data.State(), TDataSetState::dsInactive);
    EXPECT_THROW(data.Append(), EDatabaseError);
    makeLibrary(data);
    struct Case {
        const char* what;
        std::function<void(TClientDataSet&)> operation;
        TDataSetState state;
        int records;
    };
    // Each case runs on a fresh library, so cases cannot affect each other. records counts the
    // posted rows: an insert still open is not counted, Delete during an insert only cancels it,
    // and Next during an edit posts the edit first.
    const Case cases[] = {
        {"Edit", [](TClientDataSet& d) { d.Edit(); }, TDataSetState::dsEdit, 3},
        {"Append", [](TClientDataSet& d) { d.Append(); }, TDataSetState::dsInsert, 3},
        {"Insert then Cancel", [](TClientDataSet& d) { d.Insert(); d.Cancel(); }, TDataSetState::dsBrowse, 3},
        {"Edit then Post", [](TClientDataSet& d) { d.Edit(); d.Post(); }, TDataSetState::dsBrowse, 3},
        {"Delete", [](TClientDataSet& d) { d.Delete(); }, TDataSetState::dsBrowse, 2},
        {"Delete while inserting cancels", [](TClientDataSet& d) { d.Append(); d.Delete(); }, TDataSetState::dsBrowse, 3},
        {"moving posts", [](TClientDataSet& d) { d.Edit(); d.FieldByName("KRV").SetAsString("DDDD-DDDD-DDDD"); d.Next(); },
         TDataSetState::dsBrowse, 3},
    };
    for (const Case& c : cases) {
        TClientDataSet copy;
        makeLibrary(copy);
        c.operation(copy);
        EXPECT_EQ(copy.State(), c.state) << c.what;
        EXPECT_EQ(copy.RecordCount(), c.records) << c.what;
    }
    // data is browsing, so setting a field throws; an unknown field name throws, and names are
    // matched without regard to case, returning the very field at index 3.
    EXPECT_THROW(data.FieldByName("KRV").SetAsString("x"), EDatabaseError) << "not editing";
    EXPECT_THROW(data.FieldByName("Nothing"), EDatabaseError);
    EXPECT_EQ(&data.FieldByName("krv"), &data.Fields(3)) << "names ignore case";
}

TEST(ClientDataSet, PostRefusesAMissingRequiredFieldAndStaysInEdit)
{
    TClientDataSet data;
    makeLibrary(data);
    data.Append();
    data.FieldByName("KRV").SetAsString("DDDD-DDDD-DDDD");
    data.FieldByName("Date").SetAsDateTime(noon);
    // Post checks the required fields, throws with the field's name, and leaves the row in insert
    // state so it can be completed.
    try {
        data.Post();
        FAIL() << "posted without a name";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Field 'ColorName' must have a value");
    }
    EXPECT_EQ(data.State(), TDataSetState::dsInsert);
    // An empty string is stored as null, so it does not satisfy the requirement.
    data.FieldByName("ColorName").SetAsString("");
    EXPECT_TRUE(data.FieldByName("ColorName").IsNull()) << "an empty text is null";
    EXPECT_THROW(data.Post(), EDatabaseError);
    data.FieldByName("ColorName").SetAsString("Violet");
    data.Post();
    EXPECT_EQ(data.RecordCount(), 4);
    // The appended row is posted at the end as record 4 of 4, and the cursor stays on it.
    EXPECT_EQ(data.RecNo(), 4);
}

TEST(ClientDataSet, TheLogHoldsWhatChangedWithTheOriginalValues)
{
    struct Case {
        const char* what;
        std::function<void(TClientDataSet&)> operation;
        std::vector<std::string> log;
    };
    const auto rename = [](TClientDataSet& d, const char* name) {
        d.Edit();
        d.FieldByName("ColorName").SetAsString(name);
        d.Post();
    };
    // Each case compares the log as text. An edit that ends with the original values logs nothing,
    // repeated edits keep the first original, and an insert stays one insert carrying its latest
    // values. Deleting an insert removes it from the log, a deletion logs the values from before
    // any edit, and entries keep the order of the changes.
    const Case cases[] = {
        {"Edit then Post without a change", [](TClientDataSet& d) { d.Edit(); d.Post(); }, {}},
        {"a field set to its own value", [](TClientDataSet& d) { d.Edit(); d.FieldByName("KRV").SetAsString("AAAA-AAAA-AAAA"); d.Post(); }, {}},
        {"a rename", [&](TClientDataSet& d) { rename(d, "Scarlet"); }, {"modify ColorName=Red>Scarlet KRV=AAAA-AAAA-AAAA>-"}},
        {"two renames keep the first original", [&](TClientDataSet& d) { rename(d, "Scarlet"); rename(d, "Crimson"); },
         {"modify ColorName=Red>Crimson KRV=AAAA-AAAA-AAAA>-"}},
        {"renamed back", [&](TClientDataSet& d) { rename(d, "Scarlet"); rename(d, "Red"); }, {}},
        {"an insert", [](TClientDataSet& d) { appendColour(d, "Violet", "DDDD-DDDD-DDDD"); },
         {"insert ColorName=>Violet KRV=>DDDD-DDDD-DDDD"}},
        {"an insert then a change of it", [&](TClientDataSet& d) { appendColour(d, "Violet", "DDDD-DDDD-DDDD"); rename(d, "Mauve"); },
         {"insert ColorName=>Mauve KRV=>DDDD-DDDD-DDDD"}},
        {"an insert then its deletion", [](TClientDataSet& d) { appendColour(d, "Violet", "DDDD-DDDD-DDDD"); d.Delete(); }, {}},
        {"a deletion of a renamed row logs its original values", [&](TClientDataSet& d) { rename(d, "Scarlet"); d.Delete(); },
         {"delete ColorName=Red>- KRV=AAAA-AAAA-AAAA>-"}},
        {"changes in the order they were made",
         [&](TClientDataSet& d) { d.Last(); rename(d, "Navy"); d.First(); d.Delete(); },
         {"modify ColorName=Blue>Navy KRV=CCCC-CCCC-CCCC>-", "delete ColorName=Red>- KRV=AAAA-AAAA-AAAA>-"}},
    };
    for (const Case& c : cases) {
        TClientDataSet data;
        makeLibrary(data);
        c.operation(data);
        EXPECT_EQ(logText(data), c.log) << c.what;
        // ChangeCount gives one entry per changed row, so it equals the number of log lines.
        EXPECT_EQ(data.ChangeCount(), static_cast<int>(c.log.size())) << c.what;
    }
}

TEST(ClientDataSet, CancelUpdatesRestoresAndMergeForgets)
{
    TClientDataSet data;
    makeLibrary(data);
    data.Edit();
    data.FieldByName("ColorName").SetAsString("Scarlet");
    data.Post();
    data.Next();
    data.Delete();
    appendColour(data, "Violet", "DDDD-DDDD-DDDD");
    // CancelUpdates undoes the edit, the deletion and the insert together, and the original order
    // comes back.
    data.CancelUpdates();
    EXPECT_EQ(names(data), (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(data.ChangeCount(), 0);
}

TEST(ClientDataSet, TheMaximumAggregateIsNullWithoutValues)
{
    TClientDataSet data;
    makeLibrary(data);
    // The aggregate starts null because ProjectID is null in all three library rows.
    TAggregate& maximum = data.AddAggregate("MaxProject", "Max(ProjectID)");
    EXPECT_TRUE(maximum.Value().isNull());
    appendColour(data, "Violet", "DDDD-DDDD-DDDD", 4);
    appendColour(data, "Mauve", "EEEE-EEEE-EEEE", 7);
    appendColour(data, "Lilac", "FFFF-FFFF-FFFF", 5);
    EXPECT_EQ(maximum.Value().toInt(), 7);
    // Record 5 is Mauve, which holds the maximum 7; after its deletion the value becomes 5 without
    // being asked for again.
    data.SetRecNo(5);
    data.Delete();
    EXPECT_EQ(maximum.Value().toInt(), 5) << "kept current";
    // Count(*) counts the five rows left, and an aggregate function it does not know, such as
    // Median, throws.
    EXPECT_EQ(data.AddAggregate("Rows", "Count(*)").Value().toInt(), 5);
    EXPECT_THROW(data.AddAggregate("Bad", "Median(ProjectID)"), EDatabaseError);
}

TEST(ClientDataSet, FiltersShowTheMatchingRows)
{
    TClientDataSet data;
    data.FieldDefs = {{"CategoryID", TFieldType::ftInteger}, {"Name", TFieldType::ftString, 20}};
    data.CreateDataSet();
    // The rows are categories 1, 2, 1 and 3, named a, b, c and it's.
    for (const auto& [category, name] : std::vector<std::pair<int, const char*>>{{1, "a"}, {2, "b"}, {1, "c"}, {3, "it's"}}) {
        data.Append();
        data.FieldByName("CategoryID").SetAsInteger(category);
        data.FieldByName("Name").SetAsString(name);
        data.Post();
    }
    // Category 1 matches a and c, not 1 matches b and it's, and 2 or more matches b and it's. A
    // doubled quote stands for one quote inside a literal, and field names ignore case.
    const std::pair<const char*, int> cases[] = {
        {"CategoryID = 1", 2}, {"CategoryID = -1", 0}, {"CategoryID <> 1", 2}, {"CategoryID >= 2", 2},
        {"Name = 'b'", 1},     {"Name = 'it''s'", 1},  {"categoryid<3", 3},
    };
    data.SetFiltered(true);
    for (const auto& [filter, rows] : cases) {
        data.SetFilter(filter);
        EXPECT_EQ(data.RecordCount(), rows) << filter;
    }
    // A filter with an or clause and a filter naming an unknown field are both refused, and the
    // previous filter stays in force.
    EXPECT_THROW(data.SetFilter("CategoryID = 1 or 1 = 1"), EDatabaseError);
    EXPECT_THROW(data.SetFilter("Missing = 1"), EDatabaseError);
    EXPECT_EQ(data.Filter(), "categoryid<3") << "a refused filter leaves the previous one";
    data.SetFiltered(false);
    // With filtering off all four rows show again, although a filter text is still set.
    EXPECT_EQ(data.RecordCount(), 4);
}

TEST(ClientDataSet, AClonedCursorSharesRowsAndLog)
{
    TClientDataSet data;
    makeLibrary(data);
    TClientDataSet clone;
    // A dataset that was never opened cannot be a source for CloneCursor.
    EXPECT_THROW(clone.CloneCursor(*new TClientDataSet(&clone)), EDatabaseError) << "the source must be open";
    // After cloning, both cursors work on the same rows and the same log, each with its own
    // current row.
    clone.CloneCursor(data);
    clone.Last();
    clone.Edit();
    clone.FieldByName("ColorName").SetAsString("Navy");
    clone.Post();
    EXPECT_EQ(names(data), (std::vector<std::string>{"Red", "Green", "Navy"}));
    EXPECT_EQ(data.ChangeCount(), 1);
    EXPECT_EQ(data.RecNo(), 1) << "each cursor keeps its own position";
    data.Delete();
    // The deletion through data shows in clone: two rows remain and clone still sits on Navy.
    EXPECT_EQ(clone.RecordCount(), 2);
    EXPECT_EQ(clone.FieldByName("ColorName").AsString(), "Navy");
    // Merging through either cursor empties the log they share.
    clone.MergeChangeLog();
    EXPECT_EQ(data.ChangeCount(), 0);
}

TEST(ClientDataSet, PersistentFieldsComeFirstAndTheOtherColumnsStayHidden)
{
    TempFolder folder;
    const std::string file = folder.file("library.xml");
    {
        TClientDataSet data;
        makeLibrary(data);
        data.Edit();
        data.FieldByName("LineID").SetAsInteger(9);
        data.Post();
        data.SaveToFile(file);
    }
    TClientDataSet data;
    // Fields added before loading come first, in the order they were added, and keep their own
    // sizes; the file's other columns follow and are hidden.
    data.AddField("ColorName", TFieldType::ftString, 30, true);
    data.AddField("KRV", TFieldType::ftString, 20, true);
    data.AddField("HexValue", TFieldType::ftString, 8);
    data.LoadFromFile(file);
    ASSERT_EQ(data.FieldCount(), 7);
    EXPECT_EQ(data.Fields(0).FieldName(), "ColorName");
    EXPECT_EQ(data.Fields(2).FieldName(), "HexValue");
    EXPECT_TRUE(data.Fields(2).Visible);
    EXPECT_FALSE(data.FieldByName("LineID").Visible);
    // A hidden field still holds the value saved in the file.
    EXPECT_EQ(data.FieldByName("LineID").AsInteger(), 9);
    data.Edit();
    // HexValue was added with size 8, smaller than the file's 20, and the size added before
    // loading is the one used.
    data.FieldByName("HexValue").SetAsString("0123456789");
    EXPECT_EQ(data.FieldByName("HexValue").AsString(), "01234567") << "cut to the field's size";
    data.Post();

    TClientDataSet mismatched;
    mismatched.AddField("KRV", TFieldType::ftInteger);
    // A field whose type differs from the file's column makes the load throw and leaves the
    // dataset closed.
    EXPECT_THROW(mismatched.LoadFromFile(file), EDatabaseError);
    EXPECT_FALSE(mismatched.Active());
}

TEST(ClientDataSet, ReadOnlyDatasetsRefuseChanges)
{
    TempFolder folder;
    const std::string file = folder.file("colors.clb");
    {
        TClientDataSet data;
        makeLibrary(data);
        data.SaveToFile(file);
    }
    TClientDataSet data;
    // Read-only is set before opening; once the dataset is open it cannot be turned off.
    data.SetReadOnly(true);
    data.LoadFromFile(file);
    EXPECT_THROW(data.Edit(), EDatabaseError);
    EXPECT_THROW(data.Append(), EDatabaseError);
    EXPECT_THROW(data.Delete(), EDatabaseError);
    EXPECT_THROW(data.SetReadOnly(false), EDatabaseError) << "only while closed";
}

// Everything a dataset holds, as comparable values: columns, shown rows, log.
struct Contents {
    std::vector<TFieldDef> columns;
    std::vector<std::vector<QVariant>> rows;
    std::vector<std::vector<QVariant>> log; // kind, then old and new value of each column

    bool operator==(const Contents&) const = default;
};

Contents contentsOf(TClientDataSet& data)
{
    // Rows are walked from First, so contentsOf moves the cursor. Each log entry holds the kind,
    // then the old and new value of every column, with a marker string where the entry leaves a
    // column unchanged.
    Contents contents{data.FieldDefs, {}, {}};
    for (data.First(); !data.Eof(); data.Next()) {
        contents.rows.emplace_back();
        for (int i = 0; i < data.FieldCount(); ++i)
            contents.rows.back().push_back(data.Fields(i).Value());
    }
    for (const TDeltaRecord& record : data.Delta().Records) {
        std::vector<QVariant> entry{static_cast<int>(record.UpdateKind())};
        for (const TFieldDef& column : contents.columns) {
            entry.push_back(record.OldValue(column.Name));
            const auto newValue = record.NewValue(column.Name);
            entry.push_back(newValue ? *newValue : QVariant(QStringLiteral("(unchanged)")));
        }
        contents.log.push_back(std::move(entry));
    }
    return contents;
}

TEST(ClientDataSet, BothFileFormsKeepEveryKindOfValueAndTheLog)
{
    TempFolder folder;
    // One column for each value type, with an auto-incremented Id; the column named RowState has
    // the same name as the XML form's own row attribute, so saving must keep the two apart.
    const std::vector<TFieldDef> columns = {
        {"Id", TFieldType::ftAutoInc, 0, false, true, true},
        {"Count", TFieldType::ftInteger},
        {"Name", TFieldType::ftString, 30, true},
        {"Wide Name", TFieldType::ftWideString, 40},
        {"When", TFieldType::ftDateTime},
        {"Flag", TFieldType::ftBoolean},
        {"Picture", TFieldType::ftBlob},
        {"RowState", TFieldType::ftInteger},
    };
    TClientDataSet data;
    data.FieldDefs = columns;
    data.CreateDataSet();
    data.Append();
    // The smallest 32-bit integer is written as -2147483647 - 1 because 2147483648 alone does not
    // fit in int.
    data.FieldByName("Count").SetAsInteger(-2147483647 - 1);
    // Quotes, angle brackets, an ampersand, newline, tab and carriage return must all survive the
    // XML form's escaping.
    data.FieldByName("Name").SetAsString("a \"<b>\" & 'c'\nline\ttab\r");
    data.FieldByName("Wide Name").SetAsString("Grüne Wiese – 緑");
    data.FieldByName("When").SetAsDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 765)));
    data.FieldByName("Flag").SetAsBoolean(false);
    // Seven bytes given by length, so the zero byte does not end the array.
    data.FieldByName("Picture").SetValue(QByteArray("\x00\x01\xFF<&>\"", 7));
    data.FieldByName("RowState").SetAsInteger(3);
    data.Post();
    // Two rows with only a name: the first keeps its other fields null, and the second is deleted
    // below.
    for (const char* name : {"nulls", "deleted"}) {
        data.Append();
        data.FieldByName("Name").SetAsString(name);
        data.Post();
    }
    // After this merge the log holds only the edit, the deletion and the insert made next, in that
    // order.
    data.MergeChangeLog();
    data.First();
    data.Edit();
    data.FieldByName("Count").SetAsInteger(7);
    data.Post();
    data.Last();
    data.Delete();
    data.Append();
    data.FieldByName("Name").SetAsString("inserted");
    data.FieldByName("Flag").SetAsBoolean(true);
    data.Post();
    const Contents expected = contentsOf(data);
    ASSERT_EQ(expected.log.size(), 3u);
    EXPECT_EQ(expected.rows[0][0].toInt(), 1) << "numbered by the dataset";
    // The dataset numbers Id 1, 2 and 3 for the first rows; row 3 is deleted and the insert gets
    // 4, so numbers are not reused.
    EXPECT_EQ(expected.rows[2][0].toInt(), 4);

    // The form follows the extension without regard to case: .xml gives XML, and any other
    // extension, or none, gives the binary form that starts with TCDS.
    const std::pair<const char*, const char*> files[] = {{"all.xml", "<?xml"}, {"ALL.XmL", "<?xml"}, {"all.cds", "TCDS"}, {"all", "TCDS"}};
    for (const auto& [name, start] : files) {
        const std::string file = folder.file(name);
        data.SaveToFile(file);
        EXPECT_TRUE(readText(file).starts_with(start)) << name;
        TClientDataSet loaded;
        loaded.LoadFromFile(file);
        EXPECT_EQ(contentsOf(loaded), expected) << name;
    }
    // An explicitly given form wins over the extension, and loading reads the form from the file's
    // content, not its name.
    data.SaveToFile(folder.file("forced.cds"), TDataPacketFormat::dfXML);
    EXPECT_TRUE(readText(folder.file("forced.cds")).starts_with("<?xml")) << "a form given explicitly";
    TClientDataSet loaded;
    loaded.LoadFromFile(folder.file("forced.cds"));
    EXPECT_EQ(contentsOf(loaded), expected) << "the form is read from the content";
}

TEST(ClientDataSet, TheXmlFormRefusesTextsItCannotKeep)
{
    TempFolder folder;
    TClientDataSet data;
    makeLibrary(data);
    data.Edit();
    data.FieldByName("ColorName").SetAsString(std::string("bell\x07", 5));
    data.Post();
    // The file already holds text, to show that a failed save leaves it as it was.
    const std::string file = folder.write("library.xml", "earlier").string();
    // A BEL control character cannot appear in XML 1.0, so the XML save throws, while the binary
    // form keeps it.
    EXPECT_THROW(data.SaveToFile(file), EDatabaseError);
    EXPECT_EQ(readText(file), "earlier");
    data.SaveToFile(folder.file("library.cds"));
    TClientDataSet loaded;
    loaded.LoadFromFile(folder.file("library.cds"));
    EXPECT_EQ(loaded.FieldByName("ColorName").AsString(), std::string("bell\x07", 5));
}

TEST(ClientDataSet, DamagedAndForeignFilesAreRefusedWithTheirName)
{
    TempFolder folder;
    TClientDataSet source;
    makeLibrary(source);
    source.SaveToFile(folder.file("good.cds"));
    source.SaveToFile(folder.file("good.xml"));
    const std::string binary = readText(folder.file("good.cds"));
    const std::string xml = readText(folder.file("good.xml"));
    std::string flipped = binary;
    // One bit flipped in the middle of the binary file must be detected on load.
    flipped[binary.size() / 2] ^= 0x10;
    std::string badDate = xml;
    // The compact date stamp is replaced by a dashed form of the same length, which the loader
    // must refuse.
    badDate.replace(badDate.find("20240301T"), 9, "2024-03-1");

    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"foreign", "GIF89a\x01\x02"},
        {"cut short", binary.substr(0, binary.size() - 9)},
        {"one byte changed", flipped},
        {"XML cut short", xml.substr(0, xml.size() / 2)},
        {"another XML document", "<?xml version=\"1.0\"?><html><body/></html>"},
        {"no fields", "<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>"},
        {"unknown field type", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"r8\"/></FIELDS></METADATA></DATAPACKET>"},
        {"value of an unknown field", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                                      "<ROWDATA><ROW B=\"1\"/></ROWDATA></DATAPACKET>"},
        {"integer that is none", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                                 "<ROWDATA><ROW A=\"x1\"/></ROWDATA></DATAPACKET>"},
        {"bad date", badDate},
        {"modified row without current values",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW RowState=\"1\" ChangeIndex=\"1\" A=\"1\"/></ROWDATA></DATAPACKET>"},
    };
    // Each damaged file is opened through FileName: the error must name the file, the dataset must
    // stay closed, and Close must not write, so the file keeps its bytes.
    for (const auto& [what, content] : cases) {
        const std::string file = folder.write("library.xml", content).string();
        TClientDataSet data;
        data.FileName = file;
        try {
            data.Open();
            ADD_FAILURE() << what << " was read";
        } catch (const EDatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << what << ": " << error.what();
        }
        EXPECT_FALSE(data.Active()) << what;
        data.Close();
        EXPECT_EQ(readText(file), content) << what << ": the file stays as it was";
    }
    TClientDataSet missing;
    EXPECT_THROW(missing.LoadFromFile(folder.file("missing.xml")), EDatabaseError);
}

TEST(ClientDataSet, CloseSavesToTheFileNameInTheFormOfItsExtension)
{
    TempFolder folder;
    // Close saves to FileName in the form its extension picks, case ignored: .lib gives binary and
    // .XML gives XML.
    const std::pair<const char*, const char*> cases[] = {{"colors.lib", "TCDS"}, {"Colors.XML", "<?xml"}};
    for (const auto& [name, start] : cases) {
        const std::string file = folder.file(name);
        TClientDataSet data;
        makeLibrary(data);
        data.FileName = file;
        data.Append();
        data.FieldByName("ColorName").SetAsString("pending");
        // Close cancels the pending insert before it saves, so the file holds three rows.
        data.Close();
        EXPECT_TRUE(readText(file).starts_with(start)) << name;
        data.Open();
        EXPECT_EQ(data.RecordCount(), 3) << name << ": a pending insert is not saved";
    }
    TClientDataSet data;
    makeLibrary(data);
    // A folder that does not exist makes the save fail: Close throws and the dataset stays open.
    data.FileName = (folder.path() / "no such folder" / "lib.xml").string();
    EXPECT_THROW(data.Close(), EDatabaseError);
    EXPECT_TRUE(data.Active()) << "a failed save keeps the rows open";
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        leftovers.push_back(entry.path().filename().string());
    std::sort(leftovers.begin(), leftovers.end());
    // The folder must hold only the two saved files, so a save leaves no temporary file behind.
    EXPECT_EQ(leftovers, (std::vector<std::string>{"Colors.XML", "colors.lib"})) << "no temporary file left";
}

// Close writes the file only when rows or the log changed since it was read
// or saved: the file is removed after opening, and comes back only with a save.
TEST(ClientDataSet, CloseWritesOnlyWhatChanged)
{
    TempFolder folder;
    const std::string file = folder.file("library.xml");
    {
        TClientDataSet data;
        makeLibrary(data);
        data.SaveToFile(file);
    }
    using Operation = std::pair<const char*, std::function<void(TClientDataSet&)>>;
    const Operation unchanged[] = {
        {"nothing", [](TClientDataSet&) {}},
        {"an edit posted unchanged", [](TClientDataSet& data) { data.Edit(); data.Post(); }},
        {"an edit cancelled", [](TClientDataSet& data) { data.Edit(); data.FieldByName("ColorName").SetAsString("x"); data.Cancel(); }},
        {"an insert cancelled", [](TClientDataSet& data) { data.Append(); data.Cancel(); }},
        {"an empty log merged", [](TClientDataSet& data) { data.MergeChangeLog(); }},
        {"an empty log cancelled", [](TClientDataSet& data) { data.CancelUpdates(); }},
    };
    const Operation changed[] = {
        {"an edit posted", [](TClientDataSet& data) { data.Edit(); data.FieldByName("ColorName").SetAsString("x"); data.Post(); }},
        {"a row added", [](TClientDataSet& data) { appendColour(data, "Pink", "DDDD-DDDD-DDDD"); }},
        {"a row deleted", [](TClientDataSet& data) { data.Delete(); }},
    };
    // Each unchanged operation must leave UnsavedChanges false and Close must write nothing; each
    // changed one must set it and make Close write the file.
    for (const bool saves : {false, true}) {
        for (const auto& [what, operation] : saves ? std::span<const Operation>(changed) : std::span<const Operation>(unchanged)) {
            TClientDataSet data;
            data.FileName = file;
            data.Open();
            // The file is removed right after opening, so if it exists after Close, Close wrote
            // it.
            std::filesystem::remove(file);
            operation(data);
            EXPECT_EQ(data.UnsavedChanges(), saves) << what;
            data.Close();
            EXPECT_EQ(std::filesystem::exists(file), saves) << what;
            // When Close left no file, a fresh copy is written so the next case has a file to
            // open.
            if (!std::filesystem::exists(file)) {
                TClientDataSet copy;
                makeLibrary(copy);
                copy.SaveToFile(file);
            }
        }
    }
    TClientDataSet data;
    data.FileName = file;
    data.Open();
    appendColour(data, "Pink", "DDDD-DDDD-DDDD");
    data.SaveToFile(folder.file("copy.xml"));
    EXPECT_TRUE(data.UnsavedChanges()) << "a copy elsewhere leaves its own file unsaved";
    data.SaveToFile(file);
    // Saving to FileName itself clears UnsavedChanges.
    EXPECT_FALSE(data.UnsavedChanges());
    data.Close();
    TClientDataSet created;
    created.FieldDefs = libraryColumns();
    created.CreateDataSet();
    EXPECT_TRUE(created.UnsavedChanges()) << "a new dataset is in no file yet";
}

namespace {

// A provider that hands out two rows and applies changes as a database would:
// a new ColorID for each insert, an error for a name "refuse".
class ColourProvider : public TCustomProvider {
public:
    // One string parameter, null until the caller sets it.
    std::vector<TParam> GetParams() override { return {{"Email", TFieldType::ftString, QString()}}; }
    TDataPacket GetRecords(const std::vector<TParam>& params) override
    {
        // The first parameter's value is kept so the test can check what the rows were fetched
        // with.
        fetchedWith = params.empty() ? QString() : params[0].Value.toString();
        TDataPacket packet;
        packet.Fields = {{"ColorID", TFieldType::ftInteger, 0, false, false, true}, {"ColorName", TFieldType::ftString, 30}};
        packet.Rows = {{1, QStringLiteral("Red")}, {2, QStringLiteral("Green")}};
        return packet;
    }
    // Works through the delta in order. A record named refuse gets an error and is skipped; every
    // other record is noted as applied, and an insert gets the next ColorID. When the errors
    // exceed a non-negative maxErrors, the noted kinds and the ID counter are rolled back; a
    // negative maxErrors keeps every success.
    int ApplyUpdates(TDelta& delta, int maxErrors) override
    {
        int errors = 0;
        const int firstId = nextId;
        for (TDeltaRecord& record : delta.Records) {
            if (record.Value("ColorName").toString() == u"refuse") {
                record.Error = "refused";
                ++errors;
                continue;
            }
            kinds.push_back(record.UpdateKind());
            if (record.UpdateKind() == TUpdateKind::ukInsert)
                record.SetValue("ColorID", nextId++);
            record.Applied = true;
        }
        if (maxErrors >= 0 && errors > maxErrors) { // rolled back
            kinds.clear();
            nextId = firstId;
        }
        return errors;
    }

    QString fetchedWith;
    std::vector<TUpdateKind> kinds;
    int nextId = 100;
};

} // namespace

TEST(ClientDataSet, AProviderFillsTheDatasetAndAppliesItsLog)
{
    ColourProvider provider;
    TClientDataSet data;
    data.SetProvider(&provider);
    // FetchParams asks the provider for its parameters, so a value can be set before Open passes
    // them to GetRecords.
    data.FetchParams();
    ASSERT_EQ(data.Params.size(), 1u);
    data.Params[0].Value = QStringLiteral("someone@example.org");
    data.Open();
    EXPECT_EQ(provider.fetchedWith, "someone@example.org");
    EXPECT_TRUE(data.FieldByName("ColorID").InKey);
    data.Append();
    data.FieldByName("ColorName").SetAsString("Blue");
    data.Post();
    data.First();
    data.Delete();

    // With maxErrors 0 and no refusal, both changes are applied in log order, the log is emptied,
    // and the insert receives ColorID 100 from the provider.
    EXPECT_EQ(data.ApplyUpdates(0), 0);
    EXPECT_EQ(provider.kinds, (std::vector<TUpdateKind>{TUpdateKind::ukInsert, TUpdateKind::ukDelete}));
    EXPECT_EQ(data.ChangeCount(), 0);
    data.Last();
    EXPECT_EQ(data.FieldByName("ColorID").AsInteger(), 100) << "the value given back";

    data.Edit();
    data.FieldByName("ColorName").SetAsString("refuse");
    data.Post();
    data.Append();
    data.FieldByName("ColorName").SetAsString("Violet");
    data.Post();
    // The refused edit is one error, more than the 0 allowed, so nothing is merged, Violet keeps a
    // null ColorID, and the provider's counter rolls back to 101.
    EXPECT_EQ(data.ApplyUpdates(0), 1);
    EXPECT_EQ(data.ChangeCount(), 2) << "nothing merged when the provider gave up";
    data.Last();
    EXPECT_TRUE(data.FieldByName("ColorID").IsNull());
    // maxErrors -1 allows any number of errors: Violet is applied with ColorID 101, and only the
    // refused row stays logged.
    EXPECT_EQ(data.ApplyUpdates(-1), 1);
    EXPECT_EQ(data.ChangeCount(), 1) << "the failed row stays logged";
    EXPECT_EQ(data.FieldByName("ColorID").AsInteger(), 101);
}

TEST(ClientDataSet, EventsRunAtNewRecordBeforeCloseAndAfterOpen)
{
    TClientDataSet data;
    std::vector<std::string> events;
    data.OnNewRecord = [&](TClientDataSet& d) {
        events.push_back("new");
        d.FieldByName("Date").SetAsDateTime(noon);
    };
    data.BeforeClose = [&](TClientDataSet&) { events.push_back("close"); };
    data.AfterOpen = [&](TClientDataSet&) { events.push_back("open"); };
    makeLibrary(data);
    data.Close();
    // makeLibrary fires AfterOpen once when the dataset is created, then OnNewRecord for each of
    // its three appends; Close fires BeforeClose.
    EXPECT_EQ(events, (std::vector<std::string>{"open", "new", "new", "new", "close"}));
    data.OnNewRecord = [](TClientDataSet&) { throw EDatabaseError("no"); };
    data.CreateDataSet();
    // An exception from OnNewRecord cancels the new row and leaves the dataset browsing.
    EXPECT_THROW(data.Append(), EDatabaseError);
    EXPECT_EQ(data.State(), TDataSetState::dsBrowse) << "a failed new record is cancelled";
}

TEST(ClientDataSet, BookmarksAndPositions)
{
    TClientDataSet data;
    makeLibrary(data);
    EXPECT_TRUE(data.Bof());
    data.Next();
    const auto green = data.GetBookmark();
    data.Last();
    // Next past the last row sets Eof and keeps the cursor on row 3.
    data.Next();
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(data.RecNo(), 3);
    data.GotoBookmark(green);
    EXPECT_EQ(data.FieldByName("ColorName").AsString(), "Green");
    // Insert places the new row before the current row, Green.
    data.Insert();
    data.FieldByName("ColorName").SetAsString("Lime");
    data.FieldByName("KRV").SetAsString("DDDD-DDDD-DDDD");
    data.FieldByName("Date").SetAsDateTime(noon);
    data.Post();
    EXPECT_EQ(names(data), (std::vector<std::string>{"Red", "Lime", "Green", "Blue"})) << "inserted before the current row";
    data.GotoBookmark(green);
    data.Delete();
    // Deleting the bookmarked row makes its bookmark invalid, and going to it throws.
    EXPECT_FALSE(data.BookmarkValid(green));
    EXPECT_THROW(data.GotoBookmark(green), EDatabaseError);
    EXPECT_EQ(data.FieldByName("ColorName").AsString(), "Blue") << "deleting moves to the next row";
}
