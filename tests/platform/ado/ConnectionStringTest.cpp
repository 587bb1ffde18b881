/*
 * Tests the ADO layer's text handling: reading keys, quoted values and flags from connection
 * strings, quoting values so they read back unchanged, dropping the password, turning named
 * placeholders into bound ones, and quoting procedure names. Parameterised suites use each case's
 * label as the test name and, through PrintTo, in failure output.
 */
#include "ado/ConnectionString.h"
#include "ado/ADODB.h"

#include "../../../platform/ado/src/SqlText.h"

#include <gtest/gtest.h>

namespace {

struct ValueCase {
    const char* label;
    const char* text;
    const char* key;
    const char* value;
};

void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.label;
}

class ConnectionStringValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ConnectionStringValue, ReadsTheValueOfItsKey)
{
    const ValueCase& c = GetParam();
    // Keys match without regard to case, and an absent key becomes the text <absent> for
    // comparison.
    EXPECT_EQ(ado::ConnectionString(c.text).value(c.key).value_or("<absent>"), c.value);
}

// Blanks around keys and values are trimmed, a doubled quote inside quotes stands for one, and a
// value runs to the next unquoted semicolon, keeping any later equals sign.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConnectionStringValue,
    ::testing::Values(ValueCase{"Plain", "Provider=SQLite;Data Source=a.db", "data source", "a.db"},
                      ValueCase{"Blanks", "Provider = SQLite ; User ID = reader ;", "User ID", "reader"},
                      ValueCase{"DoubleQuoted", "Password=\"pa;ss\"\"word\";User ID=x", "Password", "pa;ss\"word"},
                      ValueCase{"SingleQuoted", "Password='it''s';User ID=x", "password", "it's"},
                      ValueCase{"EmptyValue", "Password=;User ID=x", "Password", ""},
                      ValueCase{"Absent", "Provider=SQLite", "Password", "<absent>"},
                      ValueCase{"EqualsInValue", "Initial Catalog=a=b", "Initial Catalog", "a=b"}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(ConnectionString, RefusesWhatItCannotRead)
{
    // Refused: an unknown key, the same key twice in another case, a key with no value, an
    // unclosed quote and text after a closing quote.
    for (const char* text : {"Provider=SQLite;Colour=red", "Provider=SQLite;provider=PostgreSQL", "Provider",
                             "Password=\"open", "Password=\"a\"b"})
        EXPECT_THROW(ado::ConnectionString{text}, EADOError) << text;
}

TEST(ConnectionString, FlagsAreTrueOrFalse)
{
    // True reads true and 0 false; an absent key gives the default and any other text throws.
    const ado::ConnectionString text("Persist Security Info=True;Use Encryption for Data=0;Auto Translate=maybe");
    EXPECT_TRUE(text.flag("Persist Security Info", false));
    EXPECT_FALSE(text.flag("Use Encryption for Data", true));
    EXPECT_TRUE(text.flag("Packet Size", true));
    EXPECT_THROW(text.flag("Auto Translate", false), EADOError);
}

TEST(ConnectionString, DropsThePasswordAndKeepsTheRest)
{
    const ado::ConnectionString text("Provider=PostgreSQL;Password=\"se;cret\";User ID=reader;Data Source=\"a;b\"");
    // The password goes with its separator, while quoted values elsewhere keep their quotes and
    // read back.
    EXPECT_EQ(text.withoutPassword(), "Provider=PostgreSQL;User ID=reader;Data Source=\"a;b\"");
    EXPECT_EQ(ado::ConnectionString(text.withoutPassword()).value("Data Source"), "a;b");
}

TEST(ConnectionString, EveryValueReadsBackAsItWasWritten)
{
    // The list covers separators, both quote marks, and leading or trailing blanks that a bare
    // value would lose to trimming.
    for (const std::string value : {"plain", "a;b", "it's", "say \"x\"", " leading", "trailing\t", "\tboth ", ""}) {
        const std::string text = "Data Source=" + ado::QuoteConnectionValue(value) + ";Provider=SQLite";
        EXPECT_EQ(ado::ConnectionString(text).value("Data Source"), value) << text;
    }
}

struct PlaceholderCase {
    const char* label;
    const char* sql;
    const char* command;
    std::vector<std::string> names;
};

void PrintTo(const PlaceholderCase& c, std::ostream* out)
{
    *out << c.label;
}

class Placeholders : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(Placeholders, BecomeBoundValuesOutsideQuotesAndComments)
{
    const PlaceholderCase& c = GetParam();
    const ado::PlaceholderCommand parsed = ado::ReplacePlaceholders(c.sql);
    EXPECT_EQ(parsed.command, c.command);
    EXPECT_EQ(parsed.names, c.names);
}

// Each :name outside quotes and comments becomes ? and its name is listed every time it occurs; ::
// casts and a colon before a digit stay as text.
INSTANTIATE_TEST_SUITE_P(
    Texts, Placeholders,
    ::testing::Values(PlaceholderCase{"Named",
                                      "SELECT a FROM t WHERE b = :b AND c = :c_2",
                                      "SELECT a FROM t WHERE b = ? AND c = ?",
                                      {"b", "c_2"}},
                      PlaceholderCase{"InQuotes",
                                      "SELECT ':x', \":y\" FROM t WHERE v = :v",
                                      "SELECT ':x', \":y\" FROM t WHERE v = ?",
                                      {"v"}},
                      PlaceholderCase{"DoubledQuote", "SELECT 'it''s :x' || :a", "SELECT 'it''s :x' || ?", {"a"}},
                      PlaceholderCase{"CastsAndComments",
                                      "SELECT x::text, :a -- :b\n/* :c */ + :a",
                                      "SELECT x::text, ? -- :b\n/* :c */ + ?",
                                      {"a", "a"}},
                      PlaceholderCase{"DigitAfterColon", "SELECT 1 WHERE a = :1", "SELECT 1 WHERE a = :1", {}}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(ProcedureNames, AreQuotedOrRefused)
{
    EXPECT_EQ(ado::QuotedIdentifier("SaveUserColor"), "\"SaveUserColor\"");
    // Refused: empty names, a leading digit, an embedded double quote, and spaces or punctuation.
    for (const char* name : {"", "1st", "a\"b", "x; DROP TABLE t", "name()"})
        EXPECT_THROW(ado::QuotedIdentifier(name), EADOError) << name;
}

} // namespace
