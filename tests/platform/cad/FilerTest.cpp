/*
 * Tests of the binary DWG stream filer, the DXF list filer, and the free functions that classify,
 * print and parse DXF group text. A DWG stream filer writes typed items; a second filer built on
 * its data reads them back in the same order, and any read of another kind or past the end fails.
 * The DXF list filer reads items in sequence, can take one item back, and keeps an error status
 * with a formatted message. The group text functions turn control characters into caret pairs,
 * write numbers that read back to the same bits, and report faults in the text with a line number.
 */
#include "dbfiler.h"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(DwgStreamFiler, ReadsBackEveryKindOfItem)
{
    AcDbDwgStreamFiler out;
    out.writeBool(true);
    out.writeInt8(-8);
    out.writeInt16(-16);
    out.writeUInt16(65535);
    out.writeInt32(-32);
    out.writeUInt32(4000000000u);
    out.writeDouble(0.1);
    // The length 14 is given so that the zero byte stays part of the string.
    out.writeString(std::string("text\0with zero", 14));
    out.writeBytes("abc", 3);
    out.writeBinaryChunk({1, 2, 3, 255});
    out.writePoint2d(AcGePoint2d(1.5, -2.5));
    out.writePoint3d(AcGePoint3d(1, 2, 3));
    out.writeVector3d(AcGeVector3d(0, 0, -1));
    out.writeAcDbHandle(AcDbHandle(0x2F));
    ASSERT_EQ(Acad::eOk, out.filerStatus());

    // The reader starts on the writer's bytes and must read items in the order and kinds they were
    // written.
    AcDbDwgStreamFiler in(out.data(), AcDb::kFileFiler);
    bool flag = false;
    Adesk::Int8 int8 = 0;
    Adesk::Int16 int16 = 0;
    Adesk::UInt16 uint16 = 0;
    Adesk::Int32 int32 = 0;
    Adesk::UInt32 uint32 = 0;
    double real = 0;
    std::string text;
    char bytes[3] = {};
    std::vector<Adesk::UInt8> chunk;
    AcGePoint2d point2d;
    AcGePoint3d point3d;
    AcGeVector3d vector;
    AcDbHandle handle;
    in.readBool(&flag);
    in.readInt8(&int8);
    in.readInt16(&int16);
    in.readUInt16(&uint16);
    in.readInt32(&int32);
    in.readUInt32(&uint32);
    in.readDouble(&real);
    in.readString(&text);
    in.readBytes(bytes, 3);
    in.readBinaryChunk(&chunk);
    in.readPoint2d(&point2d);
    in.readPoint3d(&point3d);
    in.readVector3d(&vector);
    in.readAcDbHandle(&handle);
    EXPECT_EQ(Acad::eOk, in.filerStatus());
    // atEnd is only true once every written item has been read.
    EXPECT_TRUE(in.atEnd());
    EXPECT_TRUE(flag);
    EXPECT_EQ(-8, int8);
    EXPECT_EQ(-16, int16);
    EXPECT_EQ(65535, uint16);
    EXPECT_EQ(-32, int32);
    EXPECT_EQ(4000000000u, uint32);
    // Exact comparison: the double comes back bit for bit.
    EXPECT_EQ(0.1, real);
    EXPECT_EQ(std::string("text\0with zero", 14), text);
    EXPECT_EQ(std::string("abc"), std::string(bytes, 3));
    EXPECT_EQ((std::vector<Adesk::UInt8>{1, 2, 3, 255}), chunk);
    EXPECT_EQ(AcGePoint2d(1.5, -2.5), point2d);
    EXPECT_EQ(AcGePoint3d(1, 2, 3), point3d);
    EXPECT_EQ(AcGeVector3d(0, 0, -1), vector);
    EXPECT_EQ(AcDbHandle(0x2F), handle);
}

TEST(DwgStreamFiler, ReadingAnotherKindFailsFromThenOn)
{
    AcDbDwgStreamFiler out;
    out.writeInt16(5);
    out.writeInt16(6);
    AcDbDwgStreamFiler in(out.data(), AcDb::kFileFiler);
    Adesk::UInt16 wrongKind = 0;
    Adesk::Int16 value = 0;
    // Items keep their kind, so reading an Int16 as UInt16 fails; the failure sticks, and the next
    // read of the right kind fails too and leaves its target at 0.
    EXPECT_EQ(Acad::eDwgObjectImproperlyRead, in.readUInt16(&wrongKind));
    EXPECT_EQ(Acad::eDwgObjectImproperlyRead, in.readInt16(&value));
    EXPECT_EQ(0, value);
}

TEST(DwgStreamFiler, ReadingPastTheEndFails)
{
    AcDbDwgStreamFiler out;
    out.writeDouble(1.0);
    AcDbDwgStreamFiler in(out.data(), AcDb::kFileFiler);
    double value = 0;
    in.readDouble(&value);
    // One double was written, so the second read finds the end.
    EXPECT_EQ(Acad::eEndOfFile, in.readDouble(&value));
    char four[4];
    AcDbDwgStreamFiler bytes(out.data(), AcDb::kFileFiler);
    // The bytes filer starts over on the same data, and reading 4 raw bytes where a double stands
    // is not eOk.
    EXPECT_NE(Acad::eOk, bytes.readBytes(four, 4));
}

TEST(DxfListFiler, ReadsInSequenceAndTakesOneItemBack)
{
    AcDbDxfListFiler filer({AcDbDxfItem::ofText(100, "Marker"), AcDbDxfItem::ofInteger(70, 1)});
    // A false answer takes nothing; the true one consumes the 100 group, as the next read returns
    // code 70.
    EXPECT_FALSE(filer.atSubclassData("Other"));
    EXPECT_TRUE(filer.atSubclassData("Marker"));
    AcDbDxfItem item;
    EXPECT_EQ(Acad::eOk, filer.readItem(item));
    EXPECT_EQ(70, item.code);
    EXPECT_EQ(Acad::eOk, filer.pushBackItem());
    // Only one item can be taken back; a second push back in a row is refused.
    EXPECT_EQ(Acad::eNotApplicable, filer.pushBackItem());
    EXPECT_EQ(Acad::eOk, filer.readItem(item));
    EXPECT_EQ(1, item.integer);
    EXPECT_TRUE(filer.atEOF());
    // Reading past the last item gives eEndOfObject and code -1 without setting the filer's
    // status.
    EXPECT_EQ(Acad::eEndOfObject, filer.readItem(item));
    EXPECT_EQ(-1, item.code);
    EXPECT_EQ(Acad::eOk, filer.filerStatus());
}

TEST(DxfListFiler, RecordsAnErrorWithItsText)
{
    AcDbDxfListFiler filer;
    // The message takes printf-style arguments; resetFilerStatus clears the status and the message
    // together.
    filer.setError(Acad::eInvalidDxfCode, "nError: expected group code %d", 4);
    EXPECT_EQ(Acad::eInvalidDxfCode, filer.filerStatus());
    EXPECT_EQ("nError: expected group code 4", filer.errorMessage());
    filer.resetFilerStatus();
    EXPECT_EQ(Acad::eOk, filer.filerStatus());
    EXPECT_EQ("", filer.errorMessage());
}

TEST(DxfListFiler, TypedWritersRefuseCodesOfAnotherKind)
{
    AcDbDxfListFiler filer;
    // Codes 276 and 180 fall in 16-bit integer ranges and are written; 300 is a string code, so it
    // is refused and adds no item.
    EXPECT_EQ(Acad::eOk, filer.writeInt16(276, 1));
    EXPECT_EQ(Acad::eOk, filer.writeInt16(180, 1));
    EXPECT_EQ(Acad::eInvalidDxfCode, filer.writeInt16(300, 1));
    EXPECT_EQ(2u, filer.items().size());
}

struct GroupKind {
    int code;
    AcDbDxfValueKind kind;
};

// Names each parameter by its group code in test output.
void PrintTo(const GroupKind& kind, std::ostream* out) { *out << "group " << kind.code; }

class DxfGroupKinds : public testing::TestWithParam<GroupKind> {};

TEST_P(DxfGroupKinds, FollowTheGroupCodeRanges)
{
    EXPECT_EQ(GetParam().kind, acdbDxfValueKind(GetParam().code)) << GetParam().code;
}

// Codes chosen at the edges of the ranges, such as 170 and 184, 276 and 290, 303 and 310.
INSTANTIATE_TEST_SUITE_P(
    Public, DxfGroupKinds,
    testing::Values(GroupKind{0, AcDbDxfValueKind::kString}, GroupKind{5, AcDbDxfValueKind::kHandle},
                    GroupKind{10, AcDbDxfValueKind::kPoint}, GroupKind{40, AcDbDxfValueKind::kDouble},
                    GroupKind{70, AcDbDxfValueKind::kInt16}, GroupKind{90, AcDbDxfValueKind::kInt32},
                    GroupKind{100, AcDbDxfValueKind::kString}, GroupKind{170, AcDbDxfValueKind::kInt16},
                    GroupKind{184, AcDbDxfValueKind::kInt16}, GroupKind{210, AcDbDxfValueKind::kPoint},
                    GroupKind{276, AcDbDxfValueKind::kInt16}, GroupKind{290, AcDbDxfValueKind::kBool},
                    GroupKind{303, AcDbDxfValueKind::kString}, GroupKind{310, AcDbDxfValueKind::kBinary},
                    GroupKind{330, AcDbDxfValueKind::kHandle}, GroupKind{1071, AcDbDxfValueKind::kInt32}));

TEST(DxfText, GroupsSurviveBeingPrintedAndRead)
{
    // One item of each value kind, including text with CR, LF, tab and caret, an empty text, a
    // tiny -1e-300, a 2D point and a null handle.
    const AcDbDxfItemList items = {
        AcDbDxfItem::ofText(0, "CIRCLE"),
        AcDbDxfItem::ofHandle(5, AcDbHandle(0xABC)),
        AcDbDxfItem::ofText(1, "line one\r\nline two ^ caret\ttab"),
        AcDbDxfItem::ofText(3, ""),
        AcDbDxfItem::ofPoint(10, AcGePoint3d(0.1, 1.0 / 3.0, -1e-300)),
        AcDbDxfItem::ofPoint(11, AcGePoint3d(2, 3, 0), 2),
        AcDbDxfItem::ofReal(40, 12345.678901234567),
        AcDbDxfItem::ofInteger(70, -1),
        AcDbDxfItem::ofInteger(90, 2147483647),
        AcDbDxfItem::ofInteger(290, 1),
        AcDbDxfItem::ofBytes(310, {0x00, 0x7F, 0xFF}),
        AcDbDxfItem::ofHandle(330, AcDbHandle()),
    };
    const std::string text = acdbDxfGroupsText(items);
    // CR, LF and tab print as ^M, ^J and ^I; the caret before a blank needs no change.
    EXPECT_NE(std::string::npos, text.find("line one^M^Jline two ^ caret^Itab\n"));
    // Group codes are right-aligned in three columns, as "  1" and " 70".
    EXPECT_NE(std::string::npos, text.find(" 70\n-1\n"));
    AcDbDxfItemList read;
    std::string error;
    ASSERT_TRUE(acdbReadDxfGroups(text, read, error)) << error;
    // Full equality shows that every real read back matches the one written.
    EXPECT_EQ(items, read);
}

// Carets are written so that the text reads back as it was: "^ " only where
// the character after the caret would otherwise make a pair of it.
TEST(DxfText, CaretsAreWrittenSoThatTheTextReadsBack)
{
    // Pairs of text and printed form: "^@", "^^", a caret before a newline and a caret before a
    // zero byte get "^ ", while a caret before 'a', a blank or the end stays bare.
    const std::pair<std::string, std::string> cases[] = {
        {"abc^adef", "abc^adef"}, {"a^ b", "a^ b"},     {"^@", "^ @"},
        {"x^\n", "x^ ^J"},         {"end^", "end^"},   {std::string("^\0", 2), "^ ^@"},
        {"a^  b", "a^  b"},       {"end^ ", "end^ "}, {"^^", "^ ^"},
    };
    for (const auto& [text, written] : cases) {
        const std::string printed = acdbDxfGroupsText({AcDbDxfItem::ofText(1, text)});
        EXPECT_EQ("  1\n" + written + "\n", printed) << text;
        AcDbDxfItemList read;
        std::string error;
        ASSERT_TRUE(acdbReadDxfGroups(printed, read, error)) << error;
        EXPECT_EQ(text, read.at(0).text);
    }
}

// A text of another writer comes back as it stands in its file: "^ " is a
// caret only before a character that would make a pair with it.
TEST(DxfText, CaretTextsOfOtherWritersComeBackAsWritten)
{
    // Pairs of file text and read text: "^ " drops its blank only before a letter that pairs, as
    // in "x^ J" giving "x^J".
    const std::pair<std::string, std::string> cases[] = {
        {"x^ y", "x^ y"}, {"x^ J", "x^J"}, {"x^  J", "x^  J"}, {"x^ ", "x^ "}, {"^ ^J", "^\n"},
    };
    for (const auto& [written, text] : cases) {
        AcDbDxfItemList read;
        std::string error;
        ASSERT_TRUE(acdbReadDxfGroups("  1\n" + written + "\n", read, error)) << error;
        EXPECT_EQ(text, read.at(0).text) << written;
        // Printing the text read gives the file's text back unchanged.
        EXPECT_EQ("  1\n" + written + "\n", acdbDxfGroupsText(read)) << written;
    }
}

struct BrokenText {
    const char* text;
    const char* message;
};

void PrintTo(const BrokenText& broken, std::ostream* out) { *out << broken.message; }

class BrokenDxfText : public testing::TestWithParam<BrokenText> {};

TEST_P(BrokenDxfText, IsRefusedWithTheLine)
{
    AcDbDxfItemList items;
    std::string error;
    EXPECT_FALSE(acdbReadDxfGroups(GetParam().text, items, error));
    EXPECT_EQ(GetParam().message, error);
}

// Each bad text is refused with the number of the line the reader names: an unparsable code, a
// code with no value line, a non-number or 70000 beyond 16 bits for code 70, a real with trailing
// junk, a 30 where the y of 10 should follow, and a handle that is not hex.
INSTANTIATE_TEST_SUITE_P(
    Host, BrokenDxfText,
    testing::Values(BrokenText{"  0\nSECTION\nxyz\nvalue\n", "line 3: invalid group code 'xyz'"},
                    BrokenText{"  0\nSECTION\n 70\n", "line 3: group code 70 without value"},
                    BrokenText{" 70\nseven\n", "line 2: invalid integer for group code 70"},
                    BrokenText{" 70\n70000\n", "line 2: invalid integer for group code 70"},
                    BrokenText{" 40\n1.5x\n", "line 2: invalid real number for group code 40"},
                    BrokenText{" 10\n1.0\n 30\n2.0\n", "line 4: missing y coordinate for group code 10"},
                    BrokenText{"  5\nXYZ\n", "line 2: invalid handle for group code 5"}));

TEST(DxfText, CarriageReturnsBeforeLineFeedsAreRead)
{
    AcDbDxfItemList items;
    std::string error;
    // Codes 10 and 20 with no 30 give a 2D point whose z is 0.
    ASSERT_TRUE(acdbReadDxfGroups("  0\r\nSECTION\r\n 10\r\n1\r\n 20\r\n2\r\n", items, error)) << error;
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("SECTION", items[0].text);
    EXPECT_EQ(2, items[1].dimension);
    EXPECT_EQ(AcGePoint3d(1, 2, 0), items[1].point);
}

// Reals and codes are read as the standard library reads them, to the last
// bit, however they are written: plain decimals of every length, exponents,
// signs, blanks, and the codes of other writers.
TEST(DxfText, NumbersReadAsTheStandardLibraryReadsThem)
{
    // Among them decimals whose digits or power of ten are no exact double, where dividing the one by
    // the other rounds twice.
    std::vector<std::string> reals = {"0",
                                      "-0",
                                      "+3.5",
                                      " 7.25 ",
                                      "0.1",
                                      "123456789012345",
                                      "0.0000000000000000000001",
                                      "1e5",
                                      "-2.5E-3",
                                      "0.30000000000000004",
                                      "4041.5106552048364",
                                      "61354641644541.051",
                                      "0.0000000000000125506532921547"};
    // Decimals of every size, as other programs write them.
    unsigned long long state = 7;
    for (int i = 0; i < 2000; ++i) {
        // A 64-bit linear congruential step, wrapping modulo 2^64, so the generated cases are the
        // same on each run.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Up to 17 digits shifted right by 0 to 39 bits gives numbers of many lengths.
        const unsigned long long digits = (state >> 20) % 100000000000000000ULL >> (state % 40);
        std::string text = std::to_string(digits);
        const std::size_t decimals = (state >> 8) % 25;
        if (decimals > 0) {
            // Too few digits are padded with leading zeros: digits 42 with 3 decimals become
            // "0042", then "0.042".
            if (decimals >= text.size())
                text.insert(0, decimals - text.size() + 1, '0');
            text.insert(text.size() - decimals, ".");
        }
        // The lowest bit of the state picks the sign.
        reals.push_back((state & 1) != 0 ? "-" + text : text);
    }
    std::string text;
    for (const std::string& real : reals)
        text += " 40\n" + real + "\n";
    // Text and integer groups follow, among them a code with four digits and a value with leading
    // blanks.
    text += "  0\nA\n 70\n  7\n1071\n-12\n";
    AcDbDxfItemList items;
    std::string error;
    ASSERT_TRUE(acdbReadDxfGroups(text, items, error)) << error;
    ASSERT_EQ(reals.size() + 3, items.size());
    for (std::size_t i = 0; i < reals.size(); ++i) {
        std::string_view real = reals[i];
        // from_chars takes neither leading blanks nor '+', so they are stripped before computing
        // the expected value.
        while (real.front() == ' ' || real.front() == '+')
            real.remove_prefix(1);
        while (real.back() == ' ')
            real.remove_suffix(1);
        double expected = 0.0;
        std::from_chars(real.data(), real.data() + real.size(), expected);
        // Comparing bits tells 0 from -0 and shows a last-bit difference that == would also catch,
        // with the text in the message.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(expected), std::bit_cast<std::uint64_t>(items[i].real)) << reals[i];
    }
    // Index reals.size() is the "  0 A" group, so the 70 and 1071 groups follow it.
    EXPECT_EQ(70, items[reals.size() + 1].code);
    EXPECT_EQ(7, items[reals.size() + 1].integer);
    EXPECT_EQ(1071, items[reals.size() + 2].code);
    EXPECT_EQ(-12, items[reals.size() + 2].integer);
}

} // namespace
