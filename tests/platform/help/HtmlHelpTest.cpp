// The user guide's pages, opened through the shell.
#include "help/HtmlHelp.h"
#include "TempFolder.h"
#include "win32/Shell.h"

#include <gtest/gtest.h>

namespace {

class UserGuide : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_.write("TavrinUserGuide/index.html", "<html>guide</html>");
        scratch_.write("TavrinUserGuide/1013.html", "<html>options</html>");
    }

    std::string helpFile() const { return (scratch_.path() / "TavrinUserGuide.chm").string(); }
    std::string page(const std::string& name) const { return (scratch_.path() / "TavrinUserGuide" / name).string(); }

    TempFolder scratch_;
    win32::ShellRecorder shell_;
};

TEST_F(UserGuide, ContextOpensItsPageOrTheIndex)
{
    const std::pair<int, std::string> cases[] = {{1013, "1013.html"}, {1006, "index.html"}, {0, "index.html"}};
    for (const auto& [context, name] : cases)
        EXPECT_EQ(help::HelpTopicPage(helpFile(), context), page(name)) << context;
    EXPECT_EQ(help::HelpTopicPage((scratch_.path() / "TavrinUserGuide.CHM").string(), 1013), page("1013.html"));
    EXPECT_EQ(help::HelpTopicPage((scratch_.path() / "Missing.chm").string(), 1013), "");
}

TEST_F(UserGuide, HookSendsTheApplicationsRequestsToTheShell)
{
    EXPECT_FALSE(help::ApplicationHelpContext(1013)) << "no hook, no help";
    {
        const THookHelpSystem hook(helpFile());
        const auto owner = reinterpret_cast<HWND>(std::uintptr_t{0x3000});
        EXPECT_TRUE(help::ApplicationHelpContext(1013, owner));
        ASSERT_EQ(shell_.requests().size(), 1u);
        EXPECT_EQ(shell_.requests()[0].owner, owner);
        EXPECT_EQ(shell_.requests()[0].verb, "open");
        EXPECT_EQ(shell_.requests()[0].file, page("1013.html"));
        EXPECT_EQ(shell_.requests()[0].showCommand, SW_SHOWNORMAL);
        {
            const THookHelpSystem other((scratch_.path() / "Missing.chm").string());
            EXPECT_FALSE(help::ApplicationHelpContext(1000)) << "the newest hook answers";
        }
        EXPECT_TRUE(help::ApplicationHelpContext(1000));
        EXPECT_EQ(shell_.requests().back().file, page("index.html"));
    }
    EXPECT_FALSE(help::ApplicationHelpContext(1013));
    EXPECT_EQ(shell_.requests().size(), 2u);
}

TEST_F(UserGuide, ShellFailureIsReported)
{
    shell_.setResult(SE_ERR_NOASSOC);
    EXPECT_FALSE(help::ShowHelpContext(nullptr, helpFile(), 1013));
}

} // namespace
