// The canvas's drawing rules, pixel by pixel: exclusive right and bottom
// edges, lines without their end pixel, inverting pens that undo themselves,
// regions that hold exactly what the shapes fill, and clipping.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "QtApplication.h"
#include "vcl/Canvas.h"

namespace {

// No shape in these tests draws in this colour, so any pixel that differs from it was painted.
constexpr TColor paper = 0x336699;

class CanvasTest : public ::testing::Test {
protected:
    // testApplication runs before the first drawing; the bitmap is filled with paper and the brush
    // is then set back to white.
    CanvasTest() : bitmap(20, 20)
    {
        testApplication();
        bitmap.Canvas().Brush = TBrush{paper};
        bitmap.Canvas().FillRect({0, 0, 20, 20});
        bitmap.Canvas().Brush = TBrush{clWhite};
    }

    TCanvas& canvas() { return bitmap.Canvas(); }

    // The pixels that are no longer paper.
    std::set<std::pair<int, int>> painted()
    {
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (canvas().Pixel(x, y) != paper)
                    pixels.insert({x, y});
        return pixels;
    }

    TBitmap bitmap;
};

TEST_F(CanvasTest, ColourValuesKeepRedInTheLowByte)
{
    // TColor keeps red in its low byte while QRgb keeps it in the second byte below alpha;
    // ColorToQRgb adds full alpha and QRgbToColor drops whatever alpha it gets.
    EXPECT_EQ(ColorToQRgb(RGBToColor(0x12, 0x34, 0x56)), 0xFF123456u);
    EXPECT_EQ(QRgbToColor(0xFF123456u), RGBToColor(0x12, 0x34, 0x56));
    EXPECT_EQ(QRgbToColor(0x00ABCDEFu), RGBToColor(0xAB, 0xCD, 0xEF)) << "alpha is no part of a colour value";
    canvas().SetPixel(3, 4, RGBToColor(1, 2, 3));
    EXPECT_EQ(canvas().Pixel(3, 4), RGBToColor(1, 2, 3));
    // Reads one step past each edge of the 20-by-20 bitmap return clNone instead of failing.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {20, 0}, {0, 20}})
        EXPECT_EQ(canvas().Pixel(x, y), clNone) << x << "," << y;
}

TEST_F(CanvasTest, RectanglesLeaveOutTheirRightAndBottomEdges)
{
    canvas().Pen = TPen{clBlack};
    canvas().Brush = TBrush{clWhite};
    // Rectangle(2, 3, 6, 8) covers x 2 to 5 and y 3 to 7: 4 columns by 5 rows, 20 pixels including
    // the outline.
    canvas().Rectangle(2, 3, 6, 8);
    EXPECT_EQ(painted().size(), 4u * 5u);
    EXPECT_EQ(canvas().Pixel(2, 3), clBlack);
    EXPECT_EQ(canvas().Pixel(5, 7), clBlack) << "the outline's last column and row lie inside";
    EXPECT_EQ(canvas().Pixel(3, 4), clWhite) << "the brush fills the inside";
    EXPECT_EQ(canvas().Pixel(6, 7), paper);
    EXPECT_EQ(canvas().Pixel(5, 8), paper);

    canvas().Brush = TBrush{RGBToColor(9, 9, 9)};
    // FillRect is exclusive in the same way, so {10, 10, 12, 11} fills only two pixels of row 10.
    canvas().FillRect({10, 10, 12, 11});
    EXPECT_EQ(canvas().Pixel(10, 10), RGBToColor(9, 9, 9));
    EXPECT_EQ(canvas().Pixel(11, 10), RGBToColor(9, 9, 9));
    EXPECT_EQ(canvas().Pixel(12, 10), paper);
    EXPECT_EQ(canvas().Pixel(10, 11), paper);
}

TEST_F(CanvasTest, LinesStopOneShortOfTheirEnd)
{
    // pixels is the count with the end pixel left out: from x 1 to 6 paints 5, a diagonal of 4
    // steps paints 4, and a line back to its own start paints none.
    struct Case {
        TPoint from, to;
        std::size_t pixels;
    } const cases[] = {
        {{1, 1}, {6, 1}, 5}, {{6, 2}, {1, 2}, 5}, {{1, 3}, {1, 9}, 6}, {{10, 10}, {14, 14}, 4}, {{3, 3}, {3, 3}, 0},
    };
    for (const Case& c : cases) {
        // The bitmap is refilled with paper before each case, so painted counts only this line.
        canvas().Brush = TBrush{paper};
        canvas().FillRect({0, 0, 20, 20});
        canvas().Pen = TPen{clBlack};
        canvas().MoveTo(c.from.X, c.from.Y);
        canvas().LineTo(c.to.X, c.to.Y);
        EXPECT_EQ(painted().size(), c.pixels) << c.from.X << "," << c.from.Y << " to " << c.to.X << "," << c.to.Y;
        EXPECT_EQ(canvas().Pixel(c.to.X, c.to.Y), paper);
        // LineTo moves the pen to the end point even though that pixel is not drawn.
        EXPECT_EQ(canvas().PenPos(), c.to);
    }
}

TEST_F(CanvasTest, InvertingPensUndoThemselves)
{
    // With pmXor the pen is white so that XOR flips every colour bit; pmNot ignores the pen, and
    // pmNotXor with black also gives the complement, so all three turn paper into its inverse.
    for (const TPenMode mode : {TPenMode::pmNot, TPenMode::pmNotXor, TPenMode::pmXor}) {
        // copy() makes a deep copy, so later drawing does not change the saved image.
        const QImage before = bitmap.Image().copy();
        canvas().Pen = TPen{mode == TPenMode::pmXor ? clWhite : clBlack, 1, mode};
        canvas().Brush.Style = TBrushStyle::bsClear;
        canvas().Rectangle(2, 2, 10, 10);
        EXPECT_EQ(canvas().Pixel(2, 2), paper ^ 0xFFFFFF) << "paper inverted";
        EXPECT_EQ(canvas().Pixel(5, 5), paper) << "a clear brush leaves the inside";
        // Drawing the same outline again inverts the same pixels back; this holds only if no
        // pixel, corners included, is visited twice in one pass.
        canvas().Rectangle(2, 2, 10, 10);
        EXPECT_EQ(bitmap.Image(), before) << static_cast<int>(mode);
    }
}

// A cell of a honeycomb centred at (a, b): flat top and bottom, 12 pixels across.
std::vector<TPoint> cell(int a, int b)
{
    // The cell is 12 across and 12 high, so cells tile with steps of 9 across and 6 up or down, or
    // 12 straight up or down.
    return {{a - 6, b}, {a - 3, b - 6}, {a + 3, b - 6}, {a + 6, b}, {a + 3, b + 6}, {a - 3, b + 6}};
}

TEST(RegionTest, NeighbouringPolygonsShareNoPixelAndLeaveNoGap)
{
    // The middle cell comes first, then one neighbour for each of its six edges.
    std::vector<TRegion> cells;
    const TPoint centre{30, 30};
    cells.push_back(TRegion::Polygon(cell(centre.X, centre.Y), TFillMode::fmWinding));
    for (const TPoint step : {TPoint{-9, -6}, TPoint{0, -12}, TPoint{9, -6}, TPoint{9, 6}, TPoint{0, 12}, TPoint{-9, 6}})
        cells.push_back(TRegion::Polygon(cell(centre.X + step.X, centre.Y + step.Y), TFillMode::fmWinding));
    // Every pixel of the centre cell's box lies in exactly one of the seven cells.
    for (int y = centre.Y - 6; y < centre.Y + 6; ++y)
        for (int x = centre.X - 6; x < centre.X + 6; ++x) {
            // holders counts the cells that claim the pixel: 0 would be a gap and 2 an overlap.
            int holders = 0;
            for (const TRegion& region : cells)
                holders += region.Contains(x, y) ? 1 : 0;
            EXPECT_EQ(holders, 1) << x << "," << y;
        }
    const TRegion& middle = cells.front();
    // The half-open rule of rectangles holds here too: the left and top boundary belong to the
    // cell, and the right and bottom boundary belong to its neighbours.
    EXPECT_TRUE(middle.Contains(centre.X - 6, centre.Y)) << "the left vertex";
    EXPECT_FALSE(middle.Contains(centre.X + 6, centre.Y)) << "the right vertex belongs to the right neighbours";
    EXPECT_TRUE(middle.Contains(centre.X, centre.Y - 6)) << "the top edge";
    EXPECT_FALSE(middle.Contains(centre.X, centre.Y + 6)) << "the bottom edge belongs to the cell below";
}

TEST(RegionTest, AlternateAndWindingFillDifferInsideASelfCrossingOutline)
{
    // A pentagram: its centre is wound twice.
    const std::vector<TPoint> star = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    // Alternate fill counts crossings, so the centre, enclosed twice, is outside; winding fill
    // includes it because its winding number is not zero.
    EXPECT_FALSE(TRegion::Polygon(star, TFillMode::fmAlternate).Contains(10, 10));
    EXPECT_TRUE(TRegion::Polygon(star, TFillMode::fmWinding).Contains(10, 10));
    // This point lies in one tip of the star and is enclosed once, so both rules include it.
    EXPECT_TRUE(TRegion::Polygon(star, TFillMode::fmAlternate).Contains(10, 3)) << "a point of the star";
}

TEST_F(CanvasTest, ShapesFillWhatTheirRegionsHold)
{
    // Scans the same 20-by-20 area as painted(), so the two sets can be compared.
    auto regionPixels = [](const TRegion& region) {
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (region.Contains(x, y))
                    pixels.insert({x, y});
        return pixels;
    };
    canvas().Pen = TPen{clBlack};
    canvas().Brush = TBrush{clBlack};
    // With pen and brush both black, the painted pixels are outline and fill together, and they
    // must equal exactly the region built from the same bounding rectangle.
    canvas().Ellipse(4, 4, 8, 8);
    const auto circle = regionPixels(TRegion::Ellipse({4, 4, 8, 8}));
    EXPECT_EQ(circle.size(), 12u) << "four by four without its corners";
    EXPECT_EQ(painted(), circle);

    canvas().Brush = TBrush{paper};
    canvas().FillRect({0, 0, 20, 20});
    canvas().Brush = TBrush{clBlack};
    // The polygon's outline is drawn over its fill, so the painted pixels are a superset of the
    // region: every region pixel is painted, and the pen also covers the right vertex and bottom
    // edge that the region leaves to its neighbours.
    canvas().Polygon(cell(10, 10));
    const auto hexagon = regionPixels(TRegion::Polygon(cell(10, 10), TFillMode::fmAlternate));
    const auto shown = painted();
    for (const auto& pixel : hexagon)
        EXPECT_TRUE(shown.count(pixel)) << pixel.first << "," << pixel.second;
    EXPECT_TRUE(shown.count({16, 10})) << "the outline covers the right vertex";
    EXPECT_TRUE(shown.count({10, 16})) << "and the bottom edge";
}

TEST_F(CanvasTest, DrawingStaysInsideTheClipRegion)
{
    // The clip covers (5, 5) to (9, 9), 5 by 5; the fill, the text and the copied picture below
    // all try to cover more.
    canvas().SetClipRegion(TRegion::Rectangle({5, 5, 10, 10}));
    canvas().Brush = TBrush{clBlack};
    canvas().FillRect({0, 0, 20, 20});
    canvas().Font = TFont{"Sans Serif", 12, clBlack};
    canvas().TextOut(0, 0, "WWWWWWWW");
    QImage stamp(20, 20, QImage::Format_RGB32);
    stamp.fill(ColorToQRgb(clWhite));
    // The white stamp starts 2 pixels left of the bitmap but still covers the whole clip, so the
    // clip ends up white rather than black.
    canvas().Draw(-2, 0, stamp);
    canvas().ClearClipRegion();
    const auto shown = painted();
    // 25 painted pixels are exactly the 5-by-5 clip and nothing beyond it.
    EXPECT_EQ(shown.size(), 25u);
    EXPECT_EQ(canvas().Pixel(5, 5), clWhite) << "drawn over by the copied picture";
    EXPECT_TRUE(shown.count({9, 9}));
    EXPECT_FALSE(shown.count({10, 9}));

    canvas().Brush = TBrush{clWhite};
    // TextRect must keep the text inside its own rectangle, (12, 12) to (16, 16) exclusive, even
    // though no clip region is set.
    canvas().TextRect({12, 12, 16, 16}, 12, 12, "WWWWWWWW");
    for (const auto& [x, y] : painted()) {
        // Pixels with both coordinates below 12 are left from the earlier drawing and are skipped;
        // every other painted pixel must lie in the text rectangle.
        if (x >= 12 || y >= 12) {
            EXPECT_TRUE(x < 16 && y < 16) << "text outside its rectangle at " << x << "," << y;
        }
    }
}

TEST(BitmapTest, ResizingKeepsThePixelsThatFit)
{
    testApplication();
    TBitmap bitmap(4, 4);
    bitmap.Canvas().SetPixel(1, 1, clRed);
    // Growing 4 by 4 to 8 by 2 keeps pixel (1, 1), and the new columns are white.
    bitmap.SetSize(8, 2);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), clRed);
    EXPECT_EQ(bitmap.Canvas().Pixel(7, 1), clWhite);
    // A zero width leaves the bitmap empty whatever the height.
    bitmap.SetSize(0, 5);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.Canvas().Rectangle(0, 0, 3, 3); // nothing to draw on, nothing happens
    // Reading the empty bitmap returns clNone, as reads outside the bounds do.
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), clNone);
}

} // namespace
