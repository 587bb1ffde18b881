// The pickers under a person's mouse on a real X display at the scale that
// QT_SCREEN_SCALE_FACTORS sets (run under Xvfb, once per scale): a click on
// the square or the sphere picks the colour of the device pixel under the
// pointer, and the held dropper that of the one up and left of it, which the
// test reads off the X server's screen before.
#include "AssistantTestSupport.h"
#include "XTestInput.h"

#include <QScreen>
#include <QToolButton>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "ColorGradient.h"
#include "GradientFrame.h"
#include "MainDlg1.h"
#include "PixelSelectorDlg1.h"
#include "ColorConversion.h"
#include "Sphere.h"
#include "SphereFrame.h"
#include "vcl/Controls.h"
#include "vcl/TabControl.h"

namespace {

struct PickCase {
    double scale;
    const char* control;
    // Device pixels from the device pixel nearest the control's centre.
    std::vector<QPoint> points;
};

std::ostream& operator<<(std::ostream& out, const PickCase& pick) { return out << pick.control << " at " << pick.scale; }

class PickUnderPointerTest : public AssistantTest, public ::testing::WithParamInterface<PickCase> {
protected:
    PickUnderPointerTest()
    {
        dialog.move(100, 80);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11->connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    // The device pixel of the screen where the control's logical point lies.
    QPoint devicePixelOf(const QWidget* control, QPointF at) const
    {
        auto* reply = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, static_cast<xcb_window_t>(control->window()->winId()), root_, 0, 0),
            nullptr);
        const QPoint window(reply->dst_x, reply->dst_y);
        std::free(reply);
        const QPointF inWindow = QPointF(control->mapTo(control->window(), QPoint(0, 0))) + at;
        const qreal ratio = control->devicePixelRatioF();
        return window + QPoint(static_cast<int>(std::floor(inWindow.x() * ratio)),
                               static_cast<int>(std::floor(inWindow.y() * ratio)));
    }

    // The colour the X server's screen shows at the device pixel.
    TColor screenPixel(QPoint device) const
    {
        auto* reply = xcb_get_image_reply(connection_,
                                          xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                                        static_cast<std::int16_t>(device.x()),
                                                        static_cast<std::int16_t>(device.y()), 1, 1, ~0U),
                                          nullptr);
        const std::uint8_t* bgr = xcb_get_image_data(reply);
        const TColor colour = RGBToColor(bgr[2], bgr[1], bgr[0]);
        std::free(reply);
        return colour;
    }

    TMainDlg dialog;
    XTestInput input;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

TEST_P(PickUnderPointerTest, AClickPicksTheColourOfTheDevicePixelUnderThePointer)
{
    const PickCase& pick = GetParam();
    ASSERT_EQ(dialog.devicePixelRatioF(), pick.scale) << "run with QT_SCREEN_SCALE_FACTORS=" << pick.scale;
    QWidget* control = nullptr;
    std::function<TColor()> picked;
    // The grabber takes the device pixel one up and left of the pointer, the dropper's tip,
    // while the dropper is held; it samples the square.
    const bool grabbing = std::string(pick.control) == "grabber";
    QPoint tip(0, 0);
    TPixelSelectorDlg grabber(&dialog);
    if (grabbing) {
        grabber.move(500, 80);
        grabber.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grabber));
        tip = QPoint(-1, -1);
    }
    if (std::string(pick.control) == "square" || grabbing) {
        dialog.tcMain->setCurrentIndex(1);
        TColorGradient* square = dialog.frmGradient1->ColorGradient1;
        control = square;
        picked = [square] { return square->GetColor(); };
        if (grabbing)
            picked = [&grabber] { return grabber.PanelColorPreview->Color(); };
    } else {
        dialog.tcMain->setCurrentIndex(0);
        TSphere* sphere = dialog.sphFrame1->Sphere1;
        ASSERT_TRUE(QTest::qWaitFor([sphere] { return sphere->View() && sphere->View()->isValid(); }));
        control = sphere;
        picked = [sphere] { return static_cast<TColor>(sphere->GetCurrRGB()); };
    }
    QTest::qWait(200);
    const QPoint centre = devicePixelOf(control, QPointF(control->rect().center()));
    // Every pixel is read before the first click, whose marker could cover another.
    std::vector<TColor> shownColours;
    for (const QPoint& point : pick.points) {
        input.MoveTo(centre + point);
        QTest::qWait(30);
        shownColours.push_back(screenPixel(centre + point + tip));
    }
    if (grabbing) {
        QToolButton* dropper = grabber.SpeedButtonDropper;
        input.MoveTo(devicePixelOf(dropper, QPointF(dropper->rect().center())));
        input.Press(1);
        ASSERT_TRUE(grabber.sampling());
    }
    for (std::size_t index = 0; index < pick.points.size(); ++index) {
        const QPoint point = pick.points[index];
        const QPoint device = centre + point;
        const TColor shown = shownColours[index];
        input.MoveTo(device);
        if (!grabbing) {
            input.Press(1);
            input.Release(1);
        }
        QTest::qWait(30);
        const TColor got = picked();
        EXPECT_EQ(got, shown) << "device " << device.x() << "," << device.y() << " offset " << point.x() << ","
                              << point.y() << std::hex << " shown " << shown << " picked " << got;
    }
    if (grabbing)
        input.Release(1);
}

// Each far from the one before, whose marker the pick could otherwise read.
const std::vector<QPoint> points = {{0, 0},  {-17, 5}, {1, 1},   {23, -11}, {2, 3},    {-30, -29},
                                    {31, 30}, {-5, 41}, {44, -3}, {-26, 18}, {13, 27}, {7, -38}};

// The square, the sphere and the grabber at one scale.
std::vector<PickCase> casesAt(double scale)
{
    return {PickCase{scale, "square", points}, PickCase{scale, "sphere", points}, PickCase{scale, "grabber", points}};
}

INSTANTIATE_TEST_SUITE_P(At100, PickUnderPointerTest, ::testing::ValuesIn(casesAt(1)));
INSTANTIATE_TEST_SUITE_P(At125, PickUnderPointerTest, ::testing::ValuesIn(casesAt(1.25)));
INSTANTIATE_TEST_SUITE_P(At150, PickUnderPointerTest, ::testing::ValuesIn(casesAt(1.5)));
INSTANTIATE_TEST_SUITE_P(At200, PickUnderPointerTest, ::testing::ValuesIn(casesAt(2)));

} // namespace
