/*
 * Checks how the finish controller picks a tag for a material and code pair, through requestTag
 * and makeTagBT. If a finish in the drawing already holds the same pair, its tag is reused;
 * otherwise the next number for that material is issued. FinishDrawing builds a database whose
 * walls and plan slots are searched in the order they were added. Tests that call makeTagBT
 * directly open the controller for write, pass their own entity iterator, and close the controller
 * afterwards. The expected tags pin down search order and which entities the search skips: erased,
 * held open, or out of the iterator's reach.
 */
#include "TrevalonTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using trevalontest::FinishDrawing;
using trevalontest::SlotTexts;

// kCode is the searched code; kOtherCode fills every non-matching slot, so those slots differ from
// the searched pair only by code.
const char* const kCode = "ABCD-EFGH-JKLM";
const char* const kOtherCode = "NPQR-TUVW-XY12";

// A plan whose slots hold the searched pair (Paint, kCode) where marked, each
// slot with a tag of its own (S1 .. S5).
std::array<SlotTexts, 5> planWithPairIn(std::initializer_list<int> matchingSlots)
{
    std::array<SlotTexts, 5> slots;
    for (int slot = 1; slot <= 5; ++slot)
        slots[static_cast<std::size_t>(slot - 1)] = {"S" + std::to_string(slot), "Paint", kOtherCode, ""};
    for (const int slot : matchingSlots)
        slots[static_cast<std::size_t>(slot - 1)].krvColor = kCode;
    return slots;
}

// One parameter case: the 1-based slots set to the searched pair, and the tag requestTag should
// return.
struct PlanSearch {
    std::vector<int> matchingSlots;
    const char* tag;
};

// Prints only the expected tag, so a failing case is reported by its tag instead of a byte dump of
// the struct.
void PrintTo(const PlanSearch& search, std::ostream* out) { *out << search.tag; }

class PlanSlotSearch : public testing::TestWithParam<PlanSearch> {};

TEST_P(PlanSlotSearch, TheLowestMatchingSlotGivesItsTag)
{
    FinishDrawing drawing;
    // Starts from a plan with no match and marks the parameter's slots, which gives the same plan
    // as planWithPairIn(GetParam().matchingSlots).
    std::array<SlotTexts, 5> slots = planWithPairIn({});
    for (const int slot : GetParam().matchingSlots)
        slots[static_cast<std::size_t>(slot - 1)].krvColor = kCode;
    drawing.addPlan(slots);
    EXPECT_EQ(GetParam().tag, drawing.requestTag("Paint", kCode));
}

// With {2, 4} the lower slot wins and S2 is returned. With no match a fresh tag Pt1 is issued, the
// first Paint number in a new drawing.
INSTANTIATE_TEST_SUITE_P(Slots, PlanSlotSearch,
                         testing::Values(PlanSearch{{3}, "S3"}, PlanSearch{{2, 4}, "S2"}, PlanSearch{{5}, "S5"},
                                         PlanSearch{{1, 2, 3, 4, 5}, "S1"}, PlanSearch{{}, "Pt1"}));

// Both drawings hold the same wall and plan; only the insertion order differs, and the one added
// first supplies the tag.
TEST(MakeTag, TheFirstFinishInTheBlockWins)
{
    FinishDrawing wallFirst;
    wallFirst.addWall("Paint", kCode, "Wall");
    wallFirst.addPlan(planWithPairIn({1}));
    EXPECT_EQ("Wall", wallFirst.requestTag("Paint", kCode));

    FinishDrawing planFirst;
    planFirst.addPlan(planWithPairIn({1}));
    planFirst.addWall("Paint", kCode, "Wall");
    EXPECT_EQ("S1", planFirst.requestTag("Paint", kCode));
}

// A match whose tag is empty is still a match: the empty tag comes back and the Paint counter
// stays at 0, so no number was used up.
TEST(MakeTag, AMatchingFinishWithAnEmptyTagGivesTheEmptyTag)
{
    FinishDrawing drawing;
    drawing.addWall("Paint", kCode, "");
    EXPECT_EQ("", drawing.requestTag("Paint", kCode));
    EXPECT_EQ(0, drawing.counter(0));
}

// Passing false skips the search, so Pt1 is issued although a wall already holds Pt7. The second
// call gets an iterator that is already done, finds nothing, and issues Pt2 from the counter the
// first call advanced.
TEST(MakeTag, WithoutIteratorANewTagIsIssued)
{
    FinishDrawing drawing;
    drawing.addWall("Paint", kCode, "Pt7");
    EXPECT_EQ("Pt1", drawing.requestTag("Paint", kCode, false));

    VLMRFinishController* controller = nullptr;
    acdbOpenObject(controller, drawing.controller(), AcDb::kForWrite);
    auto exhausted = drawing.iterator();
    for (; !exhausted->done(); exhausted->step()) {
    }
    CString tag;
    controller->makeTagBT("Paint", kCode, &tag, exhausted.get());
    controller->close();
    EXPECT_STREQ("Pt2", tag);
}

// A null output pointer makes makeTagBT return eNullObjectPointer before it steps the iterator or
// numbers anything. The Door counter stays 0, so the next request still gets Dr1.
TEST(MakeTag, WithoutATagToSetNothingIsCounted)
{
    FinishDrawing drawing;
    drawing.addWall("Paint", kCode, "Pt7");
    VLMRFinishController* controller = nullptr;
    acdbOpenObject(controller, drawing.controller(), AcDb::kForWrite);
    const auto each = drawing.iterator();
    EXPECT_EQ(Acad::eNullObjectPointer, controller->makeTagBT("Door", kCode, nullptr, each.get()));
    EXPECT_FALSE(each->done()) << "nothing was searched";
    controller->close();
    EXPECT_EQ(0, drawing.counter(1));
    EXPECT_EQ("Dr1", drawing.requestTag("Door", kCode));
}

// seek(later) starts the search at the Door wall, after the Pt7 wall, so no match is seen and Pt1
// is issued. The kOtherCode wall sits in paper space, and the expected Pt2 shows a fresh iterator
// does not reach it either.
TEST(MakeTag, FinishesTheIteratorDoesNotReachAreNotFound)
{
    FinishDrawing drawing;
    drawing.addWall("Paint", kCode, "Pt7");
    const AcDbObjectId later = drawing.addWall("Door", kCode, "Dr1");
    drawing.addWall("Paint", kOtherCode, "Pt9", AcGePoint3d::kOrigin, drawing.database.paperSpaceId());

    VLMRFinishController* controller = nullptr;
    acdbOpenObject(controller, drawing.controller(), AcDb::kForWrite);
    auto each = drawing.iterator();
    ASSERT_EQ(Acad::eOk, each->seek(later));
    CString tag;
    controller->makeTagBT("Paint", kCode, &tag, each.get());
    EXPECT_STREQ("Pt1", tag);
    controller->makeTagBT("Paint", kOtherCode, &tag, drawing.iterator().get());
    EXPECT_STREQ("Pt2", tag);
    controller->close();
}

// An erased wall with the matching pair is skipped, so a new number is issued.
TEST(MakeTag, ErasedFinishesAreNotFound)
{
    FinishDrawing drawing;
    const AcDbObjectId wall = drawing.addWall("Paint", kCode, "Pt7");
    AcDbObject* object = nullptr;
    acdbOpenObject(object, wall, AcDb::kForWrite);
    object->erase();
    object->close();
    EXPECT_EQ("Pt1", drawing.requestTag("Paint", kCode));
}

// After a match the iterator is left on the matching entity, not stepped past it. Each entity the
// search opened (the Door wall and the match) can be opened for write again, so the search closed
// them.
TEST(MakeTag, TheIteratorStaysOnTheMatchAndEveryEntityIsClosed)
{
    FinishDrawing drawing;
    const AcDbObjectId first = drawing.addWall("Door", kCode, "Dr1");
    const AcDbObjectId match = drawing.addWall("Paint", kCode, "Pt4");
    drawing.addWall("Paint", kCode, "Pt5");

    VLMRFinishController* controller = nullptr;
    acdbOpenObject(controller, drawing.controller(), AcDb::kForWrite);
    auto each = drawing.iterator();
    CString tag;
    controller->makeTagBT("Paint", kCode, &tag, each.get());
    controller->close();
    EXPECT_STREQ("Pt4", tag);
    AcDbObjectId standing;
    each->getEntityId(standing);
    EXPECT_EQ(match, standing);
    for (const AcDbObjectId& id : {first, match}) {
        AcDbObject* object = nullptr;
        EXPECT_EQ(Acad::eOk, acdbOpenObject(object, id, AcDb::kForWrite));
        object->close();
    }
}

// The first wall stays open for write while the search runs. It is passed by, and the later wall's
// Pt8 is returned.
TEST(MakeTag, AFinishTheCallerHoldsOpenForWriteIsPassedBy)
{
    FinishDrawing drawing;
    const AcDbObjectId held = drawing.addWall("Paint", kCode, "Pt7");
    drawing.addWall("Paint", kCode, "Pt8");
    AcDbObject* open = nullptr;
    acdbOpenObject(open, held, AcDb::kForWrite);
    EXPECT_EQ("Pt8", drawing.requestTag("Paint", kCode));
    open->close();
}

} // namespace
