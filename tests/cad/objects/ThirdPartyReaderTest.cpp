// A DXF drawing written by the host, read by a DXF library of another maker
// (ezdxf); the test skips when that library is not installed.
#include "RunProgram.h"
#include "TrevalonTestSupport.h"

#include "dbents.h"
#include "dbpl.h"

#include <gtest/gtest.h>


namespace {

// Exit status the tests read as the reader library not being installed, so they skip instead of
// failing.
constexpr int kReaderMissing = 77;

// Runs the reader script under the configured Python with the written drawing and the path for the
// copy it saves. Returns everything the script printed and stores its exit status in exitStatus.
std::string runReader(const std::string& drawing, const std::string& resaved, int& exitStatus)
{
    const ProgramRun run = RunProgram({CADTEST_PYTHON, EZDXF_READER, drawing, resaved});
    exitStatus = run.status;
    return run.output;
}

// Matches only a whole line ending in a newline. For example, "version AC1015" does not match an
// output line "version AC10150", because the character after 1015 is 0, not the newline.
bool has(const std::string& output, const std::string& line) { return output.find(line + "\n") != std::string::npos; }

class ThirdPartyReader : public testing::Test {
protected:
    // Builds one tagged Paint wall finish, one plan finish with only its first slot filled, and
    // one plain circle at (5,5) with radius 1.5. It then writes the database to finishes.dxf; a
    // failed write stops the test and prints the database's error text.
    void SetUp() override
    {
        drawing.placeWall("Paint", "ABCD-EFGH-JKLM");
        std::array<trevalontest::SlotTexts, 5> slots{};
        slots[0] = {"Dr1", "Door", "NPQR-TUVW-XY12", "Entrance"};
        planId = drawing.addPlan(slots);
        AcDbBlockTableRecord* space = nullptr;
        // Model space is opened for write only while the circle is appended, and both objects are
        // closed before dxfOut writes the database.
        acdbOpenObject(space, drawing.database.modelSpaceId(), AcDb::kForWrite);
        auto* circle = new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 1.5);
        space->appendAcDbEntity(circleId, circle);
        circle->close();
        space->close();
        ASSERT_EQ(Acad::eOk, drawing.database.dxfOut(folder.file("finishes.dxf").c_str()))
            << drawing.database.fileErrorText();
    }

    trevalontest::FinishDrawing drawing;
    cadtest::TempFolder folder;
    // Ids kept so both tests can find the same objects by handle, in the reader's output and in
    // the resaved copy.
    AcDbObjectId planId;
    AcDbObjectId circleId;
};

TEST_F(ThirdPartyReader, OpensTheDrawingAndKeepsTheFinishObjects)
{
    int status = -1;
    const std::string output = runReader(folder.file("finishes.dxf"), folder.file("resaved.dxf"), status);
    if (status == kReaderMissing)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_EQ(0, status) << output;
    EXPECT_TRUE(has(output, "version AC1015")) << output;
    EXPECT_TRUE(has(output, "class VLMRWALLFINISH VLMRWallFinish Trevalon 1")) << output;
    EXPECT_TRUE(has(output, "class VLMRPLANFINISH VLMRPlanFinish Trevalon 1")) << output;
    EXPECT_TRUE(has(output, "class VLMRFINISHCONTROLLER VLMRFinishController Trevalon 0")) << output;
    // The wall's id is not kept, so only its type after "modelspace" is checked.
    EXPECT_NE(std::string::npos, output.find("modelspace VLMRWALLFINISH ")) << output;
    EXPECT_NE(std::string::npos, output.find("modelspace VLMRPLANFINISH " + planId.handle().text())) << output;
    EXPECT_TRUE(has(output, "modelspace CIRCLE " + circleId.handle().text() + " 5,5 1.5")) << output;
    EXPECT_TRUE(has(output, "rootdict VLMR_FINISH_CONTROL_DICTIONARY DICTIONARY")) << output;
    EXPECT_TRUE(has(output, "entry FINISH_CONTROLLER VLMRFINISHCONTROLLER")) << output;
    EXPECT_TRUE(has(output, "audit errors 0")) << output;
}

TEST_F(ThirdPartyReader, ItsCopyOfTheDrawingOpensHereWithTheFinishes)
{
    int status = -1;
    const std::string output = runReader(folder.file("finishes.dxf"), folder.file("resaved.dxf"), status);
    if (status == kReaderMissing)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_EQ(0, status) << output;
    AcDbDatabase resaved(false);
    ASSERT_EQ(Acad::eOk, resaved.dxfIn(folder.file("resaved.dxf").c_str())) << resaved.fileErrorText();
    AcDbObjectId id;
    // The plan must be found in the copy under the handle it had when it was written.
    ASSERT_EQ(Acad::eOk, resaved.getAcDbObjectId(id, false, planId.handle()));
    VLMRPlanFinish* plan = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(plan, id, AcDb::kForRead));
    char* text = nullptr;
    // desc1 hands out a text that taken copies and frees.
    plan->desc1(text);
    EXPECT_EQ("Entrance", trevalontest::taken(text));
    EXPECT_EQ(15u, plan->numVerts());
    plan->close();
}

} // namespace
