// The harmony wheel and the variation grid: every relationship's markers and
// colours, the drag rules of the secondary markers, the grid's 19 swatches per
// row in each variation mode, and picking.
#include "PickerTestSupport.h"

#include <cmath>
#include <map>

#include "ColorConversion.h"
#include "ColorSelector.h"
#include "ColorWheel.h"

namespace {

using Rel = TWheelRelationship;

// Where the pointer stands at a screen angle around the wheel's centre.
QPoint pointerAt(double degrees, double radius = 45)
{
    // Converts the angle to radians and rounds to whole pixels around the centre (65, 60); since
    // screen y grows downward, 90 degrees at radius 45 gives (65, 105).
    const double r = degrees * M_PI / 180;
    return {static_cast<int>(std::lround(65 + std::cos(r) * radius)), static_cast<int>(std::lround(60 + std::sin(r) * radius))};
}

// Takes a marker's position from the wheel as a QPoint for the pointer helpers.
QPoint centreOf(TPoint p)
{
    return {p.X, p.Y};
}

class HarmonyControlsTest : public PickerTest {
protected:
    // The pair as the colour-scheme page holds them.
    HarmonyControlsTest()
    {
        // The grid sits below the wheel, and SetColorSelector links the two, so each relationship
        // set on the wheel also sets the grid's row count and colours, as the tests read back from
        // the grid.
        grid = place<TColorSelector>(249, 121, QPoint(8, 160));
        wheel = place<TColorWheel>(137, 129, QPoint(15, 8));
        wheel->SetColorSelector(grid);
        // Each handler appends its name to events, so tests can check which controls raised a
        // change and in what order.
        grid->OnChange = log("grid");
        wheel->OnChange = log("wheel");
        show();
    }

    // A drag from one point to another, moved twice at the end so that a
    // main drag, which takes every second move, applies it.
    void drag(QPoint from, QPoint to)
    {
        press(wheel, from);
        move(wheel, to);
        move(wheel, to);
        release(wheel, to);
    }

    // Turns the main marker to an angle.
    void turnTo(double degrees)
    {
        // Starts on the main marker's own position; the 1.5 degree margin allows for pointerAt
        // rounding the target to whole pixels.
        drag(centreOf(wheel->Point(0)), pointerAt(degrees));
        ASSERT_NEAR(wheel->Alfa(), degrees, 1.5);
    }

    TColorSelector* grid;
    TColorWheel* wheel;
};

TEST_F(HarmonyControlsTest, EachRelationshipPlacesItsMarkersAndFillsItsRows)
{
    struct Case {
        Rel relationship;
        std::vector<float> angles;
        int rows;
        int follower; // the marker that cannot be dragged, 0 for none
    } const cases[] = {
        {Rel::Single, {}, 1, 0},
        {Rel::Analogous, {60}, 2, 0},
        {Rel::Complementary, {180}, 2, 1},
        {Rel::Triangle1, {120, 240}, 3, 0},
        {Rel::Triangle2, {120, 180}, 3, 2},
        {Rel::Tetrad, {90, 180, 270}, 4, 2},
        {Rel::Pentad, {72, 144, 216, 288}, 5, 0},
        {Rel::Sextet, {60, 120, 180, 240, 300}, 6, 3},
    };
    // The cases run one after another on the same wheel without a reset, so the main angle read
    // through Alfa is whatever the fixture left, and every expected position is derived from it
    // rather than fixed.
    for (const Case& c : cases) {
        wheel->SetRelationship(c.relationship);
        const int relationship = static_cast<int>(c.relationship);
        EXPECT_EQ(grid->GetCount(), c.rows) << relationship;
        for (int k = 1; k <= 5; ++k) {
            // Markers beyond the relationship's count are expected at angle 0, so Single expects 0
            // for all five and Analogous for markers 2 to 5.
            const float angle = k <= static_cast<int>(c.angles.size()) ? c.angles[static_cast<std::size_t>(k - 1)] : 0;
            EXPECT_EQ(wheel->Angle(k), angle) << relationship << " marker " << k;
            const TPoint p = wheel->Point(k);
            if (angle == 0) {
                EXPECT_EQ(p, (TPoint{0, 0})) << relationship << " marker " << k;
                continue;
            }
            // The equality below is exact, so the expected position repeats the same 3.14 radians
            // factor, radius 32 and truncation towards zero around (65, 60).
            const double r = (wheel->Alfa() + angle) * 3.14 / 180;
            EXPECT_EQ(p, (TPoint{static_cast<int>(std::cos(r) * 32 + 65), static_cast<int>(std::sin(r) * 32 + 60)}));
            // Its dot: silver for the follower, white for one that can be dragged.
            EXPECT_EQ(wheel->Picture().Image().pixel(p.X, p.Y), ColorToQRgb(k == c.follower ? clSilver : clWhite))
                << relationship << " marker " << k;
            // Only the follower's own position lies in the follower area; for relationships with
            // no follower no marker does.
            EXPECT_EQ(wheel->FollowerArea().Contains(p.X, p.Y), k == c.follower) << relationship << " marker " << k;
        }
        // Sixteen pixels right of the centre must still be the background: Single draws no line
        // from the centre to a marker.
        if (c.relationship == Rel::Single) {
            EXPECT_EQ(wheel->Picture().Image().pixel(65 + 16, 60), ColorToQRgb(clBtnFace())) << "no connecting line";
        }
    }
}

TEST_F(HarmonyControlsTest, TheHarmonyColoursAreTheRingsHuesAtTheMarkers)
{
    wheel->SetRelationship(Rel::Sextet);
    // The wheel starts at 0 degrees, where the main colour is (255, 4, 0) rather than pure red.
    EXPECT_EQ(wheel->GetColors()[0], RGBToColor(255, 4, 0)) << "the main colour at 0 degrees is not pure red";
    EXPECT_EQ(wheel->GetColors()[1], RGBToColor(247, 255, 0)) << "the marker at 60 degrees";
    // Each row k lies 20 pixels below the last (y = 20k + 10), and x = 13 * 18 + 6 falls in column
    // 18, the last of the row's 13-pixel swatches.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(grid->Picture().Image().pixel(13 * 18 + 6, 20 * k + 10), ColorToQRgb(SwatchColor(wheel->GetColors()[k], 0, 18)))
            << "row " << k;
    // The grid has picked its first swatch of row 0, without an event.
    EXPECT_EQ(grid->GetSelectedColor(), SwatchColor(wheel->GetColors()[0], 0, 0));
    // Setting a relationship and the grid's picking of its first swatch happen without any
    // OnChange.
    EXPECT_TRUE(events.empty());
}

TEST_F(HarmonyControlsTest, DraggingASecondaryMarkerFollowsItsRules)
{
    struct Case {
        const char* what;
        Rel relationship;
        double alfa;
        int marker;        // the marker pressed on
        double pointer;    // the pointer's angle on the screen
        std::map<int, float> angles;
    } const cases[] = {
        {"a triangle keeps clear of the opposite side", Rel::Triangle1, 0, 1, 170, {{1, 160}, {2, 200}}},
        {"and of the main marker", Rel::Triangle1, 0, 1, 10, {{1, 25}, {2, 335}}},
        {"marker 2 mirrors marker 1", Rel::Triangle1, 0, 2, 250, {{1, 110}, {2, 250}}},
        {"the quadrant correction is 0 up to 90 degrees", Rel::Tetrad, 45, 1, 120, {{1, 120}, {2, 180}, {3, 300}}},
        {"a sextet's first marker stays before 180", Rel::Sextet, 0, 1, 200, {{1, 60}, {2, 120}, {3, 180}, {4, 240}, {5, 300}}},
        {"a sextet's first marker keeps its pair mirrored", Rel::Sextet, 0, 1, 45, {{1, 45}, {5, 315}, {3, 180}}},
        {"a pentad's first marker jumps back past 175", Rel::Pentad, 0, 1, 178, {{1, 25}, {4, 335}}},
        {"analogous stays within 25 and 335", Rel::Analogous, 0, 1, 350, {{1, 335}}},
    };
    // Each case first returns to Single, where no secondary marker is placed, and turns the main
    // marker only when it is more than a degree off, since cases share one wheel.
    for (const Case& c : cases) {
        wheel->SetRelationship(Rel::Single);
        if (std::abs(wheel->Alfa() - c.alfa) > 1)
            turnTo(c.alfa);
        // Taken after any turn, so the check below shows that dragging a secondary marker leaves
        // the main angle as it was; for example, Triangle1 with the pointer at 170 ends with
        // marker 1 at 160 and its mirror, marker 2, at 200.
        const double alfa = wheel->Alfa();
        wheel->SetRelationship(c.relationship);
        events.clear();
        // The press lands on the secondary marker's own position and the drag ends at the case's
        // screen angle, radius 45.
        drag(centreOf(wheel->Point(c.marker)), pointerAt(c.pointer));
        for (const auto& [marker, angle] : c.angles)
            EXPECT_NEAR(wheel->Angle(marker), angle, 1.0) << c.what << ": marker " << marker;
        EXPECT_EQ(wheel->Alfa(), alfa) << c.what;
        EXPECT_TRUE(std::find(events.begin(), events.end(), "wheel") == events.end()) << "a secondary drag raises nothing";
    }
}

// Complementary makes marker 1 the follower.
TEST_F(HarmonyControlsTest, TheFollowerCannotBeDraggedButShowsTheCross)
{
    wheel->SetRelationship(Rel::Complementary);
    const QPoint follower = centreOf(wheel->Point(1));
    // Over the follower the cursor is a bitmap with its hot spot at the top left; its image is
    // kept to compare against the main marker's cursor.
    move(wheel, follower);
    EXPECT_EQ(wheel->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(wheel->cursor().hotSpot(), QPoint(0, 0));
    const QImage cross = wheel->cursor().pixmap().toImage();
    // Dragging from the follower moves nothing: its angle stays 180.
    drag(follower, pointerAt(90));
    EXPECT_EQ(wheel->Angle(1), 180);
    move(wheel, centreOf(wheel->Point(0)));
    EXPECT_NE(wheel->cursor().pixmap().toImage(), cross) << "the grip over the main marker";
    // A point well away from every marker returns the plain arrow cursor.
    move(wheel, QPoint(130, 120));
    EXPECT_EQ(wheel->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(HarmonyControlsTest, DraggingTheMainMarkerTurnsAllAndEndsWithTheWheelsEvent)
{
    wheel->SetRelationship(Rel::Triangle1);
    events.clear();
    // The main drag ends with the wheel's own event, after any the grid raised while following.
    turnTo(90);
    EXPECT_EQ(events.back(), "wheel");
    EXPECT_EQ(wheel->Angle(1), 120) << "the secondary markers keep their relative angles";
    // The secondary marker's point is rechecked with the same formula as the first test, now from
    // the new main angle.
    const double r = (wheel->Alfa() + 120) * 3.14 / 180;
    EXPECT_EQ(wheel->Point(1), (TPoint{static_cast<int>(std::cos(r) * 32 + 65), static_cast<int>(std::sin(r) * 32 + 60)}));
    int red = 0, green = 0, blue = 0;
    // The expected main colour is the HSB colour at hue (360 - Alfa) / 361, full saturation and
    // brightness, built with blue and green in each other's places.
    TColorConversion::HSB2RGB((360 - wheel->Alfa()) / 361.0, 1, 1, red, green, blue);
    EXPECT_EQ(wheel->GetColors()[0], RGBToColor(red, blue, green)) << "green and blue exchanged";
    const float alfa = wheel->Alfa();
    // Switching to Sextet keeps Alfa unchanged.
    wheel->SetRelationship(Rel::Sextet);
    EXPECT_EQ(wheel->Alfa(), alfa) << "a new relationship keeps the main angle";
}

TEST_F(HarmonyControlsTest, TheArcTangentCoversTheFullCircle)
{
    struct Case {
        double dx, dy, angle;
    } const cases[] = {{0, 0, 0},   {0, -5, 270}, {0, 5, 90},    {-3, 0, 180}, {3, 0, 0},
                       {1, 1, 45},  {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315}};
    // ArcTan gives degrees in 0 to 360 with y pointing down, so (0, 5) is 90 and (0, -5) is 270;
    // the zero vector gives 0.
    for (const Case& c : cases)
        EXPECT_NEAR(TColorWheel::ArcTan(c.dx, c.dy), c.angle, 1e-4) << c.dx << "," << c.dy;
}

TEST_F(HarmonyControlsTest, AWheelForgetsAGridThatIsGone)
{
    // Deleting the grid clears the wheel's pointer to it, and the wheel still places markers
    // afterwards without it.
    delete grid;
    EXPECT_EQ(wheel->ColorSelector(), nullptr);
    wheel->SetRelationship(Rel::Pentad);
    EXPECT_EQ(wheel->Angle(4), 288);
}

class VariationGridTest : public PickerTest {
protected:
    VariationGridTest()
    {
        // A grid on its own, with no wheel setting its rows.
        grid = place<TColorSelector>(249, 121);
        grid->OnChange = log("grid");
        show();
    }

    // Reads the grid's drawn picture, not the window.
    QRgb at(int x, int y) const { return grid->Picture().Image().pixel(x, y); }

    TColorSelector* grid;
};

TEST_F(VariationGridTest, EachRowHoldsNineteenSwatchesUpToTheVariedColour)
{
    const TColor base = RGBToColor(200, 100, 50);
    struct Case {
        int mode;
        TColor varied;
    } const cases[] = {
        {TColorSelector::Tone, base},
        {TColorSelector::Shade, RGBToColor(100, 50, 25)},
        {TColorSelector::Tint, RGBToColor(227, 177, 152)},
        {TColorSelector::Cold, RGBToColor(200, 100, 152)},
        {TColorSelector::Warm, RGBToColor(227, 100, 50)},
        {7, base}, // any other mode is tone
    };
    // Every case rebuilds the same two rows, the base colour and white, so only the mode differs
    // between them.
    for (const Case& c : cases) {
        grid->SetCount(2);
        grid->SetColor(base, 0);
        grid->SetColor(clWhite, 1);
        grid->SetMIndicator(c.mode);
        grid->DrawColorPicker();
        double h, s, v;
        // Each swatch j takes the varied colour's hue and brightness with its saturation scaled by
        // (j + 1) / 19, so swatch 0 has 1/19 of it and swatch 18 all of it.
        TColorConversion::RGB2HSB(c.varied, h, s, v);
        for (int j = 0; j < 19; ++j) {
            int R = 0, G = 0, B = 0;
            TColorConversion::HSB2RGB(h, s * (j + 1) / 19, v, R, G, B);
            // y = 14 lies in row 0, and x = 13j + 6 in the middle of swatch j.
            EXPECT_EQ(at(13 * j + 6, 14), ColorToQRgb(RGBToColor(R, G, B))) << "mode " << c.mode << " swatch " << j;
        }
        // Going through HSB and back may move each channel by one, hence the margin of 1 on the
        // last swatch.
        const TColor last = QRgbToColor(at(13 * 18 + 6, 14));
        EXPECT_NEAR(GetRValue(last), GetRValue(c.varied), 1) << "the last swatch is the varied colour";
        EXPECT_NEAR(GetGValue(last), GetGValue(c.varied), 1);
        EXPECT_NEAR(GetBValue(last), GetBValue(c.varied), 1);
        // Column 19 (x = 253) and row 2 (y = 50, beyond the count of 2) are left as background.
        EXPECT_EQ(at(13 * 19 + 6, 14), ColorToQRgb(clBtnFace())) << "nothing beyond swatch 18";
        EXPECT_EQ(at(100, 20 * 2 + 10), ColorToQRgb(clBtnFace())) << "nothing below the last row";
    }
    // Setting colours, count and mode and redrawing raise no OnChange.
    EXPECT_TRUE(events.empty());
}

TEST_F(VariationGridTest, APressOutlinesItsCellAndPicksItsColour)
{
    grid->SetCount(3);
    for (int row = 0; row < 3; ++row)
        grid->SetColor(RGBToColor(50 * row + 50, 200, 30), row);
    grid->DrawColorPicker();
    const TColor first = grid->GetSelectedColor();

    // y = 25 falls in row 1 (rows are 20 pixels apart) and x = 26 is 13 * 2, a grid line, so the
    // selection stays; the outline is still drawn around the cell of column 2.
    press(grid, QPoint(26, 25));
    EXPECT_EQ(grid->GetSelectedColor(), first) << "column 26 lies on a grid line";
    EXPECT_EQ(shown(grid, 26, 30), SwatchColor(RGBToColor(100, 200, 30), 0, 2) ^ 0xFFFFFF) << "but its cell is outlined from x = 26";
    release(grid, QPoint(26, 25));
    EXPECT_EQ(events, std::vector<std::string>{"grid"});

    events.clear();
    // (70, 45) lies in row 2 and column 70 / 13 = 5, and the move to (71, 46) stays in that cell,
    // giving SwatchColor of row 2's colour at column 5.
    press(grid, QPoint(70, 45));
    move(grid, QPoint(71, 46));
    EXPECT_EQ(grid->GetSelectedColor(), SwatchColor(RGBToColor(150, 200, 30), 0, 5));
    EXPECT_EQ(QRgbToColor(at(280, 10)), grid->GetSelectedColor()) << "shown beside the grid";
    release(grid, QPoint(71, 46));
    EXPECT_EQ(events, (std::vector<std::string>{"grid", "grid"}));

    events.clear();
    const TColor picked = grid->GetSelectedColor();
    // With 3 rows, y = 65 falls in a fourth row that does not exist, so neither the press nor the
    // drag picks or raises anything.
    press(grid, QPoint(70, 65)); // below the last row
    move(grid, QPoint(90, 100));
    EXPECT_EQ(grid->GetSelectedColor(), picked);
    release(grid, QPoint(90, 100));
    EXPECT_TRUE(events.empty()) << "where no swatch lies nothing is picked";
    // Starting below the rows but dragging onto a swatch does pick it, with the same two events as
    // a press on a swatch.
    press(grid, QPoint(70, 65));
    move(grid, QPoint(70, 45)); // dragged up onto a swatch
    release(grid, QPoint(70, 45));
    EXPECT_EQ(events, (std::vector<std::string>{"grid", "grid"}));
}

TEST_F(VariationGridTest, AnEmptyGridPicksNothing)
{
    // No rows: the first picture picks the background at (1, 1).
    grid->SetColor(clRed, 0);
    grid->DrawColorPicker();
    // Each point is pressed, dragged one pixel and released; with no rows none of them raises an
    // event.
    for (const QPoint at : {QPoint(1, 1), QPoint(30, 10), QPoint(200, 110)}) {
        press(grid, at);
        move(grid, at + QPoint(1, 1));
        release(grid, at + QPoint(1, 1));
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(VariationGridTest, RowsAndCountsBeyondTheGridAreIgnored)
{
    grid->SetColor(clRed, 0);
    // Rows 6 and -1 lie outside the grid and are ignored.
    grid->SetColor(clWhite, 6);
    grid->SetColor(clWhite, -1);
    // The count is clamped: 9 becomes 6 and -2 becomes 0.
    grid->SetCount(9);
    EXPECT_EQ(grid->GetCount(), 6);
    grid->SetCount(-2);
    EXPECT_EQ(grid->GetCount(), 0);
    grid->SetCount(1);
    grid->DrawColorPicker();
    // Row 0 still holds the red set before the count dropped to 0 and rose again.
    EXPECT_EQ(grid->GetSelectedColor(), SwatchColor(clRed, 0, 0));
}

} // namespace
