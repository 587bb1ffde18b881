/*
 * Checks GUID text in both directions: the compile-time MakeGuid parser, StringFromGUID2 and
 * GuidToString, and the parsers CLSIDFromString, IIDFromString and ParseGuid, which all have to
 * refuse the same malformed texts.
 */
#include "com/Guid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr GUID classId{0x16F49336, 0x9443, 0x4F92, {0x9E, 0xD5, 0xF2, 0xF2, 0x90, 0x24, 0xB1, 0xE0}};

// MakeGuid accepts the text with or without braces and in either case, checked at compile time.
static_assert(com::MakeGuid("16F49336-9443-4F92-9ED5-F2F29024B1E0") == classId);
static_assert(com::MakeGuid("{16f49336-9443-4f92-9ed5-f2f29024b1e0}") == classId);

// Widens byte by byte, which is enough because every text in the table is ASCII.
std::u16string wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

TEST(GuidTest, TextFormIsBracedUpperCaseAndReadsBack)
{
    OLECHAR buffer[39];
    // The braced form has 38 characters plus the terminator, and StringFromGUID2 returns that
    // count, 39.
    ASSERT_EQ(StringFromGUID2(classId, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{16F49336-9443-4F92-9ED5-F2F29024B1E0}");
    EXPECT_EQ(com::GuidToString(classId), "{16F49336-9443-4F92-9ED5-F2F29024B1E0}");

    CLSID read{};
    EXPECT_EQ(CLSIDFromString(buffer, &read), S_OK);
    EXPECT_EQ(read, classId);
    IID lower{};
    EXPECT_EQ(IIDFromString(u"{16f49336-9443-4f92-9ed5-f2f29024b1e0}", &lower), S_OK);
    EXPECT_EQ(lower, classId);
}

TEST(GuidTest, TextNeedsRoomForAllThirtyNineCharacters)
{
    OLECHAR buffer[39] = {u'x'};
    // One slot short, the call returns 0 and writes nothing, so the first character stays 'x'; a
    // null buffer also gives 0.
    EXPECT_EQ(StringFromGUID2(classId, buffer, 38), 0);
    EXPECT_EQ(buffer[0], u'x');
    EXPECT_EQ(StringFromGUID2(classId, nullptr, 39), 0);
}

TEST(GuidTest, NullGuidHasZeroDigits)
{
    EXPECT_EQ(com::GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_TRUE(IsEqualGUID(com::MakeGuid("00000000-0000-0000-0000-000000000000"), GUID_NULL));
    EXPECT_FALSE(IsEqualGUID(classId, GUID_NULL));
}

class BadGuidText : public ::testing::TestWithParam<std::string> {};

TEST_P(BadGuidText, IsRefused)
{
    const std::u16string text = wide(GetParam());
    CLSID clsid = classId;
    EXPECT_EQ(CLSIDFromString(text.c_str(), &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, classId) << "a refused text leaves the result alone";
    IID iid{};
    // The two parsers report the same bad text with different codes.
    EXPECT_EQ(IIDFromString(text.c_str(), &iid), E_INVALIDARG);
    EXPECT_FALSE(com::ParseGuid(GetParam()));
}

// Each text breaks one rule: empty, no digits, braces missing on one or both sides, trailing text,
// a moved hyphen, a non-hex digit, groups of the wrong length, a space or a sign.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadGuidText,
    ::testing::Values("", "{}", "16F49336-9443-4F92-9ED5-F2F29024B1E0", "{16F49336-9443-4F92-9ED5-F2F29024B1E0",
                      "16F49336-9443-4F92-9ED5-F2F29024B1E0}", "{16F49336-9443-4F92-9ED5-F2F29024B1E0}x",
                      "{16F49336-9443-4F92-9ED5F2F29024B1E0-}", "{16F49336-9443-4F92-9ED5-F2F29024B1EG}",
                      "{16F4933-69443-4F92-9ED5-F2F29024B1E0}", "{16F49336-9443-4F92-9ED5-F2F29024B1E }",
                      "{+6F49336-9443-4F92-9ED5-F2F29024B1E0}"));

TEST(GuidTest, TextBeyondAsciiIsRefused)
{
    std::u16string text = u"{16F49336-9443-4F92-9ED5-F2F29024B1E0}";
    text[5] = u'\u0663'; // an Arabic-Indic digit three
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromString(text.c_str(), &clsid), CO_E_CLASSSTRING);
    // A null text counts as a bad class string, while a null result pointer gives E_POINTER.
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(u"{16F49336-9443-4F92-9ED5-F2F29024B1E0}", nullptr), E_POINTER);
}

} // namespace
