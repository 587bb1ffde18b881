// The plain exports, called as hosts call them: through Tavrin.so alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ColourDialogAnswer.h"
#include "KnownCodes.h"
#include "QtApplication.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

// The exports are declared here by hand, so each test reaches them only through their plain C
// interface.
extern "C" bool _MapColor(const char* code, int* outColour);
extern "C" bool _GetKRVCode(const int* inColour, char* buffer);
extern "C" bool _LaunchDialog(int* chosen, const int* initial);

namespace {

std::string codeOf(int colour)
{
    char buffer[32];
    // Filling the buffer with 0x7F makes any byte the call leaves untouched detectable.
    std::memset(buffer, 0x7F, sizeof buffer);
    EXPECT_TRUE(_GetKRVCode(&colour, buffer));
    // A code is 14 characters, so the terminator sits at index 14 and index 15 must still hold the
    // fill byte.
    EXPECT_EQ(buffer[14], '\0');
    EXPECT_EQ(buffer[15], 0x7F) << "exactly 15 bytes are written";
    return buffer;
}

TEST(PlainExports, ColourAndCodeConvertWithTheGammaConvention)
{
    const std::string silver = codeOf(0xC0C0C0);
    ASSERT_EQ(silver.size(), 14u);
    // 0x7F in the top byte yields the same code as plain 0xC0C0C0.
    EXPECT_EQ(codeOf(0x7FC0C0C0), silver) << "bits 24-31 are ignored";

    int colour = -1;
    EXPECT_TRUE(_MapColor(silver.c_str(), &colour));
    // Red, green and blue are each checked separately; each may come back 1 off 0xC0 after the
    // round trip through the code.
    for (const int shift : {0, 8, 16})
        EXPECT_NEAR((colour >> shift) & 0xFF, 0xC0, 1);
    EXPECT_EQ(colour >> 24, 0);
}

TEST(PlainExports, CodesThatAreNoColour)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ABC", "not a well-formed code"},
        {"THHA-2P56-QXEE", "a code that decodes as invalid"},
    };
    for (const auto& [code, label] : cases) {
        // The colour is preset to a non-zero value, so the check proves a failed mapping writes 0.
        int colour = 0x123456;
        EXPECT_FALSE(_MapColor(code, &colour)) << label;
        EXPECT_EQ(colour, 0) << label;
    }
}

TEST(PlainExports, CodesOutsideTheGamutGiveTheClosestColour)
{
    for (const auto& [code, closest] : outOfGamutCodes) {
        int colour = 0x123456;
        // The call returns false but still writes the nearest colour it can represent.
        EXPECT_FALSE(_MapColor(code, &colour)) << code;
        EXPECT_EQ(colour, closest) << code;
    }
}

TEST(PlainExports, LaunchDialogHandsBackTheAcceptedColour)
{
    testApplication();
    const TempFolder scratch;
    // The registry, config and runtime folders are redirected into the scratch folder for the
    // dialog's lifetime.
    const ScopedEnvironment registry("TAVRIN_REGISTRY_DIR", (scratch.path() / "registry").c_str());
    const ScopedEnvironment config("TAVRIN_CONFIG_DIR", (scratch.path() / "config").c_str());
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", scratch.path().c_str());
    int colour = 0xC0C0C0;
    // Each call scripts the next dialog's button and code. Cancel leaves the in/out colour
    // unchanged.
    answerColourDialog("btnCancel", inGamutCode);
    // The same variable serves as initial and chosen colour, as a host may pass it.
    EXPECT_FALSE(_LaunchDialog(&colour, &colour));
    EXPECT_EQ(colour, 0xC0C0C0);
    answerColourDialog("btnOK", inGamutCode);
    EXPECT_TRUE(_LaunchDialog(&colour, &colour));
    EXPECT_EQ(colour, inGamutCodeColour);
}

TEST(PlainExports, NullPointersAreRefused)
{
    int colour = 0;
    char buffer[15];
    // Each null argument alone makes the call return false.
    EXPECT_FALSE(_MapColor(nullptr, &colour));
    EXPECT_FALSE(_MapColor("ABC", nullptr));
    EXPECT_FALSE(_GetKRVCode(nullptr, buffer));
    EXPECT_FALSE(_GetKRVCode(&colour, nullptr));
    EXPECT_FALSE(_LaunchDialog(nullptr, &colour));
    EXPECT_FALSE(_LaunchDialog(&colour, nullptr));
}

} // namespace
