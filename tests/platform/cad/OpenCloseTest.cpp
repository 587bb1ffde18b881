/*
 * Checks which opens, closes, upgrades, downgrades and erases of a database object succeed, and
 * with which status. A parameterised test replays each Protocol's steps against a fresh OneCircle
 * drawing. It applies close, upgrade, downgrade and erase to the pointer from the latest open, so
 * a script must open before it acts. Plain tests cover erased objects, opening as the wrong class,
 * accessors used without the access they need, and objects outside a database.
 */
#include "CadTestSupport.h"

#include "dbents.h"
#include "dbsymtb.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

enum class Op { kRead, kWrite, kClose, kUpgrade, kDowngrade, kErase };

// One scripted action and the status it must return.
struct Step {
    Op op;
    Acad::ErrorStatus expected;
};

// A named step script; the name becomes the instance's test name, so it must be unique and a valid
// identifier.
struct Protocol {
    const char* name;
    std::vector<Step> steps;
};

// Lets gtest show a failing parameter by its name instead of its bytes.
void PrintTo(const Protocol& protocol, std::ostream* out) { *out << protocol.name; }

// A drawing with one circle in model space, closed.
class OneCircle {
public:
    // Appends a circle at (1,2,0) with radius 3 to model space, which fills id, then closes both
    // so every test starts with nothing open.
    OneCircle()
    {
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, database.modelSpaceId(), AcDb::kForWrite);
        auto* circle = new AcDbCircle(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, 3.0);
        space->appendAcDbEntity(id, circle);
        circle->close();
        space->close();
    }
    AcDbDatabase database;
    AcDbObjectId id;
};

class OpenProtocol : public testing::TestWithParam<Protocol> {};

TEST_P(OpenProtocol, AnswersEachStep)
{
    OneCircle drawing;
    // object is what close, upgrade, downgrade and erase act on; opened receives each open's
    // output.
    AcDbObject* object = nullptr;
    AcDbObject* opened = nullptr;
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        Acad::ErrorStatus status = Acad::eOk;
        switch (step.op) {
        case Op::kRead:
            status = acdbOpenObject(opened, drawing.id, AcDb::kForRead);
            break;
        case Op::kWrite:
            status = acdbOpenObject(opened, drawing.id, AcDb::kForWrite);
            break;
        case Op::kClose:
            status = object->close();
            break;
        case Op::kUpgrade:
            status = object->upgradeOpen();
            break;
        case Op::kDowngrade:
            status = object->downgradeOpen();
            break;
        case Op::kErase:
            status = object->erase();
            break;
        }
        // Once an open has filled opened, later object steps act on that pointer.
        if (opened != nullptr)
            object = opened;
        EXPECT_EQ(step.expected, status) << "step " << i;
    }
}

// In SeveralReaders the two reads leave the circle open twice, so two closes succeed and the third
// returns eNotOpenForRead. The last argument names each instance after its Protocol.
INSTANTIATE_TEST_SUITE_P(
    Host, OpenProtocol,
    testing::Values(
        Protocol{"SeveralReaders",
                 {{Op::kRead, Acad::eOk}, {Op::kRead, Acad::eOk}, {Op::kClose, Acad::eOk},
                  {Op::kClose, Acad::eOk}, {Op::kClose, Acad::eNotOpenForRead}}},
        Protocol{"NoWriterWhileRead", {{Op::kRead, Acad::eOk}, {Op::kWrite, Acad::eWasOpenedForRead}}},
        Protocol{"NoReaderWhileWritten", {{Op::kWrite, Acad::eOk}, {Op::kRead, Acad::eWasOpenedForWrite}}},
        Protocol{"OneWriter", {{Op::kWrite, Acad::eOk}, {Op::kWrite, Acad::eWasOpenedForWrite}}},
        Protocol{"WriterClosesOnce",
                 {{Op::kWrite, Acad::eOk}, {Op::kClose, Acad::eOk}, {Op::kRead, Acad::eOk}}},
        Protocol{"SoleReaderUpgrades",
                 {{Op::kRead, Acad::eOk}, {Op::kUpgrade, Acad::eOk}, {Op::kRead, Acad::eWasOpenedForWrite},
                  {Op::kClose, Acad::eOk}, {Op::kWrite, Acad::eOk}}},
        Protocol{"OneOfTwoReadersCannotUpgrade",
                 {{Op::kRead, Acad::eOk}, {Op::kRead, Acad::eOk}, {Op::kUpgrade, Acad::eWasOpenedForRead}}},
        Protocol{"WriterUpgradesNothing", {{Op::kWrite, Acad::eOk}, {Op::kUpgrade, Acad::eWasOpenedForWrite}}},
        Protocol{"WriterDowngrades",
                 {{Op::kWrite, Acad::eOk}, {Op::kDowngrade, Acad::eOk}, {Op::kRead, Acad::eOk},
                  {Op::kDowngrade, Acad::eNotOpenForWrite}}},
        Protocol{"ErasedNeedsOpenErased",
                 {{Op::kWrite, Acad::eOk}, {Op::kErase, Acad::eOk}, {Op::kClose, Acad::eOk},
                  {Op::kRead, Acad::eWasErased}}}),
    [](const testing::TestParamInfo<Protocol>& param) { return param.param.name; });

// Without the fourth argument an erased object gives eWasErased, as ErasedNeedsOpenErased shows;
// with true it opens and still reports itself erased.
TEST(OpenProtocol, ErasedObjectsOpenWhenAskedFor)
{
    OneCircle drawing;
    AcDbObject* object = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(object, drawing.id, AcDb::kForWrite));
    object->erase();
    object->close();
    EXPECT_EQ(Acad::eOk, acdbOpenObject(object, drawing.id, AcDb::kForRead, true));
    EXPECT_TRUE(object->isErased());
    object->close();
}

// The refused open as a block table record must leave the circle closed, or the write open after
// it would fail.
TEST(OpenProtocol, OpeningAsAnotherClassLeavesNothingOpen)
{
    OneCircle drawing;
    AcDbBlockTableRecord* wrong = nullptr;
    EXPECT_EQ(Acad::eNotThatKindOfClass, acdbOpenObject(wrong, drawing.id, AcDb::kForWrite));
    AcDbCircle* circle = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(circle, drawing.id, AcDb::kForWrite));
    circle->close();
    AcDbObject* none = nullptr;
    EXPECT_EQ(Acad::eNullObjectId, acdbOpenObject(none, AcDbObjectId(), AcDb::kForRead));
}

// With the catcher in place a host stop surfaces as cadtest::HostStopped: setRadius needs write
// access, and radius needs the object open.
TEST(OpenProtocol, AccessorsAssertTheAccessTheyNeed)
{
    cadtest::HostStopCatcher stops;
    OneCircle drawing;
    AcDbCircle* circle = nullptr;
    acdbOpenObject(circle, drawing.id, AcDb::kForRead);
    EXPECT_DOUBLE_EQ(3.0, circle->radius());
    EXPECT_THROW(circle->setRadius(4.0), cadtest::HostStopped);
    circle->close();
    EXPECT_THROW(circle->radius(), cadtest::HostStopped);
    acdbOpenObject(circle, drawing.id, AcDb::kForWrite);
    EXPECT_EQ(Acad::eOk, circle->setRadius(4.0));
    EXPECT_DOUBLE_EQ(4.0, circle->radius());
    circle->close();
}

// A circle never added to a database counts as open for read and write, so setters work, but close
// returns eNotInDatabase.
TEST(OpenProtocol, ObjectsOutsideADatabaseAreAlwaysOpen)
{
    cadtest::HostStopCatcher stops;
    AcDbCircle circle;
    EXPECT_TRUE(circle.isReadEnabled());
    EXPECT_TRUE(circle.isWriteEnabled());
    EXPECT_EQ(Acad::eOk, circle.setRadius(2.0));
    EXPECT_EQ(Acad::eNotInDatabase, circle.close());
}

} // namespace
