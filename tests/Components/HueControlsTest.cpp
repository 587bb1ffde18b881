// The hue strip and the saturation/brightness square: the colours reported
// where the pointer presses, the markers after a value is set, the pair's
// linked events, the keyboard steps and the square's picture.
#include "PickerTestSupport.h"

#include <cmath>

#include "ColorConversion.h"
#include "ColorGradient.h"
#include "ColorSlider.h"

namespace {

class HueControlsTest : public PickerTest {
protected:
    // The strip of 268 rows and the square of 247 x 268 that the gradient page holds.
    HueControlsTest()
    {
        // The square at the default position and the strip to its right; SetGradient links them,
        // so the strip's position becomes the square's hue.
        square = place<TColorGradient>(247, 268);
        strip = place<TColorSlider>(24, 268, QPoint(260, 10));
        strip->SetGradient(square);
        strip->OnChange = log("strip");
        square->OnChange = log("square");
        // The square's end of a change is logged as its own "square end" name, separate from its
        // OnChange.
        square->OnEndChange = log("square end");
        show();
    }

    // Whether the strip's window shows its marker's outline on a row (its
    // second column holds nothing else).
    bool markerOnRow(int y) const { return shown(strip, 1, y) != clBtnFace(); }

    TColorGradient* square;
    TColorSlider* strip;
};

TEST_F(HueControlsTest, ThePositionIgnoresValuesOutsideItsRangeAndRaisesNothing)
{
    // A position inside 0..1 is passed on as the square's hue.
    strip->SetPosition(0.25);
    ASSERT_EQ(square->Hue(), 0.25);
    // 1.5 and -0.2 lie outside 0..1, and 0.25 equals the current position; in all three the
    // square's hue set just before stays as it was.
    for (const double position : {1.5, -0.2, 0.25}) {
        square->SetHue(0.75); // so that a call on the square would show
        strip->SetPosition(position);
        EXPECT_EQ(strip->Position(), 0.25) << position;
        EXPECT_EQ(square->Hue(), 0.75) << "the square is not touched for " << position;
    }
    // SetPosition raises no event, whether it takes the value or not.
    EXPECT_TRUE(events.empty());
}

TEST_F(HueControlsTest, TheMarkerSitsOnTheRowsOfItsPosition)
{
    strip->SetPosition(0.5);
    // Centre row trunc(264 - 262 * 0.5) = 133: outline rows 130 to 135.
    EXPECT_FALSE(markerOnRow(129));
    EXPECT_TRUE(markerOnRow(130));
    EXPECT_TRUE(markerOnRow(135));
    EXPECT_FALSE(markerOnRow(136));
    // The marker's outline inverts the background pixels rather than drawing a colour.
    EXPECT_EQ(shown(strip, 1, 130), clBtnFace() ^ 0xFFFFFF) << "drawn by inverting";
}

TEST_F(HueControlsTest, APressSetsThePositionOfItsRow)
{
    // A press on row y gives (265 - y) / 263, so row 133 gives 132/263, row 2 gives 1 and row 265
    // gives 0; rows 0 and 267 lie outside and keep the previous case's 0, so the order of the
    // cases matters.
    struct Case {
        int row;
        double position;
    } const cases[] = {
        {133, 132.0 / 263}, // a little above 0.5
        {2, 1},             // the top row
        {265, 0},           // the bottom row
        {0, 0},             // above the strip: the last position stays
        {267, 0},           // below it
    };
    for (const Case& c : cases) {
        events.clear();
        press(strip, QPoint(12, c.row));
        release(strip, QPoint(12, c.row));
        EXPECT_DOUBLE_EQ(strip->Position(), c.position) << c.row;
        EXPECT_DOUBLE_EQ(square->Hue(), c.position) << c.row;
        // The same four events come even when the position does not change.
        const std::vector<std::string> raised = {"strip", "square", "strip", "square end"};
        EXPECT_EQ(events, raised) << "raised all the same for row " << c.row;
    }
}

TEST_F(HueControlsTest, DraggingTheStripRaisesBothControlsEventsAndEndsOnTheSquare)
{
    press(strip, QPoint(12, 100));
    move(strip, QPoint(12, 60));
    // Above the strip the hue stays at row 60's (265 - 60) / 263, yet the move still raises both
    // events.
    move(strip, QPoint(12, -30)); // above the strip: the hue stays
    const double kept = strip->Position();
    EXPECT_DOUBLE_EQ(kept, (265.0 - 60) / 263);
    release(strip, QPoint(12, 50));
    // Press and each move raise strip then square; the release raises strip and ends on the
    // square, here at row 50.
    const std::vector<std::string> raised = {"strip", "square", "strip", "square", "strip", "square", "strip", "square end"};
    EXPECT_EQ(events, raised);
    EXPECT_DOUBLE_EQ(square->Hue(), (265.0 - 50) / 263);
}

TEST_F(HueControlsTest, KeysStepThePositionAndEndTheChangeAtOnce)
{
    struct Case {
        double from;
        Qt::Key key;
        double to;
    } const cases[] = {
        {0.5, Qt::Key_PageUp, 0.6},  {0.5, Qt::Key_PageDown, 0.4}, {0.5, Qt::Key_End, 0},  {0.5, Qt::Key_Home, 1},
        {0.5, Qt::Key_Up, 0.51},     {0.5, Qt::Key_Down, 0.49},    {0.95, Qt::Key_PageUp, 0.95}, // beyond 1: dropped
        {0.005, Qt::Key_Down, 0.005},
    };
    for (const Case& c : cases) {
        strip->SetPosition(c.from);
        events.clear();
        key(strip, c.key);
        EXPECT_NEAR(strip->Position(), c.to, 1e-12) << c.from << " key " << c.key;
        // A key raises the strip's change and then the square's end of change, but not the
        // square's OnChange.
        EXPECT_EQ(events, (std::vector<std::string>{"strip", "square end"})) << "a step is a change ended at once";
    }
    events.clear();
    // Left is not one of the strip's keys, so nothing is raised.
    key(strip, Qt::Key_Left);
    EXPECT_TRUE(events.empty()) << "a key the strip does not handle";
}

TEST_F(HueControlsTest, BothEndsOfTheStripShowAndSelectRed)
{
    EXPECT_EQ(strip->ToneArray()[0], clRed);
    EXPECT_EQ(strip->ToneArray()[256], RGBToColor(255, 0, 255)) << "entry k shows the hue 1 - k / 1536";
    // With full saturation and brightness the square's colour is the bare hue; Home (1) and End
    // (0) must both give red.
    square->SetSB(1, 1);
    for (const Qt::Key end : {Qt::Key_Home, Qt::Key_End}) {
        key(strip, end);
        EXPECT_EQ(square->GetColor(), clRed) << end;
    }
    EXPECT_EQ(shown(strip, 10, 2), clRed) << "the top row";
}

// The drawn area of the 247 x 268 square is (2, 2) - (245, 266).
TEST_F(HueControlsTest, APressOnTheSquareSelectsTheDrawnPixelNearestToIt)
{
    // Saturation is (x - 2) / 243 and brightness (266 - y) / 264, with the press clamped to the
    // drawn area; (244, 265) gives 242/243 and 1/264, and (0, 1) is taken as (2, 2).
    square->SetHue(0);
    struct Case {
        QPoint at;
        double saturation, brightness;
    } const cases[] = {
        {{2, 2}, 0, 1},                        // top left: white
        {{0, 1}, 0, 1},                        // the border picks the nearest drawn pixel
        {{244, 265}, 242.0 / 243, 1.0 / 264},  // bottom right
        {{246, 267}, 242.0 / 243, 1.0 / 264},  // beyond it
        {{2, 265}, 0, 1.0 / 264},              // bottom left
        {{244, 2}, 242.0 / 243, 1},            // top right
        {{123, 134}, 121.0 / 243, 132.0 / 264}, // the centre
        {{300, 134}, 242.0 / 243, 132.0 / 264}, // dragged beyond the right edge
    };
    for (const Case& c : cases) {
        events.clear();
        press(square, c.at);
        release(square, c.at);
        EXPECT_DOUBLE_EQ(square->Saturation(), c.saturation) << c.at.x() << "," << c.at.y();
        EXPECT_DOUBLE_EQ(square->Brightness(), c.brightness) << c.at.x() << "," << c.at.y();
        TColor expected = 0;
        TColorConversion::HSB2RGB(0, c.saturation, c.brightness, expected);
        EXPECT_EQ(square->GetColor(), expected);
        EXPECT_EQ(events, (std::vector<std::string>{"square", "square end"}));
    }
}

TEST_F(HueControlsTest, ThePictureHoldsEverySaturationAndBrightnessOfTheHue)
{
    for (const double hue : {0.0, 1.0 / 6, 0.37, 0.5, 0.999, 1.0}) {
        square->SetHue(hue);
        // Samples every seventh row and fifth column of the drawn area.
        for (int y = 2; y < 266; y += 7)
            for (int x = 2; x < 245; x += 5) {
                // Pixels within 6 of the marker's centre are skipped, since the marker's outline
                // inverts them.
                if (std::abs(x - 2 - 243 * square->Saturation()) < 6 && std::abs(y - 266 + 264 * square->Brightness()) < 6)
                    continue; // under the marker
                int R = 0, G = 0, B = 0;
                TColorConversion::HSB2RGB(hue, (x - 2) / 243.0, (266 - y) / 264.0, R, G, B);
                ASSERT_EQ(shown(square, x, y), RGBToColor(R, G, B)) << "hue " << hue << " at " << x << "," << y;
            }
    }
}

TEST(SaturationBrightnessTest, TheFastFillGivesTheConversionsPixels)
{
    testApplication();
    // Sizes include a square one, the gradient's own 243 x 264 and a tiny one, and the hues
    // include -0.05 outside 0..1; every pixel must equal HSB2RGB exactly.
    for (const QSize size : {QSize(243, 264), QSize(256, 256), QSize(7, 3)}) {
        TBitmap picture(size.width(), size.height());
        for (const double hue : {0.0, 0.1, 1.0 / 6, 0.5, 0.83, 0.9999, -0.05}) {
            PaintSaturationBrightness(picture, {0, 0, size.width(), size.height()}, hue);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    int R = 0, G = 0, B = 0;
                    // Pixel (x, y) gets saturation x / width and brightness (height - y) / height,
                    // so the top row is brightness 1 and no row reaches 0.
                    TColorConversion::HSB2RGB(hue, static_cast<double>(x) / size.width(),
                                              static_cast<double>(size.height() - y) / size.height(), R, G, B);
                    ASSERT_EQ(picture.Canvas().Pixel(x, y), RGBToColor(R, G, B))
                        << "hue " << hue << " at " << x << "," << y << " of " << size.width() << "x" << size.height();
                }
        }
    }
}

TEST_F(HueControlsTest, AColourSetFromCodeMovesTheMarkerAndRaisesNothing)
{
    struct Case {
        TColor colour;
        double hue, saturation, brightness;
    } const cases[] = {
        {RGBToColor(156, 156, 156), 0, 0, 156.0 / 255}, // a grey keeps hue 0
        {RGBToColor(0, 0, 255), 2.0 / 3, 1, 1},
        {RGBToColor(0, 102, 51), 5.0 / 12, 1, 0.4},
    };
    for (const Case& c : cases) {
        square->SetColor(c.colour);
        EXPECT_DOUBLE_EQ(square->Hue(), c.hue);
        EXPECT_DOUBLE_EQ(square->Saturation(), c.saturation);
        EXPECT_DOUBLE_EQ(square->Brightness(), c.brightness);
        // The 8 x 8 outline around (trunc(2 + 243 s), trunc(266 - 264 b)), clipped to the drawn area.
        const int cx = static_cast<int>(243 * c.saturation + 2), cy = static_cast<int>(266 - 264 * c.brightness);
        // Three corners of the marker's outline; corners outside the drawn area (2..244, 2..265)
        // are clipped and skipped.
        for (const QPoint corner : {QPoint(cx - 4, cy - 4), QPoint(cx + 3, cy + 3), QPoint(cx - 4, cy + 3)}) {
            if (corner.x() < 2 || corner.y() < 2 || corner.x() >= 245 || corner.y() >= 266)
                continue;
            int R = 0, G = 0, B = 0;
            TColorConversion::HSB2RGB(c.hue, (corner.x() - 2) / 243.0, (266 - corner.y()) / 264.0, R, G, B);
            EXPECT_EQ(shown(square, corner.x(), corner.y()), RGBToColor(R, G, B) ^ 0xFFFFFF) << corner.x() << "," << corner.y();
        }
    }
    // SetColor moves the marker without any event.
    EXPECT_TRUE(events.empty());
}

TEST_F(HueControlsTest, KeysStepTheSquaresMarkerAndAlwaysEndTheChangeAtOnce)
{
    struct Case {
        double saturation, brightness;
        Qt::Key key;
        double toSaturation, toBrightness;
    } const cases[] = {
        {0.5, 0.5, Qt::Key_Left, 0.4, 0.5},   {0.5, 0.5, Qt::Key_Right, 0.6, 0.5},
        {0.5, 0.5, Qt::Key_Up, 0.5, 0.49},    {0.5, 0.5, Qt::Key_Down, 0.5, 0.51}, // Up lowers the brightness
        {0.95, 0.5, Qt::Key_Right, 0.95, 0.5}, {0.5, 0.005, Qt::Key_Up, 0.5, 0.005},
    };
    for (const Case& c : cases) {
        square->SetSB(c.saturation, c.brightness);
        events.clear();
        key(square, c.key);
        EXPECT_NEAR(square->Saturation(), c.toSaturation, 1e-12) << c.key;
        EXPECT_NEAR(square->Brightness(), c.toBrightness, 1e-12) << c.key;
        EXPECT_EQ(events, (std::vector<std::string>{"square", "square end"})) << "a step is a change ended at once";
    }
}

// Strips and squares too small to draw their pictures: every press, drag and
// key on them ends, and leaves values inside 0..1.
TEST_F(HueControlsTest, NoSizeHangsTheControls)
{
    // Sizes include zero and a few pixels on either side, where no picture fits.
    const QSize sizes[] = {{24, 0}, {24, 1}, {24, 4}, {24, 5}, {24, 6}, {0, 30}, {3, 30}, {4, 30}, {5, 30}, {4, 4}, {1, 1}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        strip->resize(size);
        square->resize(size);
        // Lets the resized controls repaint before any input reaches them.
        QApplication::processEvents(); // the resized pictures painted
        // Presses and drags every pixel of each control and one pixel beyond each edge.
        for (TCustomControl* control : {static_cast<TCustomControl*>(strip), static_cast<TCustomControl*>(square)})
            for (int y = -1; y <= size.height(); ++y)
                for (int x = -1; x <= size.width(); ++x) {
                    press(control, QPoint(x, y));
                    move(control, QPoint(x + 1, y + 1));
                    release(control, QPoint(x, y));
                }
        for (const Qt::Key step : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_Home}) {
            key(strip, step);
            key(square, step);
        }
        QApplication::processEvents();
        // After all that input every value must still lie within 0..1.
        EXPECT_TRUE(strip->Position() >= 0 && strip->Position() <= 1) << strip->Position();
        EXPECT_TRUE(square->Saturation() >= 0 && square->Saturation() <= 1) << square->Saturation();
        EXPECT_TRUE(square->Brightness() >= 0 && square->Brightness() <= 1) << square->Brightness();
    }
}

TEST_F(HueControlsTest, TheStripForgetsASquareThatIsGone)
{
    // Deleting the square clears the strip's pointer to it; press and release then raise only the
    // strip's own events.
    delete square;
    EXPECT_EQ(strip->Gradient(), nullptr);
    press(strip, QPoint(12, 100));
    release(strip, QPoint(12, 100));
    EXPECT_EQ(events, (std::vector<std::string>{"strip", "strip"}));
}

TEST_F(HueControlsTest, ControlsWithoutHandlersRaiseNothing)
{
    // With every handler cleared the same input still changes the values.
    strip->OnChange = nullptr;
    square->OnChange = nullptr;
    square->OnEndChange = nullptr;
    press(strip, QPoint(12, 100));
    release(strip, QPoint(12, 120));
    press(square, QPoint(50, 50));
    release(square, QPoint(60, 60));
    key(square, Qt::Key_Left);
    key(strip, Qt::Key_Up);
    // The square's press at x = 50 is replaced by the release at x = 60, giving 58/243, and Left
    // then takes 0.1 off it.
    EXPECT_NEAR(square->Saturation(), 58.0 / 243 - 0.1, 1e-12);
}

} // namespace
