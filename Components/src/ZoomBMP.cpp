/*
 * Magnifies a square window of a source bitmap into enlarged squares clipped to a hexagon, and
 * lets the user pick a colour from it. SetBMP stores the source; SetCenColor finds the source
 * pixel nearest a colour and has GenBitmap centre the window on it, drawing into the cached
 * display_ image. Paint and Pick copy display_ to the control and mark a point with a small red
 * circle, and Pick takes the colour from the magnified image, not from the source. SetFine only
 * changes the window size for the next GenBitmap.
 */
#include "ZoomBMP.h"

#include <cmath>

#include "vcl/Controls.h"

namespace {

constexpr int sourceSide = 256; // the magnified window stays inside a 256 x 256 material
constexpr TColor darkGreen = 0x008000;

// The hexagon's vertices, shared by every magnifier and set at each window creation.
std::array<TPoint, 6> hexagonVertices;

} // namespace

TZoomBMP::TZoomBMP(QWidget* owner) : TNeighbourPicker(owner) {}

void TZoomBMP::CreateWnd()
{
    source_.SetSize(0, 0);
    display_.SetSize(ClientWidth(), ClientHeight());
    inset_ = ClientWidth() / 8;
    const int W = display_.Width(), H = display_.Height(), m = inset_;
    // A pointy-topped hexagon touching the top and bottom edges, its sides inset by an eighth of
    // the width: at 120 wide, x runs from 15 to 105.
    hexagonVertices = {TPoint{W / 2, 0}, TPoint{m, H / 4}, TPoint{m, 3 * H / 4}, TPoint{W / 2, H}, TPoint{W - m, 3 * H / 4},
                       TPoint{W - m, H / 4}};
    hexagon_ = TRegion::Polygon(hexagonVertices, TFillMode::fmWinding);
    fine_ = 25;
    TCanvas& canvas = display_.Canvas();
    canvas.Brush = TBrush{clBtnFace()};
    canvas.FillRect({0, 0, W, H});
    canvas.SetClipRegion(hexagon_);
    canvas.Brush.Color = darkGreen;
    canvas.FillRect({0, 0, W, H});
    canvas.ClearClipRegion();
    markerPosition_ = {ClientWidth() / 2, ClientHeight() / 2};
}

void TZoomBMP::SetFine(int fine)
{
    HandleNeeded();
    fine_ = fine;
}

void TZoomBMP::SetBMP(const TBitmap& bitmap)
{
    HandleNeeded();
    source_.Assign(bitmap);
}

void TZoomBMP::SetCenColor(TColor colour)
{
    HandleNeeded();
    currentColour_ = colour;
    if (source_.Empty())
        return;
    const int R = GetRValue(colour), G = GetGValue(colour), B = GetBValue(colour);
    // The largest RGB distance is about 441, so the start value 1000 is beaten by the first pixel;
    // with strict < a tie keeps the first pixel found, scanning column by column.
    int best = 1000, bestX = 0, bestY = 0;
    for (int x = 0; x < source_.Width(); ++x)
        for (int y = 0; y < source_.Height(); ++y) {
            const TColor pixel = source_.Canvas().Pixel(x, y);
            const int dR = R - GetRValue(pixel), dG = G - GetGValue(pixel), dB = B - GetBValue(pixel);
            const int distance = static_cast<int>(std::sqrt(static_cast<double>(dR * dR + dG * dG + dB * dB)));
            if (distance < best) {
                best = distance;
                bestX = x;
                bestY = y;
            }
        }
    GenBitmap(bestX, bestY);
    SetCurrPos(ClientWidth() / 2, ClientHeight() / 2);
}

void TZoomBMP::GenBitmap(const int x, const int y)
{
    HandleNeeded();
    windowCentre_ = {x, y};
    // With fine_ 25, h is 12 and a centre of 100 gives first 88 and last 113; a centre of 5 moves
    // to 0..25, and a centre of 250 to 231..255. The loops below include both ends.
    const int h = (fine_ - 1) / 2;
    // The window's first and last source pixel along one axis, kept inside the material.
    auto span = [this, h](int centre) {
        int first = centre - h, last = first + fine_;
        if (first < 0) {
            first = 0;
            last = fine_;
        }
        if (first + fine_ - 1 > sourceSide - 1) {
            first = sourceSide - fine_;
            last = sourceSide - 1;
        }
        return std::pair{first, last};
    };
    const auto [x0, x1] = span(x);
    const auto [y0, y1] = span(y);
    TCanvas& canvas = display_.Canvas();
    canvas.Brush = TBrush{clBtnFace()};
    canvas.FillRect({0, 0, display_.Width(), display_.Height()});
    canvas.SetClipRegion(hexagon_);
    // Display pixels per source pixel: 120 wide at fine_ 25 gives 4.8, each square's edges rounded
    // down.
    const float s = static_cast<float>(display_.Width()) / static_cast<float>(fine_);
    // Squares run ten rows beyond the window, for a display taller than wide;
    // those of pixels outside the material show the button face.
    for (int i = x0; i <= x1; ++i)
        for (int j = y0; j <= y1 + 10; ++j) {
            const TColor pixel = source_.Canvas().Pixel(i, j);
            canvas.Brush.Color = pixel == clNone ? clBtnFace() : pixel;
            canvas.FillRect({static_cast<int>((i - x0) * s), static_cast<int>((j - y0) * s), static_cast<int>((i - x0 + 1) * s),
                             static_cast<int>((j - y0 + 1) * s)});
        }
    canvas.ClearClipRegion();
    Invalidate();
}

void TZoomBMP::SetCurrPos(int x, int y)
{
    HandleNeeded();
    TCanvas& canvas = Canvas();
    const TCanvasStateSaver saved(canvas);
    // The inverting pen draws on the control, not on display_, so the next copy of display_ wipes
    // the circle.
    canvas.Pen = TPen{clRed, 1, TPenMode::pmNotXor};
    canvas.Brush = TBrush{clRed, TBrushStyle::bsClear};
    canvas.Ellipse(x - 2, y - 2, x + 2, y + 2);
}

void TZoomBMP::Paint()
{
    if (display_.Empty()) {
        SetCurrPos(50, 50);
        return;
    }
    Canvas().Draw(0, 0, display_.Image());
    SetCurrPos(markerPosition_.X, markerPosition_.Y);
}

void TZoomBMP::Pick(int x, int y, bool ended)
{
    if (!hexagon_.Contains(x, y))
        return;
    currentColour_ = display_.Canvas().Pixel(x, y);
    RaisePicked(ended);
    Canvas().Draw(0, 0, display_.Image());
    SetCurrPos(x, y);
}
