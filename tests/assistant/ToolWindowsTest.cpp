/*
 * Checks the assistant's small tool windows as a user drives them: the colour preview, the pixel
 * selector with its dropper and zoom button, and the magnifier that the zoom button shows. Each
 * test builds its window under a plain owner widget, shows it, then reads back titles, sizes,
 * window flags, captions and timer states. The selector tests share one fixture that owns the
 * selector and reach the magnifier through it, so hiding the selector is expected to hide the
 * magnifier and stop its timer too.
 */
#include "AssistantTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "NewColorPreview1.h"
#include "PixelSelectorDlg1.h"
#include "ZoomDlg1.h"
#include "vcl/Controls.h"

namespace {

using ToolWindowsTest = AssistantTest;

TEST_F(ToolWindowsTest, ThePreviewHidesOnCloseAndComesBackWhereItWas)
{
    QWidget owner;
    TfrmNewColorPreview preview(&owner);
    EXPECT_EQ(preview.windowTitle(), "New Color Preview");
    EXPECT_EQ(preview.size(), QSize(311, 326));
    EXPECT_EQ(preview.pnlPreview->geometry(), QRect(63, 28, 185, 241));
    preview.move(120, 80);
    preview.show();
    const QPoint where = preview.pos();
    // QWidget::close returns false when the close was refused, so the window is only hidden and
    // the same object can be shown again at the position saved just before.
    EXPECT_FALSE(preview.close()) << "closing only hides";
    EXPECT_FALSE(preview.isVisible());
    preview.show();
    EXPECT_EQ(preview.pos(), where);
}

TEST_F(ToolWindowsTest, AlwaysOnTopIsASwitch)
{
    QWidget owner;
    TfrmNewColorPreview preview(&owner);
    preview.show();
    EXPECT_FALSE(preview.chkOnTop->isChecked());
    // Changing window flags on a shown Qt widget hides it, so the visibility check after the first
    // click shows that the window is put back on screen.
    preview.chkOnTop->click();
    EXPECT_TRUE(preview.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(preview.isVisible());
    preview.chkOnTop->click();
    EXPECT_FALSE(preview.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

class GrabberTest : public ToolWindowsTest {
protected:
    QWidget owner;
    TPixelSelectorDlg grabber{&owner};
    // A reference to the selector's dropper button, so tests can send mouse events straight to it.
    QToolButton& dropper() { return *grabber.SpeedButtonDropper; }
};

TEST_F(GrabberTest, SetBeforeAnyGrabHandsOverTheButtonFace)
{
    EXPECT_EQ(grabber.windowTitle(), "Pixel selector");
    EXPECT_EQ(grabber.size(), QSize(196, 280));
    EXPECT_TRUE(grabber.chkOnTop->isChecked());
    EXPECT_TRUE(grabber.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QObject* sender = nullptr;
    TColor handed = -1;
    // The callback reads the preview panel at the moment of the click, so the expected button-face
    // value shows what a set made before any grab hands over, whatever was written to the panel
    // before.
    grabber.OnSetColor = [&](QObject* from) {
        sender = from;
        handed = grabber.PanelColorPreview->Color();
    };
    grabber.PanelColorPreview->SetColor(0x123456);
    grabber.show();
    grabber.ButtonSetColor->click();
    EXPECT_EQ(sender, grabber.ButtonSetColor);
    EXPECT_EQ(handed, clBtnFace());
}

TEST_F(GrabberTest, TheDropperHoldsOnlyForTheLeftButton)
{
    grabber.show();
    // A right press must leave both holding and sampling off and the caption unchanged; only the
    // left press below starts a hold.
    QTest::mousePress(&dropper(), Qt::RightButton);
    EXPECT_FALSE(grabber.holding());
    EXPECT_FALSE(grabber.sampling());
    EXPECT_EQ(dropper().text(), "Press and Hold");
    QTest::mouseRelease(&dropper(), Qt::RightButton);

    QTest::mousePress(&dropper(), Qt::LeftButton);
    EXPECT_TRUE(grabber.holding());
    EXPECT_EQ(dropper().text(), "Release When Ready");
    EXPECT_EQ(dropper().cursor().hotSpot(), QPoint(9, 23)) << "the library's eyedropper cursor";
    QTest::mouseRelease(&dropper(), Qt::LeftButton);
    EXPECT_FALSE(grabber.holding());
    EXPECT_FALSE(grabber.sampling());
    EXPECT_EQ(dropper().text(), "Press and Hold");
}

TEST_F(GrabberTest, ZoomTogglesTheMagnifierAndHidingTheGrabberHidesIt)
{
    grabber.show();
    EXPECT_FALSE(grabber.ZoomAction->isChecked());
    grabber.btnZoom->click();
    EXPECT_TRUE(grabber.Magnifier->isVisible());
    EXPECT_TRUE(grabber.ZoomAction->isChecked());
    EXPECT_TRUE(grabber.Magnifier->Timer1->isActive());
    grabber.btnClose->click();
    EXPECT_FALSE(grabber.isVisible());
    EXPECT_FALSE(grabber.Magnifier->isVisible());
    EXPECT_FALSE(grabber.Magnifier->Timer1->isActive());
    EXPECT_FALSE(grabber.ZoomAction->isChecked());
}

TEST_F(ToolWindowsTest, TheMagnifierShowsTheScreenAroundTheCursor)
{
    TZoomDlg magnifier(nullptr);
    EXPECT_EQ(magnifier.windowTitle(), "Zoom");
    EXPECT_EQ(magnifier.Image1->size(), QSize(138, 119));
    EXPECT_FALSE(magnifier.Timer1->isActive()) << "until it is first shown";
    EXPECT_EQ(magnifier.Timer1->interval(), 25);
    // Each pair maps a slider position to the size of the screen area it copies, and the area
    // shrinks as the position grows; for example, position 2 gives 34 by 28, placed at (483, 386)
    // so that it stays centred on (500, 400).
    const std::pair<int, QSize> factors[] = {{1, {68, 58}}, {2, {34, 28}}, {3, {22, 18}}, {4, {16, 14}}};
    for (const auto& [position, size] : factors) {
        magnifier.Slider->setValue(position);
        const QRect source = magnifier.SourceRect(QPoint(500, 400));
        EXPECT_EQ(source.size(), size) << position;
        EXPECT_EQ(source.topLeft(), QPoint(500 - size.width() / 2, 400 - size.height() / 2));
    }
}

} // namespace
