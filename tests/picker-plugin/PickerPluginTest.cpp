// Tavrin.8bc hosted by pickerhost, against the fake colour assistant
// (fake/FakeTavrin.cpp) registered in a temporary registry.
#include "FakeTavrin.h"
#include "PickerTestSupport.h"
#include "imaging/PickerHostCommand.h"
#include "win32/MessageBox.h"

#include <sstream>
#include <thread>

using namespace imaging;

namespace {

// Red 0x34, green 0x78, blue 0x56; the fake prints the initial colour blue first, as 567834.
const TColor sample = RGBToColor(0x34, 0x78, 0x56);

// A host of its own whose handle suite counts its calls, spoiled as a case asks.
struct HostWithSuite {
    // Counters are reset after make() and the spoiling is applied before the host sees the suite,
    // so a case counts only the host's use of what it was given.
    explicit HostWithSuite(void (*spoil)(HandleSuite&)) : suite(CountingSuite::make())
    {
        CountingSuite::reset();
        spoil(suite);
        host.setHandleSuite(&suite);
    }

    // Declared before host, so it is built first and destroyed after the host that points at it.
    HandleSuite suite;
    PickerHost host{TAVRIN_PICKER_PATH};
};

class PickerPlugin : public ::testing::Test {
protected:
    // The fixture's members, registry_ among them, are built before SetUp, so the fake is
    // registered in the temporary registry and each test starts with an empty script and zero
    // counters.
    void SetUp() override
    {
        fake_tavrin::reset();
        ASSERT_TRUE(RegisterServer(FAKE_TAVRIN_PATH));
        CountingSuite::reset();
    }

    fake_tavrin::Script& fake() { return fake_tavrin::script(); }

    // The user will accept the sample colour.
    void acceptSample()
    {
        fake().accept = true;
        fake().chosen = static_cast<OLE_COLOR>(sample);
    }

    TemporaryRegistry registry_;
    win32::MessageBoxRecorder boxes_;
    PickerHost host_{TAVRIN_PICKER_PATH};
};

// Only each component's low byte reaches the assistant, packed blue, green, red: 0x1234, 0x5678,
// 0x9A56 give 34, 78, 56 and print as 567834; the fourth component never matters.
TEST_F(PickerPlugin, StartsTheAssistantWithTheLowBytesOfTheComponents)
{
    struct Case {
        uint16 components[4];
        const char* initialColor;
    };
    const Case cases[] = {
        {{0x1234, 0x5678, 0x9A56, 0xFFFF}, "initialColor 567834"},
        {{0x1234, 0x5678, 0x9A56, 0x0000}, "initialColor 567834"},
        {{0xFF00, 0x00FF, 0x0001, 0x1234}, "initialColor 01FF00"},
        {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, "initialColor FFFFFF"},
    };
    for (const Case& c : cases) {
        // Each case starts a fresh script, so calls.front() is that case's first call.
        fake_tavrin::reset();
        PickerParameterBlock block = host_.makeBlock(0);
        std::copy(std::begin(c.components), std::end(c.components), block.components);
        EXPECT_EQ(host_.call(selectorPick, &block), resultSuccess);
        ASSERT_FALSE(fake().calls.empty());
        EXPECT_EQ(fake().calls.front(), c.initialColor);
    }
}

// Each accepted 8-bit channel is copied into both bytes of its 16-bit component, 0x34 becoming
// 0x3434, so reading the low byte back gives the same channel.
TEST_F(PickerPlugin, AcceptingWritesRGBWithEachChannelInBothBytes)
{
    acceptSample();
    const PickOutcome outcome = host_.pick(RGBToColor(1, 2, 3));
    EXPECT_EQ(outcome.result, resultSuccess);
    EXPECT_EQ(outcome.block.resultSpace, colourSpaceRGB);
    EXPECT_EQ(outcome.block.components[0], 0x3434);
    EXPECT_EQ(outcome.block.components[1], 0x7878);
    EXPECT_EQ(outcome.block.components[2], 0x5656);
    EXPECT_EQ(outcome.block.components[3], 0);
    EXPECT_EQ(outcome.colour, sample);
    const std::vector<std::string> calls{"initialColor 030201", "QuickLaunch", "SelectedColor", "DlgRetVal"};
    EXPECT_EQ(fake().calls, calls);

    // The written components read back as the same colour.
    fake().calls.clear();
    // Picking again from the written block shows the round trip: its low bytes give 567834, the
    // sample.
    PickerParameterBlock again = outcome.block;
    host_.call(selectorPick, &again);
    EXPECT_EQ(fake().calls.front(), "initialColor 567834");
}

// Cancelling still drives the same four members as an accepted pick, yet chosen 0x123456 is never
// written and resultSpace 7 survives.
TEST_F(PickerPlugin, CancellingLeavesTheBlockAsItWas)
{
    fake().accept = false;
    fake().chosen = 0x123456;
    PickerParameterBlock block = host_.makeBlock(sample);
    block.resultSpace = 7;
    const PickerParameterBlock before = block;
    EXPECT_EQ(host_.call(selectorPick, &block, 0x7777), resultSuccess);
    EXPECT_TRUE(SameBlock(block, before));
    EXPECT_EQ(fake().calls.size(), 4u);
}

// Each pick creates one assistant object and releases it before returning, so alive is back to 0
// after two picks.
TEST_F(PickerPlugin, EveryPickHasAnObjectOfItsOwnReleasedAtTheEnd)
{
    host_.pick(sample);
    host_.pick(sample);
    EXPECT_EQ(fake().created, 2);
    EXPECT_EQ(fake().alive, 0);
}

// The first pick makes one handle and stores it in the data slot; a later call with selector 5
// reuses it. Each call locks and unlocks the globals once, giving two of each, and nothing is
// disposed.
TEST_F(PickerPlugin, TheGlobalsHandleIsMadeOnceAndKeptInTheDataSlot)
{
    HandleSuite suite = CountingSuite::make();
    host_.setHandleSuite(&suite);
    EXPECT_EQ(host_.dataSlot(), 0);
    host_.pick(sample);
    const std::intptr_t slot = host_.dataSlot();
    ASSERT_NE(slot, 0);
    EXPECT_TRUE(HostHandles::owns(reinterpret_cast<BlockHandle>(slot)));

    PickerParameterBlock block = host_.makeBlock(sample);
    host_.call(5, &block);
    EXPECT_EQ(host_.dataSlot(), slot);
    EXPECT_EQ(CountingSuite::news, 1);
    EXPECT_EQ(CountingSuite::disposes, 0);
    EXPECT_EQ(CountingSuite::locks, 2);
    EXPECT_EQ(CountingSuite::unlocks, 2);

    // The globals name the last call's block (after its result word's address).
    const auto handle = reinterpret_cast<BlockHandle>(slot);
    const char* globals = HostHandles::suite()->lockHandle(handle, false);
    PickerParameterBlock* named = nullptr;
    std::memcpy(&named, globals + sizeof(void*), sizeof named);
    HostHandles::suite()->unlockHandle(handle);
    EXPECT_EQ(named, &block);
}

// A suite whose version is changed to 0 or 2, whose routine count is 7, or that lacks any one of
// the six routines listed is ignored entirely: no counted routine runs, yet both picks succeed.
TEST_F(PickerPlugin, SuitesItCannotUseGiveWayToItsOwnMemory)
{
    struct Case {
        const char* what;
        void (*spoil)(HandleSuite&);
    };
    const Case cases[] = {
        {"version 2", [](HandleSuite& s) { s.version = 2; }},
        {"version 0", [](HandleSuite& s) { s.version = 0; }},
        {"7 routines", [](HandleSuite& s) { s.routineCount = 7; }},
        {"no new", [](HandleSuite& s) { s.newHandle = nullptr; }},
        {"no dispose", [](HandleSuite& s) { s.disposeHandle = nullptr; }},
        {"no get size", [](HandleSuite& s) { s.getSize = nullptr; }},
        {"no set size", [](HandleSuite& s) { s.setSize = nullptr; }},
        {"no lock", [](HandleSuite& s) { s.lockHandle = nullptr; }},
        {"no unlock", [](HandleSuite& s) { s.unlockHandle = nullptr; }},
    };
    for (const Case& c : cases) {
        // A fresh host per case, since a data slot once filled is kept across calls.
        HostWithSuite hosted(c.spoil);
        PickerHost& host = hosted.host;
        acceptSample();
        const PickOutcome first = host.pick(0);
        const PickOutcome second = host.pick(0);
        EXPECT_EQ(first.colour, sample) << c.what;
        EXPECT_EQ(second.result, resultSuccess) << c.what;
        EXPECT_EQ(CountingSuite::news + CountingSuite::locks + CountingSuite::unlocks, 0) << c.what;

        // The emulated handle: a record whose first word is the data block's
        // address, followed by the tag 'FOTO'.
        const auto* record = reinterpret_cast<const std::byte*>(host.dataSlot());
        ASSERT_NE(record, nullptr) << c.what;
        void* data = nullptr;
        std::int32_t tag = 0;
        std::memcpy(&data, record, sizeof data);
        std::memcpy(&tag, record + sizeof data, sizeof tag);
        EXPECT_NE(data, nullptr) << c.what;
        EXPECT_EQ(tag, static_cast<std::int32_t>(MakeFourCharCode("FOTO"))) << c.what;
    }
}

// A null suite falls back the same way as a spoiled one: the slot holds the picker's own record,
// not a host handle.
TEST_F(PickerPlugin, TheEmulationServesABlockWithoutSuite)
{
    host_.setHandleSuite(nullptr);
    acceptSample();
    EXPECT_EQ(host_.pick(0).colour, sample);
    EXPECT_NE(host_.dataSlot(), 0);
    EXPECT_FALSE(HostHandles::owns(reinterpret_cast<BlockHandle>(host_.dataSlot())));
}

// Selectors 2, 5, -1 and 100 all return success without touching the block, making an assistant
// object or showing a box.
TEST_F(PickerPlugin, SelectorsOtherThanPickAndAboutChangeNothing)
{
    for (const int16 selector : {int16{2}, int16{5}, int16{-1}, int16{100}}) {
        PickerParameterBlock block = host_.makeBlock(sample);
        const PickerParameterBlock before = block;
        EXPECT_EQ(host_.call(selector, &block, 0x7777), resultSuccess) << selector;
        EXPECT_TRUE(SameBlock(block, before)) << selector;
    }
    EXPECT_EQ(fake().created, 0);
    EXPECT_TRUE(boxes_.boxes().empty());
}

// About answers from the picker's own text with a single OK box and an information icon, and
// leaves the block as it was.
TEST_F(PickerPlugin, AboutShowsThePickersNameVersionAndCopyright)
{
    PickerParameterBlock block = host_.makeBlock(sample);
    const PickerParameterBlock before = block;
    EXPECT_EQ(host_.call(selectorAbout, &block, 0x7777), resultSuccess);
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].caption, "About Tavrin");
    EXPECT_EQ(boxes_.boxes()[0].text,
              "Tavrin colour picker, version 1.01.1123\nCopyright (C) Velmora. All rights reserved.");
    EXPECT_EQ(boxes_.boxes()[0].flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_TRUE(SameBlock(block, before));
    EXPECT_EQ(fake().created, 0) << "About asks nothing of the colour assistant";
}

// The failing ids are those the fake records for initialColor (9), QuickLaunch (2), SelectedColor
// (5) and DlgRetVal (4), in the order a pick calls them; any failure ends with resultFailure,
// releases the object and unlocks the globals it locked.
TEST_F(PickerPlugin, AFailingMemberEndsThePickWithMinusOneAndWritesNothing)
{
    for (const DISPID failing : {9, 2, 5, 4}) {
        fake_tavrin::reset();
        fake().accept = true;
        fake().chosen = 0x123456;
        fake().failing = failing;
        CountingSuite::reset();
        HandleSuite suite = CountingSuite::make();
        host_.setHandleSuite(&suite);
        PickerParameterBlock block = host_.makeBlock(sample);
        const PickerParameterBlock before = block;
        EXPECT_EQ(host_.call(selectorPick, &block), resultFailure) << failing;
        EXPECT_TRUE(SameBlock(block, before)) << failing;
        EXPECT_EQ(fake().alive, 0) << failing;
        EXPECT_EQ(CountingSuite::locks, CountingSuite::unlocks) << "the globals stay locked after " << failing;
    }
}

// A null parameter block fails before any assistant object is made.
TEST_F(PickerPlugin, WithoutAnEditorBlockTheCallFails)
{
    EXPECT_EQ(host_.call(selectorPick, nullptr), resultFailure);
    EXPECT_EQ(fake().created, 0);
}

// When the globals cannot be made or locked, the pick still writes the colour but leaves the slot
// at 0: a failed new disposes nothing, a failed lock disposes the handle it made, and nothing is
// unlocked.
TEST_F(PickerPlugin, WithoutGlobalsAPickStillRunsAndReportsItsResult)
{
    struct Case {
        const char* what;
        void (*spoil)(HandleSuite&);
        int disposes;
    };
    const Case cases[] = {
        {"no handle", [](HandleSuite& s) { s.newHandle = [](int32) -> BlockHandle { return nullptr; }; }, 0},
        {"no lock", [](HandleSuite& s) { s.lockHandle = [](BlockHandle, bool) -> char* { return nullptr; }; }, 1},
    };
    for (const Case& c : cases) {
        HostWithSuite hosted(c.spoil);
        PickerHost& host = hosted.host;
        acceptSample();
        PickerParameterBlock block = host.makeBlock(0);
        EXPECT_EQ(host.call(selectorPick, &block, 0x7777), resultSuccess) << c.what;
        EXPECT_EQ(ColourOfBlock(block), sample) << c.what;
        EXPECT_EQ(host.dataSlot(), 0) << c.what;
        EXPECT_EQ(CountingSuite::disposes, c.disposes) << c.what;
        EXPECT_EQ(CountingSuite::unlocks, 0) << c.what;
    }
}

// Runs the command-line host in-process: it prints the picker's name and category, the accepted
// colour red first as 347856 where the assistant saw it blue first, and the result 0.
TEST_F(PickerPlugin, TheCommandLinePrintsTheAcceptedColour)
{
    acceptSample();
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> arguments{TAVRIN_PICKER_PATH, "pick", "010203"};
    EXPECT_EQ(RunPickerHost(arguments, out, err), 0);
    EXPECT_EQ(out.str(), "Colour picker \"Tavrin\", category \"KRV\"\naccepted 347856\nresult 0\n");
    EXPECT_EQ(err.str(), "");
}

// The colour assistant is missing or cannot be reached: nothing is shown,
// nothing written, and the call still runs through.
class PickerPluginWithoutAssistant : public ::testing::Test {
protected:
    TemporaryRegistry registry_;
};

// Without registration the pick creates nothing, keeps the block and still reports success.
TEST_F(PickerPluginWithoutAssistant, NotRegisteredGivesZeroAndKeepsTheBlock)
{
    fake_tavrin::reset();
    PickerHost host(TAVRIN_PICKER_PATH);
    PickerParameterBlock block = host.makeBlock(sample);
    const PickerParameterBlock before = block;
    EXPECT_EQ(host.call(selectorPick, &block, 0x7777), resultSuccess);
    EXPECT_TRUE(SameBlock(block, before));
    EXPECT_EQ(fake_tavrin::script().created, 0);
}

// The host is built on a new thread with no COM apartment, so even a registered, accepting fake is
// never created; the thread's results are read only after join.
TEST_F(PickerPluginWithoutAssistant, COMNotInitialisedOnTheThreadGivesZeroAndKeepsTheBlock)
{
    fake_tavrin::reset();
    ASSERT_TRUE(RegisterServer(FAKE_TAVRIN_PATH));
    fake_tavrin::script().accept = true;
    int16 result = 0x7777;
    bool unchanged = false;
    std::thread editor([&] {
        PickerHost host(TAVRIN_PICKER_PATH, ComApartment::None);
        PickerParameterBlock block = host.makeBlock(sample);
        const PickerParameterBlock before = block;
        result = host.call(selectorPick, &block, 0x7777);
        unchanged = SameBlock(block, before);
    });
    editor.join();
    EXPECT_EQ(result, resultSuccess);
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(fake_tavrin::script().created, 0);
}

} // namespace
