// The host with a probe picker (probe/ProbePicker.cpp): the module checked
// before it is loaded, the data slot kept, the host's handle suite offered,
// and the command line.
#include "imaging/HostHandles.h"
#include "imaging/PickerHost.h"
#include "imaging/PickerHostCommand.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace imaging;

namespace {

TEST(PickerHost, ShowsWhatTheModuleDeclares)
{
    PickerHost host(PROBE_PICKER_PATH);
    EXPECT_EQ(host.picker().name, "Probe");
    EXPECT_EQ(host.picker().category, "Tests");
    EXPECT_EQ(host.handleSuite(), HostHandles::suite());
}

TEST(PickerHost, BlocksCarryTheColourInBothBytesAndTheSuite)
{
    PickerHost host(PROBE_PICKER_PATH);
    // Each 8-bit channel is widened to 16 bits by repeating its byte, so 0x34 becomes 0x3434. The
    // fourth component is 0, and ColourOfBlock narrows the components back.
    const PickerParameterBlock block = host.makeBlock(RGBToColor(0x34, 0x78, 0x56));
    EXPECT_EQ(block.handleSuite(), HostHandles::suite());
    EXPECT_EQ(block.sourceSpace, colourSpaceRGB);
    EXPECT_EQ(block.resultSpace, colourSpaceNone);
    EXPECT_EQ(block.components[0], 0x3434);
    EXPECT_EQ(block.components[1], 0x7878);
    EXPECT_EQ(block.components[2], 0x5656);
    EXPECT_EQ(block.components[3], 0);
    EXPECT_EQ(ColourOfBlock(block), RGBToColor(0x34, 0x78, 0x56));
}

TEST(PickerHost, APickReportsTheAcceptedColour)
{
    PickerHost host(PROBE_PICKER_PATH);
    const PickOutcome outcome = host.pick(RGBToColor(0x10, 0x20, 0x30));
    EXPECT_TRUE(outcome.accepted);
    // The probe answers with each channel inverted: 0xFF - 0x10 is 0xEF, 0xFF - 0x20 is 0xDF, and
    // 0xFF - 0x30 is 0xCF.
    EXPECT_EQ(outcome.colour, RGBToColor(0xEF, 0xDF, 0xCF));
    EXPECT_EQ(outcome.result, resultSuccess);
}

TEST(PickerHost, APickLeftUnansweredKeepsTheColour)
{
    PickerHost host(PROBE_PICKER_PATH);
    // The probe leaves black unanswered, so the pick is not accepted and the colour stays 0.
    const PickOutcome outcome = host.pick(0);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.colour, 0);
    EXPECT_EQ(outcome.block.resultSpace, colourSpaceNone);
}

TEST(PickerHost, KeepsTheDataSlotBetweenCallsAndFreesItsHandleAtTheEnd)
{
    const std::size_t before = HostHandles::liveCount();
    {
        PickerHost host(PROBE_PICKER_PATH);
        EXPECT_EQ(host.dataSlot(), 0);
        // The probe counts its calls: this first About returns 1, the pick is call 2, and the next
        // About returns 3. The first call stores a host handle in the data slot, and that one
        // handle stays live until the host is destroyed.
        EXPECT_EQ(host.about(), 1);
        const std::intptr_t slot = host.dataSlot();
        EXPECT_TRUE(HostHandles::owns(reinterpret_cast<BlockHandle>(slot)));
        host.pick(RGBToColor(1, 2, 3));
        EXPECT_EQ(host.about(), 3);
        EXPECT_EQ(host.dataSlot(), slot);
        EXPECT_EQ(HostHandles::liveCount(), before + 1);
    }
    EXPECT_EQ(HostHandles::liveCount(), before);
}

TEST(PickerHost, PassesTheResultWordAsPreset)
{
    PickerHost host(PROBE_PICKER_PATH);
    PickerParameterBlock block = host.makeBlock(0);
    // The preset result word of 77 comes back unchanged from this call.
    EXPECT_EQ(host.call(5, &block, 77), 77);
}

TEST(PickerHost, ASuiteReplacedByNoneReachesThePicker)
{
    PickerHost host(PROBE_PICKER_PATH);
    // With no suite, the block carries null and the probe allocates nothing, so the slot stays 0.
    host.setHandleSuite(nullptr);
    EXPECT_EQ(host.makeBlock(0).handleSuite(), nullptr);
    host.about();
    EXPECT_EQ(host.dataSlot(), 0) << "the probe keeps nothing without a suite";
}

TEST(PickerHost, RefusesModulesItCannotHost)
{
    TempFolder folder;
    struct Case {
        std::string file;
        std::string message;
    };
    // Each case must throw an Exception whose message contains the text: a filter module's kind,
    // an entry point named in the list but missing from the module, and a file that is not a
    // module.
    const Case cases[] = {
        {PROBE_FILTER_PATH, "The module is not a colour picker: its kind is '8BFM', not '8BCM'."},
        {MISNAMED_PICKER_PATH, "has no entry point MissingMain."},
        {folder.write("text.8bc", "not a module").string(), "Cannot read"},
    };
    for (const Case& c : cases) {
        try {
            PickerHost host(c.file);
            ADD_FAILURE() << "hosted " << c.file;
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.Message();
        }
    }
}

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

CommandRun run(std::vector<std::string> arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunPickerHost(arguments, out, err);
    return {status, out.str(), err.str()};
}

TEST(PickerHostCommand, PicksAColourGivenAsRedGreenBlue)
{
    // "#10203a" inverts to EF DF C5 (0xFF - 0x3a is 0xC5) and prints in capitals. The "#" is
    // optional, and black is reported as cancelled.
    const CommandRun accepted = run({PROBE_PICKER_PATH, "pick", "#10203a"});
    EXPECT_EQ(accepted.status, 0);
    EXPECT_EQ(accepted.out, "Colour picker \"Probe\", category \"Tests\"\naccepted EFDFC5\nresult 0\n");
    EXPECT_EQ(accepted.err, "");

    EXPECT_EQ(run({PROBE_PICKER_PATH, "pick", "000000"}).out,
              "Colour picker \"Probe\", category \"Tests\"\ncancelled\nresult 0\n");
}

TEST(PickerHostCommand, FindsAModuleNamedRelativeToTheCurrentFolder)
{
    const std::filesystem::path module = PROBE_PICKER_PATH;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The folder is restored before the check, so later tests run in the original folder whatever
    // this one finds.
    std::filesystem::current_path(module.parent_path());
    const CommandRun relative = run({module.filename().string(), "pick", "000000"});
    std::filesystem::current_path(previous);
    EXPECT_EQ(relative.status, 0) << relative.err;
}

TEST(PickerHostCommand, AboutPrintsTheResultWordAndFailsWhenItIsNotZero)
{
    const CommandRun about = run({PROBE_PICKER_PATH, "about"});
    // A non-zero result word turns into exit status 1.
    EXPECT_EQ(about.status, 1) << "the probe answers About with its call count, 1";
    EXPECT_EQ(about.out, "Colour picker \"Probe\", category \"Tests\"\nresult 1\n");
}

TEST(PickerHostCommand, WrongCommandsAndModulesAreRefused)
{
    // No arguments, a missing command or colour, five digits, a non-hex digit, an extra argument
    // and an unknown command all give status 2, empty output and the usage text on the error
    // stream.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {PROBE_PICKER_PATH},
        {PROBE_PICKER_PATH, "pick"},
        {PROBE_PICKER_PATH, "pick", "12345"},
        {PROBE_PICKER_PATH, "pick", "12345G"},
        {PROBE_PICKER_PATH, "about", "now"},
        {PROBE_PICKER_PATH, "filter"},
    };
    for (const auto& arguments : wrong) {
        const CommandRun refused = run(arguments);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find("usage: pickerhost <module> pick RRGGBB"), std::string::npos);
    }
    const CommandRun filter = run({PROBE_FILTER_PATH, "about"});
    EXPECT_EQ(filter.status, 2);
    EXPECT_EQ(filter.out, "");
    // A module the host refuses gives status 2 with its message after "pickerhost: ".
    EXPECT_EQ(filter.err, "pickerhost: The module is not a colour picker: its kind is '8BFM', not '8BCM'.\n");
}

} // namespace
