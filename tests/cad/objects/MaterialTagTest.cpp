/*
 * Checks the link between a material name, its counter index, its tag prefix and its counter in
 * the finish controller. Each of the 22 known names must map to its index both ways and get its
 * prefix plus 1 on a first request. Unknown texts get a prefix derived from the text, the number
 * 65535, an error line on the command line, and no counter change. Further tests cover reuse of a
 * tag for the same pair, the Te prefix shared by Tile and Textile, counter wrap-around,
 * case-sensitive code comparison, and every counter accessor pair with its open-mode checks.
 */
#include "TrevalonTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using trevalontest::FinishDrawing;

// name is passed to MaterialIndex and requestTag; index selects both the kMaterialNames entry and
// the counter; firstTag is the prefix followed by 1.
struct Material {
    const char* name;
    int index;
    const char* firstTag;
};

void PrintTo(const Material& material, std::ostream* out) { *out << material.name; }

class MaterialTypes : public testing::TestWithParam<Material> {};

// Round-trips name to index and back, then checks that one request in a new drawing issues number
// 1 and sets that material's counter to 1.
TEST_P(MaterialTypes, HaveTheirIndexAndPrefix)
{
    EXPECT_EQ(GetParam().index, MaterialIndex(GetParam().name));
    EXPECT_STREQ(GetParam().name, kMaterialNames[static_cast<std::size_t>(GetParam().index)]);
    FinishDrawing drawing;
    EXPECT_EQ(GetParam().firstTag, drawing.requestTag(GetParam().name, "AAAA-BBBB-CCCC"));
    EXPECT_EQ(1, drawing.counter(GetParam().index));
}

// Textile and Tile both expect Te1 here because each case uses its own new drawing.
INSTANTIATE_TEST_SUITE_P(
    All22, MaterialTypes,
    testing::Values(Material{"Paint", 0, "Pt1"}, Material{"Door", 1, "Dr1"}, Material{"Door Frame", 2, "DrF1"},
                    Material{"Coating", 3, "Cg1"}, Material{"Sealant", 4, "St1"},
                    Material{"Caulk Sealant", 5, "CkS1"}, Material{"Wood Flooring", 6, "WdF1"},
                    Material{"Textile", 7, "Te1"}, Material{"Metal", 8, "Ml1"}, Material{"Glass", 9, "Gs1"},
                    Material{"Brick", 10, "Bk1"}, Material{"Wood", 11, "Wd1"}, Material{"Stone", 12, "Se1"},
                    Material{"Stucco", 13, "So1"}, Material{"Carpet", 14, "Ct1"}, Material{"Concrete", 15, "Ce1"},
                    Material{"Melamine", 16, "Me1"}, Material{"Plastic Laminate", 17, "PcL1"},
                    Material{"Floor Tile", 18, "FrT1"}, Material{"Tile", 19, "Te1"},
                    Material{"Wall Covering", 20, "WlC1"}, Material{"Other", 21, "Or1"}));

struct UnknownMaterial {
    const char* text;
    const char* tag;
};

// The expected tag, with bytes beyond printable ASCII as hexadecimal escapes.
void PrintTo(const UnknownMaterial& material, std::ostream* out)
{
    // Hex digit lookup for the escapes below.
    static const char kDigits[] = "0123456789ABCDEF";
    for (const char c : std::string(material.tag)) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x20 to 0x7E print as they are; others become x plus two hex digits, e.g. a
        // tab (0x09) prints as x09.
        if (byte >= 0x20 && byte < 0x7F)
            *out << c;
        else
            *out << "x" << kDigits[byte >> 4] << kDigits[byte & 0x0F];
    }
}

class UnknownMaterials : public testing::TestWithParam<UnknownMaterial> {};

// An unknown text maps to index -1. A tag is still issued, getNextSuffix reports a bad value on
// the command line, and no counter is touched.
TEST_P(UnknownMaterials, TakeTheirPrefixAndNumber65535)
{
    cadtest::CommandLineCapture commandLine;
    EXPECT_EQ(-1, MaterialIndex(GetParam().text));
    FinishDrawing drawing;
    EXPECT_EQ(GetParam().tag, drawing.requestTag(GetParam().text, "AAAA-BBBB-CCCC"));
    EXPECT_EQ("\n***ERROR: Function getNextSuffix switched on bad value.\n", commandLine.text());
    for (int material = 0; material < kMaterialCount; ++material)
        EXPECT_EQ(0, drawing.counter(material));
}

// Names match case-sensitively and exactly: "door frame" and "Paint " are unknown. Text that is
// empty or only separators yields a bare 65535. Bytes beyond ASCII are kept in the prefix as they
// are.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnknownMaterials,
    testing::Values(UnknownMaterial{"door frame", "DrF65535"},
                    UnknownMaterial{"Door Frame, Painted and Steel", "DrFP65535"},
                    UnknownMaterial{"Paint ", "Pt65535"}, UnknownMaterial{"X", "Xx65535"},
                    UnknownMaterial{"", "65535"}, UnknownMaterial{" ,\t\n", "65535"},
                    UnknownMaterial{"ab\tcd\nef gh ij", "AbCE65535"}, UnknownMaterial{"\xE9t\xE9 wood", "\xE9\xE9W65535"}));

// A repeated pair returns the existing tag without counting, so three placements leave the Paint
// counter at 2.
TEST(TagNumbers, SamePairSameTagNewPairNextNumber)
{
    FinishDrawing drawing;
    EXPECT_EQ("Pt1", drawing.placeWall("Paint", "ABCD-EFGH-JKLM"));
    EXPECT_EQ("Pt2", drawing.placeWall("Paint", "NPQR-TUVW-XY12"));
    EXPECT_EQ("Pt1", drawing.placeWall("Paint", "ABCD-EFGH-JKLM"));
    EXPECT_EQ(2, drawing.counter(0));
}

// Tile (index 19) and Textile (index 7) share the Te prefix. After Tile takes Te1, Textile with
// the same code gets Te2, not Tile's tag, and its counter ends at 2 while Tile's is 1.
TEST(TagNumbers, TileAndTextileShareThePrefixNotTheCounterNorATag)
{
    FinishDrawing drawing;
    EXPECT_EQ("Te1", drawing.placeWall("Tile", "ABCD-EFGH-JKLM"));
    EXPECT_EQ("Te2", drawing.placeWall("Textile", "ABCD-EFGH-JKLM"));
    EXPECT_EQ(2, drawing.counter(7));
    EXPECT_EQ(1, drawing.counter(19));
}

// The counters are unsigned short: from 65535, the next suffix wraps to 0, which is also stored,
// and the call after that gives 1. With a null iterator, makeTagBT searches nothing and uses the
// wrapped number, Pt0.
TEST(TagNumbers, CounterWrapsFrom65535ToZero)
{
    VLMRFinishController controller;
    controller.setNumPaint(65535);
    EXPECT_EQ(0, controller.getNextSuffix("Paint"));
    unsigned short count = 1;
    controller.numPaint(count);
    EXPECT_EQ(0, count);
    EXPECT_EQ(1, controller.getNextSuffix("Paint"));
    CString tag;
    controller.setNumPaint(65535);
    controller.makeTagBT("Paint", "ABCD-EFGH-JKLM", &tag, nullptr);
    EXPECT_STREQ("Pt0", tag);
}

// Codes that differ only in letter case count as different pairs.
TEST(TagNumbers, KrvNumbersCompareExactly)
{
    FinishDrawing drawing;
    EXPECT_EQ("Pt1", drawing.placeWall("Paint", "ABCD-EFGH-JKLM"));
    EXPECT_EQ("Pt2", drawing.placeWall("Paint", "abcd-efgh-jklm"));
}

// Sets each counter to 100 plus its index and expects getNextSuffix on the name at that index to
// give one more. This shows each setter reaches the counter that its material's name uses.
TEST(Counters, EachAccessorPairReachesItsOwnCounter)
{
    VLMRFinishController controller;
    using Setter = Acad::ErrorStatus (*)(VLMRFinishController&, unsigned short);
// A captureless lambda converts to the plain function pointer type Setter; the array order must
// follow the kMaterialNames indexes.
#define COUNTER_SETTER(Name) [](VLMRFinishController& c, unsigned short n) { return c.setNum##Name(n); }
    const Setter setters[kMaterialCount] = {
        COUNTER_SETTER(Paint),
        COUNTER_SETTER(Door),
        COUNTER_SETTER(DoorFrame),
        COUNTER_SETTER(Coating),
        COUNTER_SETTER(Sealant),
        COUNTER_SETTER(CaulkSealant),
        COUNTER_SETTER(WoodFlooring),
        COUNTER_SETTER(Textile),
        COUNTER_SETTER(Metal),
        COUNTER_SETTER(Glass),
        COUNTER_SETTER(Brick),
        COUNTER_SETTER(Wood),
        COUNTER_SETTER(Stone),
        COUNTER_SETTER(Stucco),
        COUNTER_SETTER(Carpet),
        COUNTER_SETTER(Concrete),
        COUNTER_SETTER(Melamine),
        COUNTER_SETTER(PlasticLaminate),
        COUNTER_SETTER(FloorTile),
        COUNTER_SETTER(Tile),
        COUNTER_SETTER(WallCovering),
        COUNTER_SETTER(Other),
    };
#undef COUNTER_SETTER
    for (int material = 0; material < kMaterialCount; ++material)
        EXPECT_EQ(Acad::eOk, setters[material](controller, static_cast<unsigned short>(100 + material)));
    for (int material = 0; material < kMaterialCount; ++material)
        EXPECT_EQ(100 + material + 1, controller.getNextSuffix(kMaterialNames[static_cast<std::size_t>(material)]));
}

// HostStopCatcher turns a host stop into a HostStopped exception. With a read-open controller, the
// getter works but the setter stops; after close, even the getter stops.
TEST(Counters, AccessorsAssertTheirAccess)
{
    cadtest::HostStopCatcher stops;
    FinishDrawing drawing;
    VLMRFinishController* controller = nullptr;
    acdbOpenObject(controller, drawing.controller(), AcDb::kForRead);
    unsigned short count = 0;
    EXPECT_EQ(Acad::eOk, controller->numDoor(count));
    EXPECT_THROW(controller->setNumDoor(1), cadtest::HostStopped);
    controller->close();
    EXPECT_THROW(controller->numDoor(count), cadtest::HostStopped);
}

} // namespace
