// The honeycomb of neighbour colours and the bitmap magnifier: cell colours and
// hit tests at cell centres and borders, the magnifier's window at the
// bitmap's edges and the pixels it picks, their events and a screenshot of each.
#include "PickerTestSupport.h"

#include <filesystem>
#include <set>

#include "Zoom.h"
#include "ZoomBMP.h"

namespace {

TColor pixelOf(const QImage& image, int x, int y)
{
    return QRgbToColor(image.pixel(x, y));
}

class HoneycombTest : public PickerTest {
protected:
    // The honeycomb as the sphere page holds it.
    HoneycombTest()
    {
        zoom = place<TZoom>(219, 217);
        zoom->OnChange = log("change");
        zoom->OnEndChange = log("end");
        show();
    }

    // The centre of a cell: its first vertex plus two cell units.
    TPoint centreOf(int cell) const { return {zoom->Cell(cell)[0].X + 6, zoom->Cell(cell)[0].Y}; }
    // The cell whose centre is at the given offset from the centre cell's.
    int cellAt(int dx, int dy) const
    {
        const TPoint centre = centreOf(0);
        for (int cell = 0; cell < zoom->CellCount(); ++cell)
            if (centreOf(cell) == TPoint{centre.X + dx, centre.Y + dy})
                return cell;
        return -1;
    }

    TZoom* zoom;
};

TEST_F(HoneycombTest, TwoHundredSeventeenCellsGrowAroundTheCentreColour)
{
    EXPECT_EQ(zoom->CellCount(), 217);
    EXPECT_EQ(zoom->CenColor(), RGBToColor(0, 200, 0));
    EXPECT_EQ(centreOf(0), (TPoint{109, 108}));
    std::set<std::pair<int, int>> centres;
    int left = 1000, right = 0, top = 1000, bottom = 0;
    for (int cell = 0; cell < zoom->CellCount(); ++cell) {
        centres.insert({centreOf(cell).X, centreOf(cell).Y});
        for (const TPoint& p : zoom->Cell(cell)) {
            left = std::min(left, p.X), right = std::max(right, p.X);
            top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
        }
    }
    EXPECT_EQ(centres.size(), 217u) << "no cell twice";
    EXPECT_EQ(right - left, 156);
    EXPECT_EQ(bottom - top, 204);
    // Each cell's colour is shown at its centre.
    for (int cell = 0; cell < zoom->CellCount(); cell += 7)
        EXPECT_EQ(pixelOf(zoom->Picture().Image(), centreOf(cell).X, centreOf(cell).Y), zoom->CellColor(cell)) << cell;
}

TEST_F(HoneycombTest, EachDirectionStepsOneChannel)
{
    struct Case {
        int fine;
        TColor centre;
        int direction;
        TColor neighbour;
    } const cases[] = {
        {5, RGBToColor(100, 100, 100), 1, RGBToColor(100, 100, 87)},  // upper left: blue down by 13
        {5, RGBToColor(100, 100, 100), 2, RGBToColor(100, 87, 100)},  // top: green down
        {5, RGBToColor(100, 100, 100), 3, RGBToColor(87, 100, 100)},  // upper right: red down
        {5, RGBToColor(100, 100, 100), 4, RGBToColor(100, 100, 113)}, // lower right: blue up
        {5, RGBToColor(100, 100, 100), 5, RGBToColor(100, 113, 100)}, // bottom: green up
        {5, RGBToColor(100, 100, 100), 6, RGBToColor(113, 100, 100)}, // lower left: red up
        {5, clBlack, 1, RGBToColor(0, 0, 13)},                        // going down reflects at zero
        {5, clBlack, 4, RGBToColor(0, 0, 13)},
        {5, RGBToColor(0, 0, 5), 1, RGBToColor(0, 0, 8)},
        {5, RGBToColor(250, 0, 0), 6, RGBToColor(255, 0, 0)},         // going up stops at 255
        {1, RGBToColor(100, 100, 100), 5, RGBToColor(100, 105, 100)}, // step 5
        {10, RGBToColor(100, 100, 100), 5, RGBToColor(100, 123, 100)}, // step 23
        {5, RGBToColor(1, 2, 3), 7, RGBToColor(1, 2, 3)},
    };
    const TPoint offsets[7] = {{}, {-9, -6}, {0, -12}, {9, -6}, {9, 6}, {0, 12}, {-9, 6}};
    for (const Case& c : cases) {
        zoom->SetFine(c.fine);
        zoom->SetCenColor(c.centre);
        EXPECT_EQ(zoom->GetNewColor(c.centre, c.direction), c.neighbour) << c.fine << " direction " << c.direction;
        if (c.direction <= 6) {
            const int cell = cellAt(offsets[c.direction].X, offsets[c.direction].Y);
            EXPECT_EQ(zoom->CellColor(cell), c.neighbour) << "the first ring, direction " << c.direction;
        }
    }
}

TEST_F(HoneycombTest, APressPicksTheCellUnderThePointer)
{
    zoom->SetCenColor(RGBToColor(100, 100, 100));
    zoom->SetCurrColor(clRed);
    EXPECT_EQ(zoom->GetZoomRGB(), clRed) << "a new centre leaves the current colour";
    const TPoint centre = centreOf(0);
    struct Case {
        TPoint at;   // from the centre cell's centre
        TPoint cell; // the centre of the cell picked, from the same
    } const cases[] = {
        {{0, 0}, {0, 0}},
        {{-6, 0}, {0, 0}}, // the centre cell's left vertex
        {{6, 0}, {9, 6}},  // its right vertex belongs to the lower right neighbour
        {{0, -6}, {0, 0}}, // its top edge
        {{0, 6}, {0, 12}}, // its bottom edge belongs to the cell below
        {{9, -6}, {9, -6}},
        {{-72, 0}, {-72, 0}}, // a cell of the outermost ring
    };
    for (const Case& c : cases) {
        events.clear();
        const QPoint at(centre.X + c.at.X, centre.Y + c.at.Y);
        press(zoom, at);
        release(zoom, at);
        const int expected = cellAt(c.cell.X, c.cell.Y);
        ASSERT_GE(expected, 0);
        EXPECT_EQ(zoom->SelectedCell(), expected) << c.at.X << "," << c.at.Y;
        EXPECT_EQ(zoom->GetZoomRGB(), zoom->CellColor(expected));
        EXPECT_EQ(events, (std::vector<std::string>{"change", "end"}));
        // The selected cell is outlined by inverting, in the window only.
        const TPoint vertex = zoom->Cell(expected)[1];
        EXPECT_EQ(shown(zoom, vertex.X, vertex.Y), pixelOf(zoom->Picture().Image(), vertex.X, vertex.Y) ^ 0xFFFFFF);
    }
}

TEST_F(HoneycombTest, APressOutsideTheCellsPicksNothingButADragFromThereDoes)
{
    const int before = zoom->GetZoomRGB();
    press(zoom, QPoint(2, 2));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(zoom->GetZoomRGB(), before);
    release(zoom, QPoint(3, 3));
    EXPECT_TRUE(events.empty()) << "a press and release outside the cells pick nothing";

    press(zoom, QPoint(2, 2));
    const TPoint cell = centreOf(cellAt(-9, 6));
    move(zoom, QPoint(cell.X, cell.Y));
    EXPECT_EQ(events, std::vector<std::string>{"change"});
    EXPECT_EQ(zoom->GetZoomRGB(), zoom->CellColor(cellAt(-9, 6)));
    release(zoom, QPoint(2, 2));
    EXPECT_EQ(events, (std::vector<std::string>{"change", "end"})) << "a release outside the cells ends the drag";
    EXPECT_EQ(zoom->GetZoomRGB(), zoom->CellColor(cellAt(-9, 6))) << "with the colour picked last";
    events.clear();
    press(zoom, QPoint(cell.X, cell.Y), Qt::RightButton);
    release(zoom, QPoint(cell.X, cell.Y), Qt::RightButton);
    EXPECT_TRUE(events.empty()) << "other buttons do not pick";
}

TEST_F(HoneycombTest, ANewStepKeepsTheSelectedCellsColour)
{
    const TPoint cell = centreOf(cellAt(0, -12));
    press(zoom, QPoint(cell.X, cell.Y));
    release(zoom, QPoint(cell.X, cell.Y));
    const TColor picked = zoom->CellColor(cellAt(0, -12));
    zoom->SetFine(10);
    EXPECT_EQ(zoom->GetZoomRGB(), picked);
    EXPECT_EQ(zoom->CellColor(cellAt(0, -12)), RGBToColor(0, 200 - 23, 0));
}

TEST(HoneycombWindowTest, ColoursSetBeforeTheWindowExistsAreKept)
{
    testApplication();
    TZoom zoom;
    zoom.resize(219, 217);
    zoom.SetCenColor(RGBToColor(10, 20, 30)); // creates the window's picture first
    EXPECT_EQ(zoom.CellCount(), 217);
    EXPECT_EQ(zoom.CellColor(0), RGBToColor(10, 20, 30));
}

class MagnifierTest : public PickerTest {
protected:
    // The magnifier as the sphere page holds it, over a bitmap whose pixel
    // (x, y) has red x and green y.
    MagnifierTest() : source(256, 256)
    {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                source.ScanLine(y)[x] = ColorToQRgb(RGBToColor(x, y, 77));
        magnifier = place<TZoomBMP>(225, 225);
        magnifier->OnChange = log("change");
        magnifier->OnEndChange = log("end");
        show();
    }

    TBitmap source;
    TZoomBMP* magnifier;
};

TEST_F(MagnifierTest, TheWindowIsCentredOnTheNearestPixelAndKeptInsideTheBitmap)
{
    magnifier->SetBMP(source);
    struct Case {
        int fine;
        TColor colour;
        TPoint centre;
        TPoint firstShown; // the source pixel of the display's top-left square
        int square;
    } const cases[] = {
        {25, RGBToColor(100, 120, 77), {100, 120}, {88, 108}, 9},
        {25, RGBToColor(3, 3, 77), {3, 3}, {0, 0}, 9},
        {25, RGBToColor(250, 250, 77), {250, 250}, {231, 231}, 9},
        // Absent: the first pixel, column by column, at the smallest truncated distance (123).
        {5, RGBToColor(100, 120, 200), {85, 116}, {83, 114}, 45},
    };
    for (const Case& c : cases) {
        magnifier->SetFine(c.fine);
        magnifier->SetCenColor(c.colour);
        EXPECT_EQ(magnifier->WindowCentre(), c.centre) << c.fine;
        EXPECT_EQ(magnifier->GetCurrRGB(), c.colour);
        const QImage& display = magnifier->Display().Image();
        const int middle = 112; // inside the hexagon
        const int column = middle / c.square;
        EXPECT_EQ(pixelOf(display, middle, middle), RGBToColor(c.firstShown.X + column, c.firstShown.Y + column, 77)) << c.fine;
        // Squares are c.square pixels wide.
        EXPECT_EQ(pixelOf(display, column * c.square, middle), pixelOf(display, column * c.square + c.square - 1, middle));
        EXPECT_NE(pixelOf(display, column * c.square, middle), pixelOf(display, column * c.square + c.square, middle));
    }
}

TEST_F(MagnifierTest, EqualDistancesGoToTheSmallerXThenTheSmallerY)
{
    struct Case {
        TPoint first, second, winner;
    } const cases[] = {{{3, 1}, {2, 3}, {2, 3}}, {{1, 3}, {1, 2}, {1, 2}}};
    for (const Case& c : cases) {
        TBitmap twins(4, 4);
        twins.Canvas().Brush = TBrush{clWhite};
        twins.Canvas().FillRect({0, 0, 4, 4});
        twins.Canvas().SetPixel(c.first.X, c.first.Y, RGBToColor(10, 10, 10));
        twins.Canvas().SetPixel(c.second.X, c.second.Y, RGBToColor(10, 10, 10));
        magnifier->SetBMP(twins);
        magnifier->SetCenColor(RGBToColor(10, 10, 11)); // at a distance of 1 from both
        EXPECT_EQ(magnifier->WindowCentre(), c.winner);
    }
}

TEST_F(MagnifierTest, APickReadsTheMagnifiedSquareUnderThePointer)
{
    magnifier->SetBMP(source);
    magnifier->SetCenColor(RGBToColor(100, 120, 77));
    QApplication::processEvents();
    events.clear();
    press(magnifier, QPoint(112, 112));
    EXPECT_EQ(magnifier->GetCurrRGB(), RGBToColor(88 + 12, 108 + 12, 77));
    move(magnifier, QPoint(120, 112));
    EXPECT_EQ(magnifier->GetZoomBMPRGB(), RGBToColor(88 + 13, 108 + 12, 77));
    release(magnifier, QPoint(120, 112));
    EXPECT_EQ(events, (std::vector<std::string>{"change", "change", "end"}));
    // The red marker around the pointer, drawn by not-xor over the picture.
    EXPECT_NE(shown(magnifier, 118, 111), magnifier->GetCurrRGB());
    EXPECT_EQ(shown(magnifier, 120, 112), magnifier->GetCurrRGB()) << "the ellipse is hollow";

    events.clear();
    press(magnifier, QPoint(2, 2)); // outside the hexagon
    EXPECT_TRUE(events.empty());
    move(magnifier, QPoint(112, 130));
    EXPECT_EQ(events, std::vector<std::string>{"change"}) << "a drag from outside picks inside";
    const TColor picked = magnifier->GetCurrRGB();
    release(magnifier, QPoint(2, 2));
    EXPECT_EQ(events, (std::vector<std::string>{"change", "end"})) << "a release outside the hexagon ends the drag";
    EXPECT_EQ(magnifier->GetCurrRGB(), picked) << "with the colour picked last";
}

TEST_F(MagnifierTest, PicksAtTheBitmapsEdgesReadTheEdgePixels)
{
    magnifier->SetBMP(source);
    struct Case {
        TColor centre;
        QPoint at;     // inside the hexagon, near its left or right side
        TColor picked; // the window starts at 0 or ends at 255: 9-pixel squares
    } const cases[] = {
        {RGBToColor(3, 3, 77), {29, 112}, RGBToColor(3, 12, 77)},
        {RGBToColor(250, 250, 77), {196, 112}, RGBToColor(252, 243, 77)},
        {RGBToColor(255, 0, 77), {196, 112}, RGBToColor(252, 12, 77)},
    };
    for (const Case& c : cases) {
        magnifier->SetCenColor(c.centre);
        press(magnifier, c.at);
        release(magnifier, c.at);
        EXPECT_EQ(magnifier->GetCurrRGB(), c.picked) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(MagnifierTest, WithoutABitmapOnlyTheColourIsStored)
{
    const QImage before = magnifier->Display().Image().copy();
    EXPECT_EQ(before.pixel(112, 112), ColorToQRgb(RGBToColor(0, 128, 0))) << "a green hexagon";
    EXPECT_EQ(before.pixel(2, 2), ColorToQRgb(clBtnFace())) << "on button face";
    magnifier->SetCenColor(RGBToColor(1, 2, 3));
    EXPECT_EQ(magnifier->GetCurrRGB(), RGBToColor(1, 2, 3));
    EXPECT_EQ(magnifier->Display().Image(), before);
    magnifier->SetFine(5);
    EXPECT_EQ(magnifier->Display().Image(), before) << "a new step alone changes nothing";
}

TEST_F(MagnifierTest, SquaresBeyondASmallBitmapShowTheButtonFace)
{
    TBitmap small(10, 10);
    small.Canvas().Brush = TBrush{clRed};
    small.Canvas().FillRect({0, 0, 10, 10});
    magnifier->SetBMP(small);
    magnifier->SetCenColor(clRed);
    const QImage& display = magnifier->Display().Image();
    EXPECT_EQ(pixelOf(display, 40, 60), clRed);
    EXPECT_EQ(pixelOf(display, 112, 112), clBtnFace());
}

TEST_F(MagnifierTest, ScreenshotsOfBothPickers)
{
    auto* zoom = place<TZoom>(219, 217, QPoint(10, 240));
    host.resize(500, 480);
    magnifier->move(240, 10);
    zoom->show();
    magnifier->SetBMP(source);
    magnifier->SetCenColor(RGBToColor(128, 64, 77));
    zoom->SetCenColor(RGBToColor(128, 64, 77));
    QTest::qWait(100);
    const QImage shot = host.grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString((std::filesystem::path(SCREENSHOT_FOLDER) / "neighbour-pickers.png").string())));
    EXPECT_EQ(QRgbToColor(shot.pixel(10 + 109, 240 + 108)), RGBToColor(128, 64, 77)) << "the honeycomb's centre";
}

} // namespace
