// Tavrin.8bc hosted by pickerhost against the real colour assistant,
// Tavrin.so, registered in a temporary registry. The dialog runs modally
// inside QuickLaunch on the test's thread; the test answers it from a timer.
#include "ColourDialogAnswer.h"
#include "KnownCodes.h"
#include "PickerTestSupport.h"
#include "QtApplication.h"
#include "win32/MessageBox.h"
#include "win32/Mutex.h"

#include <sys/stat.h>

using namespace imaging;

namespace {

// The sample colour, red 0x34, green 0x78, blue 0x56, which each pick starts from.
const TColor sample = RGBToColor(0x34, 0x78, 0x56);

class AssistantPick : public ::testing::Test {
protected:
    // Runs before SetUp, once every member is built, so the owner-only folder that XDG_RUNTIME_DIR
    // names exists before any named mutex is made in it; mkdir's result is not checked.
    AssistantPick()
    {
        testApplication();
        ::mkdir(runtime_.c_str(), 0700);
    }

    // Registers the real library into the registry folder that registry_ already points the
    // environment at.
    void SetUp() override { ASSERT_TRUE(RegisterServer(TAVRIN_LIBRARY_PATH)); }

    TempFolder scratch_;
    // Members are built in declaration order: runtime_ needs scratch_'s path, and mutexes_ below
    // needs runtime_.
    std::string runtime_ = (scratch_.path() / "runtime").string();
    ScopedEnvironment registry_{"TAVRIN_REGISTRY_DIR", (scratch_.path() / "registry").c_str()};
    ScopedEnvironment settings_{"TAVRIN_CONFIG_DIR", (scratch_.path() / "config").c_str()};
    // Named mutexes of the test's own: no other process refuses or holds them.
    ScopedEnvironment mutexes_{"XDG_RUNTIME_DIR", runtime_.c_str()};
    win32::MessageBoxRecorder boxes_;
    PickerHost host_{TAVRIN_PICKER_PATH};
};

// The timer presses OK after choosing the code; each written component repeats its byte, 0x32
// becoming 0x3232.
TEST_F(AssistantPick, OkHandsBackTheColourChangedInTheDialog)
{
    answerColourDialog("btnOK", inGamutCode);
    const PickOutcome outcome = host_.pick(sample);
    EXPECT_EQ(outcome.result, resultSuccess);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.colour, inGamutCodeColour);
    EXPECT_EQ(outcome.block.components[0], 0x3232);
    EXPECT_EQ(outcome.block.components[1], 0x6666);
    EXPECT_EQ(outcome.block.components[2], 0xCCCC);
    EXPECT_EQ(outcome.block.components[3], 0);
}

TEST_F(AssistantPick, CancelLeavesTheBlock)
{
    answerColourDialog("btnCancel");
    PickerParameterBlock block = host_.makeBlock(sample);
    const PickerParameterBlock before = block;
    EXPECT_EQ(host_.call(selectorPick, &block, 0x7777), resultSuccess);
    EXPECT_TRUE(SameBlock(block, before));
}

// Holding the mutex makes the launch refuse; it is closed before the first ASSERT, so an early
// return cannot leave it held.
TEST_F(AssistantPick, ARefusedLaunchShowsWhyAndLeavesTheBlock)
{
    const HANDLE other = CreateMutex("PravixSuite");
    ASSERT_NE(other, nullptr);
    PickerParameterBlock block = host_.makeBlock(sample);
    const PickerParameterBlock before = block;
    EXPECT_EQ(host_.call(selectorPick, &block, 0x7777), resultSuccess);
    CloseHandle(other);
    EXPECT_TRUE(SameBlock(block, before));
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Please close all instances of Pravix and try again.");
}

// No dialog answer is set here: About only shows a message box.
TEST_F(AssistantPick, AboutNeedsNoDialog)
{
    EXPECT_EQ(host_.about(), resultSuccess);
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].caption, "About Tavrin");
}

} // namespace
