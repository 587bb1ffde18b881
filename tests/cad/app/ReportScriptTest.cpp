// SPECREPORT in cadhost as a person runs it: the module finds the report
// template installed beside it and reaches the word processor registered in
// the host's registry.
#include "MarquellHost.h"

namespace {

class ReportInHost : public Marquell {
protected:
    void registerWordProcessor()
    {
        const ScopedEnvironment registry("TAVRIN_REGISTRY_DIR", host_.registryFolder().c_str());
        ASSERT_TRUE(RegisterServer(WORD_SERVER_PATH));
    }
};

TEST_F(ReportInHost, TheReportComesFromTheInstalledTemplateAndAsksNothing)
{
    registerWordProcessor();
    const std::string output =
        run(kLoad + "SPECSURFACE\n5,5\n!dialog select 209 0\n!dialog set 205 " + codeOf(0xC0C0C0)
            + "\n!dialog set 206 North wall\n!dialog click 1\nSPECREPORT\n");
    EXPECT_NE(output.find("Command: SPECREPORT"), std::string::npos) << output;
    EXPECT_EQ(output.find("[cadhost]"), std::string::npos) << "no alert: " << output;
    EXPECT_EQ(output.find("Unknown command"), std::string::npos) << output;
    // The word processor left open with the report goes with the host when it ends.
    EXPECT_EQ(host_.status(), 0) << output;
}

TEST_F(ReportInHost, AlertsSayWhyThereIsNoReport)
{
    const struct {
        bool registered;
        const char* alert;
    } cases[] = {
        {false, "[cadhost] Could not connect to Microsoft Word 2000."},
        {true, "[cadhost] Table creation error.\nThere may be no Velmora Finish Objects in the current space."},
    };
    for (const auto& c : cases) {
        if (c.registered)
            registerWordProcessor();
        const std::string output = run(kLoad + "SPECREPORT\n");
        EXPECT_NE(output.find(c.alert), std::string::npos) << output;
        EXPECT_EQ(host_.status(), 0) << output;
    }
}

} // namespace
