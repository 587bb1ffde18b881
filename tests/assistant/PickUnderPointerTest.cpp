// The pickers under a person's mouse on a real X display at the scale that
// QT_SCREEN_SCALE_FACTORS sets (run under Xvfb, once per scale): a click on
// the square, the sphere or the hue strip and a drag of the harmony wheel's
// marker pick the colour of the device pixel under the pointer, the held
// dropper that of the one up and left of it, and the magnifier shows the one
// under the pointer in its middle; the test reads each off the X server's
// screen before.
#include "AssistantTestSupport.h"
#include "XTestInput.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "ColorGradient.h"
#include "ColorSelector.h"
#include "ColorSlider.h"
#include "ColorWheel.h"
#include "CSFrame.h"
#include "GradientFrame.h"
#include "MainDlg1.h"
#include "PixelSelectorDlg1.h"
#include "ZoomDlg1.h"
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

// How a case picks at a device pixel, and the colour that its pick took.
struct Picker {
    QWidget* control = nullptr;
    // Where the case's points are counted from, in the control's units.
    QPointF centre;
    // From the device pixel under the pointer to the one that the pick reads.
    QPoint tip;
    std::function<void()> begin = [] {};
    std::function<void(QPoint device)> pickAt;
    std::function<TColor(QPoint device)> picked;
    std::function<void()> end = [] {};
};

// The wheel's centre in its picture.
const QPoint wheelCentre(65, 60);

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

    // The device pixel of the screen where the control's window begins.
    QPoint windowOrigin(const QWidget* control) const
    {
        auto* reply = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, static_cast<xcb_window_t>(control->window()->winId()), root_, 0, 0),
            nullptr);
        const QPoint window(reply->dst_x, reply->dst_y);
        std::free(reply);
        return window;
    }

    // The device pixel of the screen where the control's logical point lies.
    QPoint devicePixelOf(const QWidget* control, QPointF at) const
    {
        const QPointF inWindow = QPointF(control->mapTo(control->window(), QPoint(0, 0))) + at;
        const qreal ratio = control->devicePixelRatioF();
        return windowOrigin(control) + QPoint(static_cast<int>(std::floor(inWindow.x() * ratio)),
                                              static_cast<int>(std::floor(inWindow.y() * ratio)));
    }

    // The middle of the screen's device pixel in the control's units.
    QPointF unitsOf(const QWidget* control, QPoint device) const
    {
        const QPointF inWindow = (QPointF(device - windowOrigin(control)) + QPointF(0.5, 0.5)) / control->devicePixelRatioF();
        return inWindow - QPointF(control->mapTo(control->window(), QPoint(0, 0)));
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

    // The tab of the page that holds the frame.
    void showPage(const QWidget* frame)
    {
        const int page = dialog.pgcTabs->indexOf(frame->parentWidget());
        for (int tab = 0; tab < dialog.tcMain->count(); ++tab)
            if (dialog.PageMap[static_cast<std::size_t>(tab)] == page)
                dialog.tcMain->setCurrentIndex(tab);
        EXPECT_TRUE(frame->isVisible());
    }

    // A click picks on the control.
    Picker clickOn(QWidget* control, std::function<TColor(QPoint device)> picked)
    {
        Picker picker;
        picker.control = control;
        picker.centre = QPointF(control->rect().center());
        picker.pickAt = [this](QPoint device) {
            input.MoveTo(device);
            input.Press(1);
            input.Release(1);
        };
        picker.picked = std::move(picked);
        return picker;
    }

    Picker squarePicker()
    {
        showPage(dialog.frmGradient1);
        TColorGradient* square = dialog.frmGradient1->ColorGradient1;
        return clickOn(square, [square](QPoint) { return square->GetColor(); });
    }

    Picker spherePicker()
    {
        showPage(dialog.sphFrame1);
        TSphere* sphere = dialog.sphFrame1->Sphere1;
        EXPECT_TRUE(QTest::qWaitFor([sphere] { return sphere->View() && sphere->View()->isValid(); }));
        return clickOn(sphere, [sphere](QPoint) { return static_cast<TColor>(sphere->GetCurrRGB()); });
    }

    // A click on the strip picks a hue, which the test reads as the colour the strip shows on
    // the row that the hue names.
    Picker stripPicker()
    {
        showPage(dialog.frmGradient1);
        TColorSlider* strip = dialog.frmGradient1->ColorSlider1;
        strip->SetPosition(0); // the marker at the foot, below the points
        return clickOn(strip, [strip](QPoint) {
            // The rows run from 2 to the height less 3, the hue falling from 1 to 0.
            const double top = 2, bottom = strip->ClientHeight() - 3;
            const int row = static_cast<int>(std::lround(bottom - strip->Position() * (bottom - top)));
            return QColorToColor(QColor(strip->WindowImage().pixel(strip->ClientWidth() / 2, row)));
        });
    }

    // A drag of the wheel's main marker turns it towards the pointer, which the test reads as
    // the colour the wheel showed before at the pixel near the pointer in that direction.
    Picker wheelPicker()
    {
        showPage(dialog.frmColorWheel1);
        TColorWheel* wheel = dialog.frmColorWheel1->ColorWheel1;
        Picker picker;
        picker.control = wheel;
        picker.centre = QPointF(wheelCentre) + QPointF(0.5, 0.5);
        picker.begin = [this, wheel] { wheelPicture_ = wheel->WindowImage().copy(); };
        picker.pickAt = [this, wheel](QPoint device) {
            const TPoint marker = wheel->Point(0);
            input.MoveTo(devicePixelOf(wheel, QPointF(marker.X + 0.5, marker.Y + 0.5)));
            input.Press(1);
            const float from = wheel->Alfa();
            input.MoveTo(device);
            if (wheel->Alfa() == from) {
                // The wheel follows every second move of a drag: the third from here comes back.
                input.MoveTo(device + QPoint(0, 1));
                input.MoveTo(device + QPoint(1, 0));
                input.MoveTo(device);
            }
            input.Release(1);
        };
        picker.picked = [this, wheel](QPoint device) {
            const QPointF at = unitsOf(wheel, device);
            const QPoint near(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint unit = near + QPoint(dx, dy);
                    const QPoint from = unit - wheelCentre;
                    if (static_cast<float>(TColorWheel::ArcTan(from.x(), from.y())) == wheel->Alfa())
                        return QColorToColor(QColor(wheelPicture_.pixel(unit)));
                }
            ADD_FAILURE() << "the marker points at no pixel near the pointer: " << wheel->Alfa();
            return TColor(0);
        };
        return picker;
    }

    // The held dropper samples the square.
    Picker grabberPicker()
    {
        Picker picker = squarePicker();
        grabber.move(500, 80);
        grabber.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grabber));
        picker.tip = QPoint(-1, -1);
        picker.begin = [this] {
            QToolButton* dropper = grabber.SpeedButtonDropper;
            input.MoveTo(devicePixelOf(dropper, QPointF(dropper->rect().center())));
            input.Press(1);
            EXPECT_TRUE(grabber.sampling());
        };
        picker.pickAt = [this](QPoint device) { input.MoveTo(device); };
        picker.picked = [this](QPoint) { return grabber.PanelColorPreview->Color(); };
        picker.end = [this] { input.Release(1); };
        return picker;
    }

    // The grabber's magnifier over the square, without its crosshair: the test reads the middle
    // of the block that the device pixel under the pointer fills in its picture.
    Picker magnifierPicker()
    {
        Picker picker = squarePicker();
        grabber.ZoomAction->trigger();
        TZoomDlg* magnifier = grabber.Magnifier;
        magnifier->move(410, 260); // beside the square
        magnifier->cbSrediste->setChecked(false);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(magnifier));
        picker.pickAt = [this, magnifier](QPoint device) {
            input.MoveTo(device);
            magnifier->Timer1Timer();
        };
        picker.picked = [magnifier](QPoint device) {
            const QImage picture = magnifier->Image1->pixmap().toImage();
            const QRect source = magnifier->SourceRect(device);
            const QPoint middle((2 * (device.x() - source.left()) + 1) * picture.width() / (2 * source.width()),
                                (2 * (device.y() - source.top()) + 1) * picture.height() / (2 * source.height()));
            return QColorToColor(picture.pixelColor(middle));
        };
        return picker;
    }

    Picker pickerFor(const std::string& control)
    {
        using Make = Picker (PickUnderPointerTest::*)();
        static const std::map<std::string, Make> pickers = {
            {"square", &PickUnderPointerTest::squarePicker}, {"sphere", &PickUnderPointerTest::spherePicker},
            {"strip", &PickUnderPointerTest::stripPicker},   {"wheel", &PickUnderPointerTest::wheelPicker},
            {"grabber", &PickUnderPointerTest::grabberPicker}, {"magnifier", &PickUnderPointerTest::magnifierPicker}};
        const auto found = pickers.find(control);
        if (found == pickers.end()) {
            ADD_FAILURE() << "no picker " << control;
            return {};
        }
        return (this->*found->second)();
    }

    TMainDlg dialog;
    TPixelSelectorDlg grabber{&dialog};
    XTestInput input;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    QImage wheelPicture_;
};

TEST_P(PickUnderPointerTest, APickTakesTheColourOfTheDevicePixelUnderThePointer)
{
    const PickCase& pick = GetParam();
    ASSERT_EQ(dialog.devicePixelRatioF(), pick.scale) << "run with QT_SCREEN_SCALE_FACTORS=" << pick.scale;
    const Picker picker = pickerFor(pick.control);
    ASSERT_FALSE(HasFailure());
    QTest::qWait(200);
    const QPoint centre = devicePixelOf(picker.control, picker.centre);
    // Every pixel is read before the first pick, whose marker could cover another.
    std::vector<TColor> shownColours;
    for (const QPoint& point : pick.points) {
        input.MoveTo(centre + point);
        QTest::qWait(30);
        shownColours.push_back(screenPixel(centre + point + picker.tip));
    }
    picker.begin();
    for (std::size_t index = 0; index < pick.points.size(); ++index) {
        const QPoint point = pick.points[index];
        const QPoint device = centre + point;
        const TColor shown = shownColours[index];
        picker.pickAt(device);
        QTest::qWait(30);
        const TColor got = picker.picked(device);
        EXPECT_EQ(got, shown) << "device " << device.x() << "," << device.y() << " offset " << point.x() << ","
                              << point.y() << std::hex << " shown " << shown << " picked " << got;
    }
    picker.end();
}

// Each far from the one before, whose marker the pick could otherwise read.
const std::vector<QPoint> points = {{0, 0},  {-17, 5}, {1, 1},   {23, -11}, {2, 3},    {-30, -29},
                                    {31, 30}, {-5, 41}, {44, -3}, {-26, 18}, {13, 27}, {7, -38}};

// Inside the strip's narrow width, spread along its hues.
const std::vector<QPoint> stripPoints = {{0, 0},  {-3, -60}, {1, 1},   {4, 45},  {-2, 3}, {5, -97},
                                         {-6, 100}, {2, -31}, {-4, 72}, {3, -11}, {0, 118}, {-1, -118}};

// Around the wheel's ring, in directions where no two pixels near the pointer lie on one line
// from the centre.
std::vector<QPoint> ringPoints(double scale)
{
    std::vector<QPoint> ring;
    for (const double degrees : {15, 37, 55, 80, 100, 125, 170, 190, 215, 255, 285, 345}) {
        const double radians = degrees * std::numbers::pi / 180, radius = 38 * scale;
        ring.emplace_back(static_cast<int>(std::lround(radius * std::cos(radians))),
                          static_cast<int>(std::lround(radius * std::sin(radians))));
    }
    return ring;
}

// Every picker at one scale.
std::vector<PickCase> casesAt(double scale)
{
    return {PickCase{scale, "square", points},     PickCase{scale, "sphere", points},
            PickCase{scale, "strip", stripPoints}, PickCase{scale, "wheel", ringPoints(scale)},
            PickCase{scale, "grabber", points},    PickCase{scale, "magnifier", points}};
}

INSTANTIATE_TEST_SUITE_P(At100, PickUnderPointerTest, ::testing::ValuesIn(casesAt(1)));
INSTANTIATE_TEST_SUITE_P(At125, PickUnderPointerTest, ::testing::ValuesIn(casesAt(1.25)));
INSTANTIATE_TEST_SUITE_P(At150, PickUnderPointerTest, ::testing::ValuesIn(casesAt(1.5)));
INSTANTIATE_TEST_SUITE_P(At200, PickUnderPointerTest, ::testing::ValuesIn(casesAt(2)));

} // namespace
