/*
 * Draws a honeycomb of hexagonal colour cells grown outward from a centre cell, each new cell's
 * colour stepped from the cell it grew from, and lets the user pick one. GenBitmap paints the
 * cached picture_ and stores each cell's polygon and colour; present copies that picture to the
 * control and outlines the selected_ cell. regenerate_ makes the first Paint build the grid, the
 * setters rebuild it at once, and Pick hit-tests the stored polygons.
 */
#include "Zoom.h"

#include <algorithm>
#include <cstdlib>

#include "vcl/Controls.h"

namespace {

constexpr TColor startColour = 0x00C800; // green 200

} // namespace

TZoom::TZoom(QWidget* owner) : TNeighbourPicker(owner) {}

void TZoom::CreateWnd()
{
    picture_.SetSize(ClientWidth(), ClientHeight());
    picture_.Canvas().Brush = TBrush{clBtnFace()};
    picture_.Canvas().Pen = TPen{clBtnFace()};
    picture_.Canvas().FillRect({0, 0, ClientWidth(), ClientHeight()});
    // The grid is not built here; the first Paint sees regenerate_ and builds it around the
    // client's centre.
    regenerate_ = true;
    unit_ = 3;
    fine_ = 5;
    centreColour_ = currentColour_ = startColour;
    centre_ = {ClientWidth() / 2, ClientHeight() / 2};
    selected_ = 0;
}

int TZoom::GetNewColor(int colour, int direction) const
{
    // The step grows with fine_: the default 5 gives 13. Lowering reflects at zero rather than
    // clamping, so a channel of 5 becomes |5 - 13| = 8, while raising clamps at 255. Directions 1
    // to 3 lower blue, green and red, and 4 to 6 raise them, so the start green 200 moved in
    // direction 2 becomes 187.
    const int step = 2 * fine_ + 3;
    int R = GetRValue(colour), G = GetGValue(colour), B = GetBValue(colour);
    auto down = [step](int& channel) { channel = std::abs(channel - step); };
    auto up = [step](int& channel) { channel = std::min(channel + step, 255); };
    switch (direction) {
    case 1: down(B); break;
    case 2: down(G); break;
    case 3: down(R); break;
    case 4: up(B); break;
    case 5: up(G); break;
    case 6: up(R); break;
    default: return colour;
    }
    return RGBToColor(R, G, B);
}

void TZoom::CreatePolygon1(int x, int y, int index)
{
    // A flat-topped hexagon 4d wide and 4d high around (x, y); vertex 0 lies 2d left of the
    // centre, which centreOf in GenBitmap relies on.
    const int d = unit_;
    cells_[static_cast<std::size_t>(index)] = {
        TPoint{x - 2 * d, y}, TPoint{x - d, y - 2 * d}, TPoint{x + d, y - 2 * d},
        TPoint{x + 2 * d, y}, TPoint{x + d, y + 2 * d}, TPoint{x - d, y + 2 * d},
    };
}

void TZoom::GenBitmap()
{
    const int d = unit_;
    // Centre offsets of the six neighbours for directions 1 to 6, placed so that flat-topped
    // hexagons share edges; with unit_ 3 the cell above lies 12 pixels up.
    const TPoint offsets[6] = {{-3 * d, -2 * d}, {0, -4 * d}, {3 * d, -2 * d}, {3 * d, 2 * d}, {0, 4 * d}, {-3 * d, 2 * d}};
    TCanvas& canvas = picture_.Canvas();
    auto fill = [&](int index, TColor colour) {
        cellColours_[static_cast<std::size_t>(index)] = colour;
        canvas.Brush = TBrush{colour};
        canvas.Pen = TPen{colour};
        canvas.Polygon(cells_[static_cast<std::size_t>(index)]);
    };
    CreatePolygon1(centre_.X, centre_.Y, 0);
    fill(0, centreColour_);
    cellCount_ = 1;
    auto centreOf = [this, d](int index) {
        const TPoint first = cells_[static_cast<std::size_t>(index)][0];
        return TPoint{first.X + 2 * d, first.Y};
    };
    // Grows the grid breadth first: each base cell, in the order cells were added, offers its six
    // neighbours, and a centre already present or the maxCells limit skips the new cell, so a
    // cell's colour comes from whichever base reached it first.
    for (int base = 0; base < 169; ++base) {
        const TPoint from = centreOf(base);
        for (int direction = 1; direction <= 6; ++direction) {
            const TPoint at{from.X + offsets[direction - 1].X, from.Y + offsets[direction - 1].Y};
            bool exists = false;
            for (int cell = 0; cell < cellCount_ && !exists; ++cell)
                exists = centreOf(cell) == at;
            if (exists || cellCount_ >= maxCells)
                continue;
            CreatePolygon1(at.X, at.Y, cellCount_);
            fill(cellCount_, GetNewColor(cellColours_[static_cast<std::size_t>(base)], direction));
            ++cellCount_;
        }
    }
}

void TZoom::SetCurrPos()
{
    TCanvas& canvas = Canvas();
    const TCanvasStateSaver saved(canvas);
    // This pen inverts what it draws over, so present copies the clean picture first; the saver
    // restores the canvas settings afterwards.
    canvas.Pen = TPen{clBlack, 1, TPenMode::pmNotXor};
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Polygon(cells_[static_cast<std::size_t>(selected_)]);
}

void TZoom::present()
{
    Canvas().Draw(0, 0, picture_.Image());
    SetCurrPos();
}

void TZoom::SetFine(int fine)
{
    HandleNeeded();
    fine_ = fine;
    regenerate_ = true;
    currentColour_ = cellColours_[static_cast<std::size_t>(selected_)];
    GenBitmap();
    present();
}

void TZoom::SetCenColor(int colour)
{
    HandleNeeded();
    centreColour_ = colour;
    regenerate_ = true;
    selected_ = 0;
    GenBitmap();
    present();
}

void TZoom::Paint()
{
    if (regenerate_) {
        GenBitmap();
        regenerate_ = false;
    }
    present();
}

void TZoom::Pick(int x, int y, bool ended)
{
    // A hit makes that cell selected and current and reports it; present then redraws the outline,
    // also when no cell was hit.
    for (int cell = 0; cell < cellsUsed && cell < cellCount_; ++cell) {
        if (!TRegion::Polygon(cells_[static_cast<std::size_t>(cell)], TFillMode::fmWinding).Contains(x, y))
            continue;
        selected_ = cell;
        currentColour_ = cellColours_[static_cast<std::size_t>(cell)];
        RaisePicked(ended);
    }
    present();
}
