/*
 * Tests BSTR allocation and the helpers that view, copy and convert it. It covers lengths and
 * inner zeros, null taken as the empty text, UTF-8 and UTF-16 conversion both ways, and how
 * CComBSTR hands ownership on through copy, move, Copy, Out, Detach and Attach.
 */
#include "com/Bstr.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

TEST(BstrTest, KeepsLengthTerminatorAndInnerZeros)
{
    const OLECHAR text[] = {u'a', 0, u'b'};
    BSTR copy = SysAllocStringLen(text, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(SysStringLen(copy), 3u);
    // SysStringByteLen counts bytes, two per UTF-16 unit, so three units give 6.
    EXPECT_EQ(SysStringByteLen(copy), 6u);
    EXPECT_EQ(com::BstrView(copy), std::u16string_view(text, 3));
    // Index 3 is one past the length; the zero unit there lets the text also be read as zero
    // terminated.
    EXPECT_EQ(copy[3], 0) << "followed by a zero unit";
    SysFreeString(copy);
}

TEST(BstrTest, NullIsTheEmptyText)
{
    // A null BSTR is accepted everywhere: its length is 0, it converts to an empty string, and
    // freeing it does nothing. An empty literal, by contrast, still allocates.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(com::BstrToString(nullptr), "");
    SysFreeString(nullptr);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

TEST(BstrTest, LengthWithoutTextIsZeroFilled)
{
    // With a null source the requested 4 units are allocated and zeroed.
    BSTR blank = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(com::BstrView(blank), std::u16string_view(u"\0\0\0\0", 4));
    SysFreeString(blank);
}

TEST(BstrTest, ZeroTerminatedTextStopsAtItsZero)
{
    // SysAllocString copies only up to the first zero unit, so what follows it is dropped.
    BSTR text = SysAllocString(u"KRV\0rest");
    EXPECT_EQ(com::BstrView(text), u"KRV");
    SysFreeString(text);
}

struct Utf16Case {
    std::string utf8;
    std::u16string utf16;
};

// Prints a case by its UTF-8 side so a failure names its input.
void PrintTo(const Utf16Case& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.utf8);
}

class Utf16RoundTrip : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16RoundTrip, ConvertsBothWays)
{
    const auto& [utf8, utf16] = GetParam();
    EXPECT_EQ(com::Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(com::Utf16ToUtf8(utf16), utf8);

    // A CComBSTR built from UTF-8 must hold the same units that Utf8ToUtf16 gives.
    CComBSTR text(utf8);
    EXPECT_EQ(text.View(), utf16);
    EXPECT_EQ(text.ToString(), utf8);
}

// Cases run from empty and plain text through longer sequences, including one that needs a
// surrogate pair, to bytes that are not UTF-8. Each such byte b becomes unit 0xDC00 + b, so the
// trailing lone C3 becomes DCC3 and converts back to the same byte.
INSTANTIATE_TEST_SUITE_P(Texts, Utf16RoundTrip,
                         ::testing::Values(Utf16Case{"", u""}, Utf16Case{"TFE9-VP59-1YNT", u"TFE9-VP59-1YNT"},
                                           Utf16Case{"Gr\xC3\xBCn", u"Gr\u00FCn"},
                                           Utf16Case{"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
                                           Utf16Case{"\xF0\x9D\x84\x9E clef",
                                                     u"\xD834\xDD1E"
                                                     u" clef"},
                                           // bytes that are no UTF-8 travel as U+DC80..U+DCFF
                                           Utf16Case{"\xFF\xFE"
                                                     "ab\xC3",
                                                     u"\xDCFF\xDCFE"
                                                     u"ab\xDCC3"},
                                           Utf16Case{"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"}));

TEST(BstrTest, UnpairedSurrogatesBecomeTheReplacementCharacter)
{
    // Unlike the mapped bytes, a lone high or low surrogate has no way back, and each becomes the
    // three bytes of the replacement character.
    EXPECT_EQ(com::Utf16ToUtf8(u"a\xD800"
                               u"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(com::Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
    EXPECT_EQ(com::Utf16ToUtf8(u"\xDBFF"), "\xEF\xBF\xBD");
}

TEST(BstrTest, OwnedTextIsCopiedWholeAndMovedWithoutCopy)
{
    CComBSTR original("Gr\xC3\xBCn");
    const CComBSTR copy = original;
    // A copy gets its own allocation with equal units; a move hands over the same BSTR and leaves
    // the source null.
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy.View(), original.View());

    const BSTR held = original.get();
    CComBSTR moved = std::move(original);
    EXPECT_EQ(moved.get(), held);
    EXPECT_EQ(original.get(), nullptr);

    // Copy returns a new BSTR that the caller owns and must free.
    BSTR given = moved.Copy();
    EXPECT_NE(given, held);
    EXPECT_EQ(com::BstrView(given), u"Gr\u00FCn");
    SysFreeString(given);
}

TEST(BstrTest, OutReleasesTheOldTextForTheNewOne)
{
    CComBSTR text("old");
    // Out frees the held text and returns a slot set to null for a callee to fill; the object then
    // owns what is put there.
    BSTR* slot = text.Out();
    EXPECT_EQ(*slot, nullptr);
    *slot = SysAllocString(u"new");
    EXPECT_EQ(text.ToString(), "new");
    // Detach hands ownership out and leaves null; Attach takes it back, so the destructor frees it
    // once.
    BSTR taken = text.Detach();
    EXPECT_EQ(text.get(), nullptr);
    text.Attach(taken);
    EXPECT_EQ(text.ToString(), "new");
}

} // namespace
