// The custom-drawn control base: the window-creation hook, Paint only when
// the window is invalidated, drawing outside Paint shown at once, and the
// framework's mouse and key handlers with client coordinates and key codes.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "PointerMoves.h"
#include "QtApplication.h"
#include "vcl/CustomControl.h"

namespace {

// Records each framework callback as a string in calls, so the tests can compare both the order of
// the calls and their arguments.
class Recorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

    // Holds entries such as "CreateWnd 40", "Paint" and "Down 0 <shift> 3,4", in the order the
    // callbacks ran.
    std::vector<std::string> calls;
    // KeyUp sets the key to 0 when it equals this code; with the default of 0 no key is consumed.
    TKey consumed = 0;

protected:
    // Logs the client width at creation, so "CreateWnd 40" shows that the 40-pixel width set in
    // the fixture already holds when the hook runs.
    void CreateWnd() override { calls.push_back("CreateWnd " + std::to_string(ClientWidth())); }
    // Fills the whole client area white, so a white pixel after a repaint shows that anything
    // drawn earlier was erased.
    void Paint() override
    {
        calls.push_back("Paint");
        Canvas().Brush = TBrush{clWhite};
        Canvas().FillRect({0, 0, ClientWidth(), ClientHeight()});
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        calls.push_back("Down " + std::to_string(static_cast<int>(button)) + " " + std::to_string(shift) + " " +
                        std::to_string(x) + "," + std::to_string(y));
        // Calling the base handler is what raises OnMouseDown; the mouse test depends on it to see
        // mbRight reported.
        TCustomControl::MouseDown(button, shift, x, y);
    }
    void MouseMove(TShiftState shift, int x, int y) override
    {
        calls.push_back("Move " + std::to_string(shift) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    // Logs the button and position but not the shift state, so the expected "Up" entry has no
    // shift part.
    void MouseUp(TMouseButton button, TShiftState, int x, int y) override
    {
        calls.push_back("Up " + std::to_string(static_cast<int>(button)) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void KeyUp(TKey& key, TShiftState) override
    {
        calls.push_back("KeyUp " + std::to_string(key));
        // Setting the key to 0 marks it as consumed; the key test expects such a release event to
        // come back accepted.
        if (key == consumed)
            key = 0;
    }
};

class CustomControlTest : public ::testing::Test {
protected:
    // Places the 40x30 control at 10,10 inside a 200x100 host; no window exists until the host is
    // shown or HandleNeeded is called.
    CustomControlTest()
    {
        host.resize(200, 100);
        control = new Recorder(&host);
        control->setGeometry(10, 10, 40, 30);
    }

    // Members are built in the order they are declared, so the application exists before the host
    // widget is constructed.
    QApplication& application = testApplication();
    QWidget host;
    Recorder* control;
};

TEST_F(CustomControlTest, TheWindowIsCreatedOnceWhenShownOrWhenNeeded)
{
    EXPECT_FALSE(control->HandleAllocated());
    control->HandleNeeded();
    // Asking twice and then showing must still create the window only once.
    control->HandleNeeded();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(control->HandleAllocated());
    EXPECT_EQ(std::count(control->calls.begin(), control->calls.end(), "CreateWnd 40"), 1);
}

TEST_F(CustomControlTest, PaintRunsWhenInvalidatedAndDrawingOutsideItShowsAtOnce)
{
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::processEvents();
    ASSERT_EQ(std::count(control->calls.begin(), control->calls.end(), "Paint"), 1);
    EXPECT_EQ(control->WindowImage().pixel(0, 0), ColorToQRgb(clWhite));

    // A marker drawn on the window's canvas stays until the window is invalidated.
    control->Canvas().Pen = TPen{clBlack, 1, TPenMode::pmNotXor};
    control->Canvas().MoveTo(0, 5);
    control->Canvas().LineTo(40, 5);
    QApplication::processEvents();
    // Drawing outside Paint neither causes a repaint nor waits for one; the grabbed screen already
    // shows the marker.
    EXPECT_EQ(std::count(control->calls.begin(), control->calls.end(), "Paint"), 1);
    EXPECT_EQ(control->grab().toImage().pixel(3, 5), ColorToQRgb(clBlack)) << "the screen shows the marker";

    control->Invalidate();
    QApplication::processEvents();
    EXPECT_EQ(std::count(control->calls.begin(), control->calls.end(), "Paint"), 2);
    // After Invalidate the second Paint refills the window image, so the marker's pixel reads
    // white again.
    EXPECT_EQ(control->WindowImage().pixel(3, 5), ColorToQRgb(clWhite));
}

TEST_F(CustomControlTest, MouseHandlersGetClientCoordinatesButtonsAndShiftState)
{
    // Starts at mbMiddle so the final check can only pass if the published handler actually ran.
    TMouseButton reported = TMouseButton::mbMiddle;
    control->OnMouseDown = [&](QObject* sender, TMouseButton button, TShiftState, int, int) {
        EXPECT_EQ(sender, control);
        reported = button;
    };
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Drops the CreateWnd and Paint entries that showing the host logged.
    control->calls.clear();
    // Shift plus the left button gives a shift state of ssShift|ssLeft, and mbLeft is logged as 0.
    QTest::mousePress(control, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 4));
    movePointer(control, QPoint(30, 20), Qt::LeftButton);
    // The release at 50,40 lies outside the 40x30 control, but it still arrives with its client
    // coordinates.
    QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
    QTest::mousePress(control, Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
    const std::vector<std::string> expected = {
        "Down 0 " + std::to_string(ssShift | ssLeft) + " 3,4",
        "Move " + std::to_string(ssLeft) + " 30,20",
        "Up 0 50,40", // the pressed control keeps the mouse beyond its edge
        "Down 1 " + std::to_string(ssRight) + " 1,1",
    };
    EXPECT_EQ(control->calls, expected);
    EXPECT_EQ(reported, TMouseButton::mbRight) << "the default handler raises the published event";
}

TEST_F(CustomControlTest, AKeyTheHandlerConsumesGoesNoFurther)
{
    struct Case {
        Qt::Key key;
        TKey code;
    } const cases[] = {{Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
                       {Qt::Key_Home, VK_HOME},    {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
                       {Qt::Key_Right, VK_RIGHT},  {Qt::Key_Down, VK_DOWN},     {Qt::Key_A, 0x41}};
    // Navigation keys map to their VK codes, and a letter maps to its upper-case character code,
    // so A becomes 0x41.
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.key), c.code) << c.key;
    // A modifier key pressed on its own has no virtual key and maps to 0.
    EXPECT_EQ(VirtualKeyOf(Qt::Key_Shift), 0);

    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    control->consumed = VK_UP;
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(control, &up);
    EXPECT_TRUE(up.isAccepted());
    QKeyEvent down(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(control, &down);
    // Down is not consumed, so the event stays unaccepted, while the log shows that KeyUp still
    // saw VK_DOWN.
    EXPECT_FALSE(down.isAccepted()) << "left for the windows around the control";
    EXPECT_EQ(control->calls.back(), "KeyUp " + std::to_string(VK_DOWN));
}

} // namespace
