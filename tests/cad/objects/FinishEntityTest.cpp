/*
 * Checks what the two finish entities draw and how they respond to edits. The plan finish is a
 * closed polyline cross whose five tag slots are drawn as texts near the corners of its unit
 * squares, then its outline; the wall finish is a circle followed by its tag. Each drawing goes
 * through an AcGiGeometryRecorder, and the tests compare the recorded primitives in order. Further
 * tests cover moving, scaling and rotating, slot numbers outside 1 to 5, text getters that return
 * malloc'd copies for the caller to free, and access checks that stop the host when a wall is not
 * open for the change asked of it.
 */
#include "TrevalonTestSupport.h"

#include "acgi.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <numbers>

namespace {

using trevalontest::taken;

// The tolerance for coordinates and heights that come out of floating-point arithmetic.
constexpr double kTolerance = 1e-9;
// How far each plan tag sits from its square's lower-left corner along both axes, as the drawing
// is expected to place it.
constexpr double kInset = 0.10071428571;

// Compares each axis separately, so a failure names the coordinate that is off.
void expectNear(const AcGePoint3d& expected, const AcGePoint3d& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
}

// Returns the primitives in the order the entity draws them; several tests index into this order.
std::vector<AcGiPrimitive> drawn(AcDbEntity& entity)
{
    AcGiGeometryRecorder recorder;
    recorder.draw(&entity);
    return recorder.primitives();
}

// The default outline first goes around the plus sign made of five unit squares in a 3 by 3 grid
// (vertices 0 to 11). It then runs (2,2), (2,1), (1,1), and closing back to (1,2) completes the
// centre square.
TEST(PlanFinish, NewSymbolIsTheClosedCross)
{
    VLMRPlanFinish plan;
    EXPECT_EQ(15u, plan.numVerts());
    EXPECT_TRUE(plan.isClosed());
    EXPECT_EQ(3, plan.colorIndex());
    EXPECT_DOUBLE_EQ(3.0, plan.width());
    const double expected[15][2] = {{1, 2}, {1, 3}, {2, 3}, {2, 2}, {3, 2}, {3, 1}, {2, 1}, {2, 0},
                                    {1, 0}, {1, 1}, {0, 1}, {0, 2}, {2, 2}, {2, 1}, {1, 1}};
    for (unsigned int i = 0; i < 15; ++i) {
        AcGePoint2d point;
        plan.getPointAt(i, point);
        EXPECT_EQ(AcGePoint2d(expected[i][0], expected[i][1]), point) << "vertex " << i;
    }
    // A new symbol gives empty text for every kind in every slot; taken frees each returned copy.
    for (int slot = 1; slot <= 5; ++slot) {
        char* text = nullptr;
        plan.getTagNum(slot, text);
        EXPECT_EQ("", taken(text));
        plan.getMaterialNum(slot, text);
        EXPECT_EQ("", taken(text));
        plan.getColorNum(slot, text);
        EXPECT_EQ("", taken(text));
        plan.getDescNum(slot, text);
        EXPECT_EQ("", taken(text));
    }
}

// The whole outline moves by the given point, so grid corner (0,0) lands on (10,20). Vertex 0, at
// (1,2), becomes (11,22), and vertex 10, at (0,1), becomes (10,21). The point's z of 5 does not
// touch the elevation, and the width stays 3.
TEST(PlanFinish, SetCentrePutsTheLowerLeftCornerThere)
{
    VLMRPlanFinish plan;
    plan.setElevation(7.0);
    plan.setCentre(AcGePoint3d(10, 20, 5));
    AcGePoint2d point;
    plan.getPointAt(0, point);
    EXPECT_EQ(AcGePoint2d(11, 22), point);
    plan.getPointAt(10, point);
    EXPECT_EQ(AcGePoint2d(10, 21), point);
    EXPECT_DOUBLE_EQ(7.0, plan.elevation());
    EXPECT_DOUBLE_EQ(3.0, plan.width());
}

// Removing index 10 five times leaves vertices 0 to 9. setCentre moves those, then reports on the
// command line when it reaches index 10. Vertex 9, at (1,1), ends at (11,21).
TEST(PlanFinish, SetCentreStopsAtTheFirstMissingVertex)
{
    cadtest::CommandLineCapture commandLine;
    VLMRPlanFinish plan;
    for (int i = 0; i < 5; ++i)
        plan.removeVertexAt(10);
    plan.setCentre(AcGePoint3d(10, 20, 0));
    EXPECT_EQ("\nERROR adding vertices to the polyline in worldDraw", commandLine.text());
    AcGePoint2d point;
    plan.getPointAt(9, point);
    EXPECT_EQ(AcGePoint2d(11, 21), point);
}

// A slot and the lower-left corner of its square in the default grid: 1 top, 2 right, 3 bottom, 4
// left, 5 centre.
struct SlotPlace {
    int slot;
    double x;
    double y;
};

void PrintTo(const SlotPlace& place, std::ostream* out) { *out << "slot " << place.slot; }

class PlanTags : public testing::TestWithParam<SlotPlace> {};

// Drawing gives the five slot texts in slot order, then the polyline, six primitives in all. Slot
// 2's text, for example, starts at (2 + kInset, 1 + kInset, 0).
TEST_P(PlanTags, StartNearTheLowerLeftCornerOfTheirSquare)
{
    VLMRPlanFinish plan;
    plan.setTag1("T1");
    plan.setTag2("T2");
    plan.setTag3("T3");
    plan.setTag4("T4");
    plan.setTag5("T5");
    const std::vector<AcGiPrimitive> primitives = drawn(plan);
    ASSERT_EQ(6u, primitives.size());
    // Slot n is primitive n - 1, because the texts come first.
    const AcGiPrimitive& text = primitives[static_cast<std::size_t>(GetParam().slot - 1)];
    EXPECT_EQ(AcGiPrimitive::Kind::kText, text.kind);
    EXPECT_EQ("T" + std::to_string(GetParam().slot), text.text);
    expectNear(AcGePoint3d(GetParam().x + kInset, GetParam().y + kInset, 0), text.position);
    EXPECT_NEAR(0.22727272727272727, text.height, kTolerance);
    EXPECT_DOUBLE_EQ(0.78, text.widthFactor);
    EXPECT_DOUBLE_EQ(0.0, text.oblique);
    EXPECT_TRUE(text.direction.isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(text.normal.isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_EQ(3, text.color);
    EXPECT_EQ(AcGiPrimitive::Kind::kPolyline, primitives.back().kind);
}

INSTANTIATE_TEST_SUITE_P(Slots, PlanTags,
                         testing::Values(SlotPlace{1, 1, 2}, SlotPlace{2, 2, 1}, SlotPlace{3, 1, 0},
                                         SlotPlace{4, 0, 1}, SlotPlace{5, 1, 1}));

// The tags take the elevation as z. Slot 1 is at grid (1,2) + (10,20) = (11,22); primitive 4 is
// slot 5, at (1,1) + (10,20) = (11,21).
TEST(PlanFinish, TagsLieAtTheSymbolsElevation)
{
    VLMRPlanFinish plan;
    plan.setElevation(7.5);
    plan.setCentre(AcGePoint3d(10, 20, 0));
    const std::vector<AcGiPrimitive> primitives = drawn(plan);
    ASSERT_EQ(6u, primitives.size());
    expectNear(AcGePoint3d(11 + kInset, 22 + kInset, 7.5), primitives[0].position);
    expectNear(AcGePoint3d(11 + kInset, 21 + kInset, 7.5), primitives[4].position);
}

// Unset tags are still drawn as empty texts, so the primitive count does not depend on which slots
// are filled.
TEST(PlanFinish, EmptyTagsAreDrawnToo)
{
    VLMRPlanFinish plan;
    const std::vector<AcGiPrimitive> primitives = drawn(plan);
    ASSERT_EQ(6u, primitives.size());
    EXPECT_EQ("", primitives[0].text);
}

// Scaling by 2 doubles the text height. A quarter turn about Z maps (x, y) to (-y, x), so slot 1's
// start (1 + kInset, 2 + kInset) becomes (-2 - kInset, 1 + kInset), and its direction becomes the
// Y axis.
TEST(PlanFinish, TagsFollowTheSymbolWhenScaledOrRotated)
{
    VLMRPlanFinish scaled;
    scaled.transformBy(AcGeMatrix3d::scaling(2.0));
    EXPECT_NEAR(2 * 0.22727272727272727, drawn(scaled)[0].height, kTolerance);

    VLMRPlanFinish rotated;
    rotated.transformBy(AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis));
    const AcGiPrimitive text = drawn(rotated)[0];
    EXPECT_TRUE(text.direction.isEqualTo(AcGeVector3d::kYAxis));
    expectNear(AcGePoint3d(-2 - kInset, 1 + kInset, 0), text.position);
}

// The circle is drawn at the centre with the default radius of 1. The tag starts at the centre
// offset by (-0.5, -0.25) and is 0.4 high.
TEST(WallFinish, DrawsItsCircleThenItsTag)
{
    VLMRWallFinish wall;
    wall.setTag("Pt1");
    wall.setCenter(AcGePoint3d(5, 5, 0));
    EXPECT_EQ(3, wall.colorIndex());
    const std::vector<AcGiPrimitive> primitives = drawn(wall);
    ASSERT_EQ(2u, primitives.size());
    EXPECT_EQ(AcGiPrimitive::Kind::kCircle, primitives[0].kind);
    EXPECT_EQ(AcGePoint3d(5, 5, 0), primitives[0].position);
    EXPECT_DOUBLE_EQ(1.0, primitives[0].radius);
    const AcGiPrimitive& text = primitives[1];
    EXPECT_EQ("Pt1", text.text);
    expectNear(AcGePoint3d(4.5, 4.75, 0), text.position);
    EXPECT_DOUBLE_EQ(0.4, text.height);
    EXPECT_DOUBLE_EQ(0.9, text.widthFactor);
    EXPECT_EQ(AcGeVector3d(1, 0, 0), text.direction);
}

// A name for test output and the error message, and a function that calls one of the four slot
// getters, so one test body covers all four.
struct BadSlotGetter {
    const char* name;
    Acad::ErrorStatus (*getter)(const VLMRPlanFinish&, int, char*&);
};

void PrintTo(const BadSlotGetter& getter, std::ostream* out) { *out << getter.name; }

class BadSlots : public testing::TestWithParam<BadSlotGetter> {};

// Slots 0 and 6 are the nearest values outside 1 to 5. Each returns status 4, leaves the caller's
// pointer as it was, and prints a message that names the getter. A fresh capture per slot checks
// each message on its own.
TEST_P(BadSlots, AreReportedAndLeaveTheTextAlone)
{
    VLMRPlanFinish plan;
    for (const int slot : {0, 6}) {
        cadtest::CommandLineCapture commandLine;
        char sentinel[] = "unchanged";
        char* text = sentinel;
        EXPECT_EQ(4, GetParam().getter(plan, slot, text));
        EXPECT_EQ(sentinel, text);
        EXPECT_EQ(std::string("\nERROR - switched on bad value in ") + GetParam().name, commandLine.text());
    }
}

// #Name turns the method name into the case's text. The lambda captures nothing, so it converts to
// the getter pointer.
#define SLOT_GETTER(Name)                                                                          \
    BadSlotGetter                                                                                  \
    {                                                                                              \
        #Name, [](const VLMRPlanFinish& finish, int number, char*& out) { return finish.Name(number, out); } \
    }

INSTANTIATE_TEST_SUITE_P(Getters, BadSlots,
                         testing::Values(SLOT_GETTER(getTagNum), SLOT_GETTER(getMaterialNum),
                                         SLOT_GETTER(getColorNum), SLOT_GETTER(getDescNum)),
                         [](const testing::TestParamInfo<BadSlotGetter>& param) { return std::string(param.param.name); });
#undef SLOT_GETTER

// Changing the caller's buffer after setMaterial does not show up, so the setter keeps its own
// copy. Two reads give two separate buffers, each freed with std::free. Passing null stores empty
// text. getDescNum(3) and desc3 read the same slot.
TEST(FinishTexts, GettersHandOutFreshCopiesAndSettersKeepTheirOwn)
{
    VLMRWallFinish wall;
    char typed[] = "Paint";
    wall.setMaterial(typed);
    typed[0] = 'F';
    char* first = nullptr;
    char* second = nullptr;
    wall.material(first);
    wall.material(second);
    EXPECT_NE(first, second);
    EXPECT_STREQ("Paint", first);
    std::free(first);
    std::free(second);
    wall.setMaterial(nullptr);
    wall.material(first);
    EXPECT_EQ("", taken(first));

    VLMRPlanFinish plan;
    plan.setDesc3("Room 101");
    char* text = nullptr;
    plan.getDescNum(3, text);
    EXPECT_EQ("Room 101", taken(text));
    plan.desc3(text);
    EXPECT_EQ("Room 101", taken(text));
}

// HostStopCatcher turns a host stop into a HostStopped exception. Opened for read, the wall still
// gives its 5 grip points, but transformBy, moveStretchPointsAt and setTag stop the host. After
// close, even getGripPoints does.
TEST(WallFinish, OperationsAssertTheirAccess)
{
    cadtest::HostStopCatcher stops;
    trevalontest::FinishDrawing drawing;
    const AcDbObjectId id = drawing.addWall("Paint", "ABCD-EFGH-JKLM", "Pt1");
    VLMRWallFinish* wall = nullptr;
    acdbOpenObject(wall, id, AcDb::kForRead);
    AcGePoint3dArray points;
    AcDbIntArray modes, ids;
    EXPECT_EQ(Acad::eOk, wall->getGripPoints(points, modes, ids));
    EXPECT_EQ(5, points.length());
    EXPECT_THROW(wall->transformBy(AcGeMatrix3d::scaling(2.0)), cadtest::HostStopped);
    EXPECT_THROW(wall->moveStretchPointsAt(AcDbIntArray{0}, AcGeVector3d(1, 0, 0)), cadtest::HostStopped);
    EXPECT_THROW(wall->setTag("Pt2"), cadtest::HostStopped);
    wall->close();
    EXPECT_THROW(wall->getGripPoints(points, modes, ids), cadtest::HostStopped);
}

// A wall outside any database: grip 0 moves the centre by the offset, a translation moves it
// again, from (2,3,0) to (3,4,1), and explode declines with eNotApplicable.
TEST(WallFinish, MovesAndExplodesAsItsCircle)
{
    VLMRWallFinish wall;
    EXPECT_EQ(Acad::eOk, wall.moveGripPointsAt(AcDbIntArray{0}, AcGeVector3d(2, 3, 0)));
    EXPECT_EQ(AcGePoint3d(2, 3, 0), wall.center());
    EXPECT_EQ(Acad::eOk, wall.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 1, 1))));
    EXPECT_EQ(AcGePoint3d(3, 4, 1), wall.center());
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(Acad::eNotApplicable, wall.explode(pieces));
}

} // namespace
