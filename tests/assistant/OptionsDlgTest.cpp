/*
 * Tests of the options dialog TOptionsDlg, each on AssistantTest's own registry, settings and
 * folder. The fixture owns a message-box recorder and a shell recorder, and the tests check what
 * the dialog did by reading them back in order: boxes by flags and text, shell requests by file,
 * verb and owner. The tests cover the notice that the first OK of a process shows, editing the tab
 * set through the check list, opening web pages and the help page through the shell, and the site
 * base that the settings file can replace.
 */
#include "AssistantTestSupport.h"

#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "OptionsDlg1.h"
#include "help/HtmlHelp.h"
#include "win32/MessageBox.h"
#include "win32/Shell.h"

namespace {

class OptionsDlgTest : public AssistantTest {
protected:
    // Tests read each recorded box's flags and text from here, in the order the boxes were raised.
    win32::MessageBoxRecorder boxes;
    // Tests read each recorded request's file, verb and owner window from here, in the order of
    // the clicks.
    win32::ShellRecorder shell;
};

// k must be a row of the tab list; QListWidget::item returns null for a row out of range.
Qt::CheckState stateOf(const TOptionsDlg& dialog, int k)
{
    return dialog.CheckListBox1->item(k)->checkState();
}

// The first OK of a process shows the notice: two dialogs in a process of
// their own, whatever ran before in this one.
TEST_F(OptionsDlgTest, TheChangesNoticeShowsOncePerProcess)
{
    // With the threadsafe style the child re-runs the test binary up to this test, so it starts
    // with no notice shown, even if earlier tests in the parent pressed OK.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Over two OKs, ExitedWithCode(1) demands exactly one box, and the pattern must match the line
    // printed to standard error; the escaped dot matches a literal period.
    EXPECT_EXIT(
        {
            for (int round = 0; round < 2; ++round) {
                // Each round builds a fresh dialog, so the second one cannot remember the first
                // and the "once" must be kept by the process.
                TOptionsDlg dialog;
                dialog.btnOK->click();
            }
            // The number of boxes is the exit code; what they said goes to the error output.
            for (const auto& box : boxes.boxes())
                std::fprintf(stderr, "%s box: %s\n", box.flags == (MB_OK | MB_ICONINFORMATION) ? "information" : "other",
                             box.text.c_str());
            std::exit(static_cast<int>(boxes.boxes().size()));
        },
        testing::ExitedWithCode(1),
        "information box: The changes will be in effect the next time you will start Tavrin\\.");
}

TEST_F(OptionsDlgTest, EditsTheTabSet)
{
    // Tab 1 is hidden before the dialog is built, so the list must take its states from the
    // current options.
    Options.TabVisible(1) = false;
    TOptionsDlg dialog;
    ASSERT_EQ(dialog.CheckListBox1->count(), TOptions::tabCount);
    for (int k = 0; k < TOptions::tabCount; ++k) {
        EXPECT_EQ(dialog.CheckListBox1->item(k)->text().toStdString(), TabCaptions[static_cast<std::size_t>(k)]);
        EXPECT_EQ(stateOf(dialog, k), k == 1 ? Qt::Unchecked : Qt::Checked);
    }

    // Only the list changes here; Options stays as it was until OK.
    dialog.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    dialog.CheckListBox1->item(9)->setCheckState(Qt::Unchecked);
    dialog.btnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(Options.TabVisible(1)) << "Cancel changes nothing";
    EXPECT_TRUE(Options.TabVisible(9));

    // The list still holds the edits made before Cancel, so OK on the same dialog applies them:
    // tab 1 is shown again and tab 9 is hidden.
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Options.TabVisible(1));
    EXPECT_FALSE(Options.TabVisible(9));
}

TEST_F(OptionsDlgTest, WebLinksOpenTheirAddresses)
{
    TOptionsDlg dialog;
    // The order matters: the requests are compared by index with the order of the clicks.
    const std::pair<QPushButton*, const char*> links[] = {
        {dialog.btnUpdates, "https://velmora.example/downloads/updates.asp?PID=ZTL&VER=2%2E02%2E0312"},
        {dialog.btnFeedback, "https://velmora.example/rFrame.asp?ID=FDB"},
        {dialog.btnRecommend, "https://velmora.example/rFrame.asp?ID=REC"},
        {dialog.btnDownload, "https://velmora.example/downloads/"},
    };
    for (const auto& [button, address] : links)
        button->click();
    // Exactly one request per click, with nothing else opened.
    ASSERT_EQ(shell.requests().size(), std::size(links));
    for (std::size_t i = 0; i < std::size(links); ++i) {
        EXPECT_EQ(shell.requests()[i].file, links[i].second);
        EXPECT_EQ(shell.requests()[i].verb, "open");
        EXPECT_EQ(shell.requests()[i].owner, &dialog);
    }
}

TEST_F(OptionsDlgTest, TheSiteBaseIsASetting)
{
    // The settings file goes in config under the test folder, where this test expects the program
    // to read it.
    const std::string config = folder() + "/config";
    std::filesystem::create_directories(config);
    std::ofstream(config + "/tavrin.conf") << "[General]\nSiteBase=https://colours.example.org/site\n";
    // The base has no trailing slash, and the expected result has one between the base and the
    // page's path.
    EXPECT_EQ(TOptionsDlg::WebPageAddress(16), "https://colours.example.org/site/users/");
}

TEST_F(OptionsDlgTest, HelpOpensItsContextOfTheUserGuide)
{
    const std::string guide = folder() + "/TavrinUserGuide";
    std::filesystem::create_directories(guide);
    std::ofstream(guide + "/1013.html") << "<html></html>";
    // For the hook's lifetime the help file is the .chm in the test folder, so the page must come
    // from the folder of the same name without the extension.
    const THookHelpSystem hook(folder() + "/TavrinUserGuide.chm");
    TOptionsDlg dialog;
    dialog.btnHelp->click();
    ASSERT_EQ(shell.requests().size(), 1u);
    // The shell opens the page file named by the dialog's help context, inside that folder.
    EXPECT_EQ(shell.requests()[0].file, guide + "/1013.html");
}

TEST_F(OptionsDlgTest, ASiteBaseThatIsNoWebAddressOpensNothing)
{
    const std::string config = folder() + "/config";
    std::filesystem::create_directories(config);
    // A base whose scheme is not a web one.
    std::ofstream(config + "/tavrin.conf") << "[General]\nSiteBase=file:///home/\n";
    TOptionsDlg dialog;
    dialog.btnFeedback->click();
    EXPECT_TRUE(shell.requests().empty());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The base's trailing slash is kept and no second slash is added; the box quotes the full
    // address that was built.
    EXPECT_EQ(boxes.boxes()[0].text, "The web page \"file:///home/rFrame.asp?ID=FDB\" is not a web address.");
}

} // namespace
