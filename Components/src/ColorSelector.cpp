/*
 * Draws rows of colour swatches into an offscreen bitmap and lets the user pick one. SetColor
 * stores a base colour for each row and SetCount sets how many rows show. GenerateMap builds each
 * row from its base through SwatchColor under mode_. DrawColorPicker regenerates the map, samples
 * the pixel at pickPoint_ into selected_, shows it in a side box, outlines the picked cell and
 * copies the bitmap to the window. The mouse handlers move pickPoint_ and raise OnChange while the
 * pointer is over the swatches.
 */
#include "ColorSelector.h"

#include <algorithm>

#include "ColorConversion.h"
#include "vcl/Controls.h"

namespace {

// GenerateMap clears this area to button face before drawing rows, so rows dropped by a smaller
// count disappear.
constexpr TRect mapArea{0, 0, 273, 140};
// Box to the right of the swatches that shows the last sampled colour.
constexpr TRect selectedSwatch{273, 0, 286, 20};

} // namespace

// Shade halves each channel and Tint moves each halfway to 255, so (200, 100, 50) gives (100, 50,
// 25) or (227, 177, 152). Cold lightens only blue, Warm only red, and other modes keep the base.
TColor SwatchColor(TColor base, int mode, int swatch)
{
    int r = GetRValue(base), g = GetGValue(base), b = GetBValue(base);
    auto towardsWhite = [](int& channel) { channel = (channel + 255) / 2; };
    switch (mode) {
    case TColorSelector::Shade:
        r /= 2;
        g /= 2;
        b /= 2;
        break;
    case TColorSelector::Tint:
        towardsWhite(r);
        towardsWhite(g);
        towardsWhite(b);
        break;
    case TColorSelector::Cold: towardsWhite(b); break;
    case TColorSelector::Warm: towardsWhite(r); break;
    default: break;
    }
    double h, s, v;
    TColorConversion::RGB2HSB(r, g, b, h, s, v);
    int R = 0, G = 0, B = 0;
    // Hue and brightness stay. Saturation is scaled by (swatch + 1) / swatchesPerRow, so the last
    // column keeps all of it and column 0 gets one swatchesPerRow-th.
    TColorConversion::HSB2RGB(h, s * (swatch + 1) / TColorSelector::swatchesPerRow, v, R, G, B);
    return RGBToColor(R, G, B);
}

TColorSelector::TColorSelector(QWidget* owner) : TCustomControl(owner), bitmap_(300, 300)
{
    bitmap_.Canvas().Brush = TBrush{clBtnFace()};
    bitmap_.Canvas().FillRect({0, 0, 300, 300});
    GenerateMap();
}

void TColorSelector::SetColor(TColor colour, int row)
{
    // Rows outside 0..maxRows-1 are ignored. Nothing is redrawn here; the next DrawColorPicker
    // shows the change.
    if (row < 0 || row >= maxRows)
        return;
    rowColors_[static_cast<std::size_t>(row)] = colour;
    // (1, 1) lies in the top-left cell, so the next DrawColorPicker samples row 0, column 0 when
    // the pick area holds that point.
    pickPoint_ = {1, 1};
}

void TColorSelector::SetCount(int count)
{
    // The pick area's bottom follows the row count, so points below the last shown row are
    // ignored. A negative count gives no rows.
    count_ = std::clamp(count, 0, maxRows);
    pickRect_.Bottom = swatchHeight * count_;
}

void TColorSelector::GenerateMap()
{
    TCanvas& canvas = bitmap_.Canvas();
    canvas.Pen = TPen{clBtnFace()};
    canvas.Brush = TBrush{clBtnFace()};
    canvas.Rectangle(mapArea);
    for (int k = 0; k < count_; ++k)
        for (int j = 0; j < swatchesPerRow; ++j) {
            const TColor colour = SwatchColor(rowColors_[static_cast<std::size_t>(k)], mode_, j);
            canvas.Pen.Color = colour;
            canvas.Brush.Color = colour;
            canvas.Rectangle(swatchWidth * j, swatchHeight * k, swatchWidth * (j + 1), swatchHeight * (k + 1));
        }
}

void TColorSelector::DrawColorPicker()
{
    const int x = pickPoint_.X, y = pickPoint_.Y;
    if (!pickRect_.Contains(x, y))
        return;
    GenerateMap();
    TCanvas& canvas = bitmap_.Canvas();
    // Snaps to the cell holding the point: if swatchWidth were 20, x = 45 would give left 40 and
    // right 60.
    const int left = x - x % swatchWidth, top = y - y % swatchHeight;
    const int right = left + swatchWidth, bottom = top + swatchHeight;
    // A point on a multiple of the cell width or height leaves selected_ and the box unchanged;
    // only the outline moves.
    if (x % swatchWidth != 0 && y % swatchHeight != 0) {
        selected_ = canvas.Pixel(x, y);
        canvas.Pen = TPen{selected_};
        canvas.Brush = TBrush{selected_};
        canvas.Rectangle(selectedSwatch);
    }
    // pmNot inverts the pixels it covers, so the outline shows on every swatch. Putting pmCopy
    // back afterwards keeps later drawing on this canvas ordinary.
    canvas.Pen = TPen{clBlack, 1, TPenMode::pmNot};
    const TPoint outline[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    canvas.Polyline(outline);
    Canvas().Draw(0, 0, bitmap_.Image());
    canvas.Pen.Mode = TPenMode::pmCopy;
}

bool TColorSelector::onSwatches(int x, int y) const
{
    return x >= 0 && x < swatchesPerRow * swatchWidth && y >= 0 && y < swatchHeight * count_;
}

void TColorSelector::Change()
{
    if (OnChange)
        OnChange(this);
}

void TColorSelector::CreateWnd()
{
    Canvas().Brush = TBrush{clWhite, TBrushStyle::bsSolid};
    Canvas().Pen = TPen{clBlack};
}

void TColorSelector::Paint()
{
    Canvas().Draw(0, 0, bitmap_.Image());
}

void TColorSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    pickPoint_ = {x, y};
    dragging_ = true;
    // A press redraws at once but raises no OnChange; moves during the drag and the release raise
    // it over the swatches.
    DrawColorPicker();
    TCustomControl::MouseDown(button, shift, x, y);
}

void TColorSelector::MouseMove(TShiftState shift, int x, int y)
{
    if (dragging_) {
        pickPoint_ = {x, y};
        DrawColorPicker();
        if (onSwatches(x, y))
            Change();
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TColorSelector::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    dragging_ = false;
    // The release reports even when no drag was running.
    if (onSwatches(x, y))
        Change();
    TCustomControl::MouseUp(button, shift, x, y);
}
