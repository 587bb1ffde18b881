// The user guide's pages, opened through the shell, and the messages that
// tell of a page that cannot be shown.
#include "help/HtmlHelp.h"
#include "TempFolder.h"
#include "win32/MessageBox.h"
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

    // The texts of the message boxes shown so far, all captioned "Help".
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes_.boxes()) {
            EXPECT_EQ(box.caption, "Help");
            texts.push_back(box.text);
        }
        return texts;
    }

    TempFolder scratch_;
    win32::ShellRecorder shell_;
    win32::MessageBoxRecorder boxes_;
};

TEST_F(UserGuide, AContextIsItsOwnPage)
{
    // Context 0 maps to index.html, and any other context maps to its own number. The page path is
    // computed even for 1006, whose file does not exist.
    const std::pair<int, std::string> cases[] = {{1013, "1013.html"}, {1006, "1006.html"}, {0, "index.html"}};
    for (const auto& [context, name] : cases)
        EXPECT_EQ(help::HelpTopicPage(helpFile(), context), page(name)) << context;
    // The extension is matched without regard to case.
    EXPECT_EQ(help::HelpTopicPage((scratch_.path() / "TavrinUserGuide.CHM").string(), 1013), page("1013.html"));
}

TEST_F(UserGuide, HookSendsTheApplicationsRequestsToTheShell)
{
    // Without a hook there is no help file, so the request fails and shows a message.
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
            // The inner hook points at a guide with no pages. While it lives it answers every
            // request, so the missing index is reported rather than found through the outer hook.
            const THookHelpSystem other((scratch_.path() / "Missing.chm").string());
            EXPECT_FALSE(help::ApplicationHelpContext(0)) << "the newest hook answers";
        }
        EXPECT_TRUE(help::ApplicationHelpContext(0));
        EXPECT_EQ(shell_.requests().back().file, page("index.html"));
    }
    EXPECT_FALSE(help::ApplicationHelpContext(1013));
    // Only two requests reached the shell: the missing page and the unhooked calls were stopped
    // before any shell call.
    EXPECT_EQ(shell_.requests().size(), 2u);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "No help file is set, so no help can be shown.",
                              "The help page \"" + (scratch_.path() / "Missing" / "index.html").string() + "\" cannot be found.",
                              "No help file is set, so no help can be shown.",
                          }));
}

TEST_F(UserGuide, APageThatCannotBeShownIsToldNeverPassedOver)
{
    EXPECT_FALSE(help::ShowHelpContext(nullptr, helpFile(), 1006)) << "a context without its page";
    EXPECT_TRUE(shell_.requests().empty()) << "and no other page in its place";
    // Makes the shell fail, so the second message carries the system's text for that error.
    shell_.setResult(SE_ERR_NOASSOC);
    EXPECT_FALSE(help::ShowHelpContext(nullptr, helpFile(), 1013));
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "The help page \"" + page("1006.html") + "\" cannot be found.",
                              "The help page \"" + page("1013.html") +
                                  "\" cannot be opened: No application is associated with the specified file for this operation.",
                          }));
}

} // namespace
