// The server side: the script splitter, the sample library and the embedded
// database the build makes from it.
#include "ColorConversion.h"
#include "EmbeddedServer.h"
#include "LibraryLoader.h"
#include "MaterialBitmaps.h"
#include "SqlScript.h"
#include "TestDatabase.h"

#include "QtApplication.h"
#include "TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>

namespace {

// One splitter case: label names the test instance, script is the input text and statements are
// the pieces expected, in order.
struct ScriptCase {
    const char* label;
    const char* script;
    std::vector<std::string> statements;
};

// Lets gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const ScriptCase& c, std::ostream* out)
{
    *out << c.label;
}

class Script : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Script, SplitsAtSemicolonsOutsideQuotesCommentsAndBodies)
{
    // As the cases expect, each piece keeps the blank or newline that followed the previous
    // semicolon, a piece that is only a comment or blanks (the ";;  " ending) is dropped, and a
    // final semicolon adds no empty piece.
    EXPECT_EQ(sampledb::SplitStatements(GetParam().script), GetParam().statements);
}

// The fourth argument names each instance after its label, so a failure reads as
// Texts/Script.DollarBodies and not by index.
INSTANTIATE_TEST_SUITE_P(
    Texts, Script,
    ::testing::Values(ScriptCase{"TwoStatements",
                                 "CREATE TABLE a (x INTEGER);\nCREATE TABLE b (y INTEGER);\n",
                                 {"CREATE TABLE a (x INTEGER)", "\nCREATE TABLE b (y INTEGER)"}},
                      ScriptCase{
                          "CommentsAndQuotes", "-- a; comment\nSELECT 'a;b', \"c;d\";;  ", {"\nSELECT 'a;b', \"c;d\""}},
                      ScriptCase{"DollarBodies",
                                 "DO $$ BEGIN x; y; END $$; SELECT $tag$;$tag$",
                                 {"DO $$ BEGIN x; y; END $$", " SELECT $tag$;$tag$"}},
                      ScriptCase{"DoubledQuote", "SELECT 'it''s; here'", {"SELECT 'it''s; here'"}}),
    [](const auto& test) { return std::string(test.param.label); });

// Builds the library twice: the second build checks that the codes come out the same each time.
TEST(SampleLibrary, IsTheSameOnEveryRunWithValidCodesAndNames)
{
    const sampledb::SampleLibrary library = sampledb::MakeSampleLibrary();
    const sampledb::SampleLibrary again = sampledb::MakeSampleLibrary();
    ASSERT_EQ(library.colours.size(), static_cast<std::size_t>(sampledb::defaultColourCount));
    // The line IDs the library defines, so that each colour's lineID can be checked against a real
    // line.
    std::set<int> lines;
    for (const auto& line : library.lines)
        lines.insert(line.lineID);
    std::set<std::string> names;
    for (std::size_t i = 0; i < library.colours.size(); ++i) {
        const sampledb::Colour& colour = library.colours[i];
        EXPECT_EQ(colour.krv, again.colours[i].krv);
        TColor decoded = 0;
        // Every code must decode back to an RGB colour; the code is printed when it does not.
        EXPECT_TRUE(TColorConversion::KRV2RGB(colour.krv, decoded)) << colour.krv;
        // size() counts bytes, so the limit is 30 bytes of the name, not 30 letters.
        EXPECT_LE(colour.name.size(), 30u);
        // insert gives false in second when the name is already in the set, so a duplicate name
        // fails here.
        EXPECT_TRUE(names.insert(colour.name).second) << colour.name;
        EXPECT_TRUE(lines.count(colour.lineID));
    }
    // A count passed in gives exactly that many colours.
    EXPECT_EQ(sampledb::MakeSampleLibrary(10000).colours.size(), 10000u);
}

TEST(MaterialBitmaps, AreElevenBitmapFilesOf256By256)
{
    testApplication();
    // Ids run from 0 to materialCount - 1.
    for (int id = 0; id < sampledb::materialCount; ++id) {
        const QByteArray file = sampledb::MaterialBitmapFile(id);
        // "BM" is the signature that opens every BMP file.
        EXPECT_TRUE(file.startsWith("BM"));
        const QImage image = QImage::fromData(file, "BMP");
        EXPECT_EQ(image.size(), QSize(256, 256)) << id;
        // The image is first converted to the decoded file's format, so the comparison is of
        // pixels only.
        EXPECT_EQ(image, sampledb::MaterialImage(id).convertToFormat(image.format())) << id;
    }
    EXPECT_NE(sampledb::MaterialImage(5), sampledb::MaterialImage(6));
    // Id 11 is one past the last of the eleven materials.
    EXPECT_THROW(sampledb::MaterialImage(11), std::out_of_range);
}

TEST(EmbeddedDatabase, HoldsTheSampleLibrary)
{
    testApplication();
    TADOConnection connection;
    // The owner's session: the client's may not count the users.
    connection.ConnectionString = std::string("Provider=SQLite;User ID=") + embedded::OwnerAccountName
                                  + ";Data Source=" + TAVRIN_EMBEDDED_DATABASE;
    // Read-only: the test only queries the built database.
    connection.Mode = cmRead;
    // Each pair is a query and the one row it must return, as text; the user table of the shipped
    // file is empty.
    const std::vector<std::pair<std::string, std::string>> counts = {
        {R"(SELECT count(*) FROM "corecats" WHERE "downloadable" = 1)", "6"},
        {R"(SELECT count(*) FROM "Colors")", std::to_string(sampledb::defaultColourCount)},
        {R"(SELECT count(DISTINCT "MaterialID") FROM "MaterialData")", "11"},
        {R"(SELECT count(*) FROM "USERS")", "0"},
    };
    // QueryRows gives one string per row, so a count must come back as a single row.
    for (const auto& [sql, count] : counts)
        EXPECT_EQ(QueryRows(connection, sql), std::vector<std::string>{count}) << sql;
}

TEST(EmbeddedDatabase, IsWrittenWholeOrNotAtAll)
{
    testApplication();
    const TempFolder folder;
    const std::string file = folder.file("online.db");
    // A first, good write makes the file whose size the failed write must leave unchanged.
    sampledb::WriteSqliteDatabase(file, nullptr);
    const auto size = std::filesystem::file_size(file);

    // A library the schema refuses (two colours with one key) leaves the old file.
    sampledb::SampleLibrary broken = sampledb::MakeSampleLibrary(4);
    // Copying the first colour's key into the second makes two colours with the same colorID.
    broken.colours[1].colorID = broken.colours[0].colorID;
    EXPECT_THROW(sampledb::WriteSqliteDatabase(file, &broken), EADOError);
    EXPECT_EQ(std::filesystem::file_size(file), size);
    // The failed write leaves no ".partial" file beside the database either.
    EXPECT_FALSE(std::filesystem::exists(file + ".partial"));
}

// The file holds the users' password hashes and colours: a new one is its
// owner's only, whatever the umask, and one written over an older file takes
// the mode that file's owner gave it.
TEST(EmbeddedDatabase, IsItsOwnersOnlyOrKeepsTheModeOfTheFileItReplaces)
{
    testApplication();
    const TempFolder folder;
    // With the umask at 0 the bits seen are the writer's own choice; the old umask is put back
    // after the loop.
    const mode_t umaskBefore = ::umask(0);
    // replaced is the mode given to an older file before the write, none for a fresh file; written
    // is the mode expected afterwards.
    const struct {
        const char* label;
        std::optional<mode_t> replaced;
        mode_t written;
    } cases[] = {
        {"a new file", std::nullopt, 0600},
        {"over a file of its owner's only", 0600, 0600},
        {"over a file that others may read", 0644, 0644},
        {"over a file its group may write", 0660, 0660},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own file, online1.db to online4.db, so no case finds another's file.
        const std::string file = folder.file("online" + std::to_string(++index) + ".db");
        if (c.replaced) {
            sampledb::WriteSqliteDatabase(file, nullptr);
            ASSERT_EQ(::chmod(file.c_str(), *c.replaced), 0);
        }
        sampledb::WriteSqliteDatabase(file, nullptr);
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits
        // of st_mode.
        EXPECT_EQ(status.st_mode & 07777, c.written);
    }
    ::umask(umaskBefore);
}

} // namespace
