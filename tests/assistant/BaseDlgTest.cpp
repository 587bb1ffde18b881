/*
 * Checks the layout of the TBaseDlg base dialog, that clicking its logo asks the shell to open a
 * page, and that the dialog opens centred on the screen.
 */
#include "AssistantTestSupport.h"

#include <QScreen>

#include "BaseDlg1.h"
#include "vcl/Controls.h"
#include "win32/Shell.h"

namespace {

using BaseDlgTest = AssistantTest;

TEST_F(BaseDlgTest, ShowsTheLogoInTheRightPanel)
{
    TBaseDlg dialog;
    EXPECT_EQ(dialog.size(), QSize(580, 324));
    // Panel1 fills the right edge: x = 580 - 114 = 466, with the full height of 324.
    EXPECT_EQ(dialog.Panel1->geometry(), QRect(580 - 114, 0, 114, 324));
    EXPECT_EQ(dialog.Panel2->pos(), QPoint(4, 19));
    EXPECT_FALSE(dialog.Image1->pixmap().isNull()) << "the logo comes from the library's resources";
    EXPECT_EQ(dialog.Image1->size(), QSize(105, 23));
}

TEST_F(BaseDlgTest, TheLogoOpensTheProductSite)
{
    win32::ShellRecorder shell;
    TBaseDlg dialog;
    // The ShellRecorder, created before the dialog, records the shell request made by the click in
    // place of carrying it out.
    emit dialog.Image1->clicked();
    ASSERT_EQ(shell.requests().size(), 1u);
    EXPECT_EQ(shell.requests()[0].verb, "open");
    EXPECT_EQ(shell.requests()[0].file, "https://velmora.example/tavrin/");
    EXPECT_EQ(shell.requests()[0].showCommand, SW_SHOWNORMAL);
}

TEST_F(BaseDlgTest, OpensAtTheScreenCentre)
{
    TBaseDlg dialog;
    dialog.show();
    const QPoint centre = dialog.screen()->availableGeometry().center();
    // A distance of 1 allows for halving odd sizes when the dialog is centred.
    EXPECT_LE((dialog.frameGeometry().center() - centre).manhattanLength(), 1);
}

} // namespace
