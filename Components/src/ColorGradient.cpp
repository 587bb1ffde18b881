/*
 * Builds the saturation/brightness square as an offscreen bitmap and copies it to the window in
 * Paint. PaintSaturationBrightness fills the pixels, working out per-column colour factors so that
 * HSB2RGB runs only for hues outside its six sectors. The marker is drawn with a NotXor pen, so
 * drawing it a second time at the same spot erases it. Each marker move is therefore an erase at
 * the old values, a change of saturation and brightness, and a draw at the new ones, done on both
 * the bitmap and the window canvas. Mouse drags and arrow keys raise OnChange and then
 * OnEndChange.
 */
#include "ColorGradient.h"

#include <cmath>
#include <vector>

#include "ColorConversion.h"
#include "PickerBorder.h"
#include "vcl/Controls.h"

namespace {

// The margin between the client edge and the painted pixels; NormalizePoint's upper clamp lands on
// the last painted column only while this is 2.
constexpr int inset = 2;

// What HSB2RGB does for one column of the square, where hue and saturation are
// fixed: each channel is its factor times the brightness, times 255, in single
// precision. Working the factors out once per column gives the same pixels at
// a fraction of the cost.
struct Column {
    enum class Kind { Grey, Factors, Convert } kind;
    double saturation;
    float factors[3];
};

Column columnOf(double hue, double saturation)
{
    Column column{Column::Kind::Factors, saturation, {}};
    if (saturation == 0) {
        column.kind = Column::Kind::Grey;
        return column;
    }
    const float s = static_cast<float>(saturation);
    const float h = static_cast<float>(hue);
    // Only the fractional part of the hue counts, so a hue of 1.25 paints like 0.25. For a
    // negative hue, trunc moves toward zero, so hues in (-1/6, 0] still fall in sector 0.
    const float h6 = 6.0f * (h - std::trunc(h));
    const int sector = static_cast<int>(h6);
    const float f = h6 - static_cast<float>(sector);
    const float p = 1.0f - s, q = 1.0f - s * f, t = 1.0f - (1.0f - f) * s;
    float* k = column.factors;
    switch (sector) {
    case 0: k[0] = 1; k[1] = t; k[2] = p; break;
    case 1: k[0] = q; k[1] = 1; k[2] = p; break;
    case 2: k[0] = p; k[1] = 1; k[2] = t; break;
    case 3: k[0] = p; k[1] = q; k[2] = 1; break;
    case 4: k[0] = t; k[1] = p; k[2] = 1; break;
    case 5: k[0] = 1; k[1] = p; k[2] = q; break;
    default: column.kind = Column::Kind::Convert; break; // a hue below -1/6: left to the conversion
    }
    return column;
}

} // namespace

void PaintSaturationBrightness(TBitmap& picture, const TRect& area, double hue)
{
    // Clipped to the bitmap, but saturation and brightness are still measured from the unclipped
    // area, so clipping never shifts the gradient.
    const TRect inside{std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, picture.Width()),
                       std::min(area.Bottom, picture.Height())};
    if (inside.Width() <= 0 || inside.Height() <= 0)
        return;
    const double width = area.Right - area.Left, height = area.Bottom - area.Top;
    std::vector<Column> columns;
    for (int x = inside.Left; x < inside.Right; ++x)
        columns.push_back(columnOf(hue, (x - area.Left) / width));
    for (int y = inside.Top; y < inside.Bottom; ++y) {
        // The top row y = Top gives 1, and the bottom row y = Bottom - 1 gives 1/height.
        const double brightness = (area.Bottom - y) / height;
        const float v = static_cast<float>(brightness);
        QRgb* pixel = picture.ScanLine(y) + inside.Left;
        for (const Column& column : columns) {
            int R = 0, G = 0, B = 0;
            switch (column.kind) {
            case Column::Kind::Grey: R = G = B = static_cast<int>(brightness * 255); break;
            case Column::Kind::Factors:
                // A factor of 1 stands for the brightness itself, which the product keeps exactly.
                R = static_cast<int>(column.factors[0] * v * 255.0f);
                G = static_cast<int>(column.factors[1] * v * 255.0f);
                B = static_cast<int>(column.factors[2] * v * 255.0f);
                break;
            case Column::Kind::Convert: TColorConversion::HSB2RGB(hue, column.saturation, brightness, R, G, B); break;
            }
            *pixel++ = ColorToQRgb(RGBToColor(R, G, B));
        }
    }
}

TColorGradient::TColorGradient(QWidget* owner) : TCustomControl(owner)
{
    // At this size the drawing rectangle is 2..199 on each axis.
    resize(201, 201);
}

TRect TColorGradient::GetDrawingRect() const
{
    return {inset, inset, ClientWidth() - inset, ClientHeight() - inset};
}

void TColorGradient::NormalizePoint(int& x, int& y) const
{
    const TRect r = GetDrawingRect();
    // With the width of 201, x is held to 2..198, exactly the painted columns, so a pick never
    // goes past saturation 196/197.
    if (x > r.Right - r.Left)
        x = r.Right - r.Left + 1;
    else if (x < r.Left)
        x = r.Left;
    if (y > r.Bottom - r.Top)
        y = r.Bottom - r.Top + 1;
    else if (y < r.Top)
        y = r.Top;
}

void TColorGradient::SetBorder(bool border)
{
    if (border == border_)
        return;
    border_ = border;
    // The border is drawn on both canvases, so the window shows it without regenerating the
    // bitmap.
    DrawBorder(bitmap_.Canvas());
    DrawBorder(Canvas());
}

void TColorGradient::DrawBorder(TCanvas& canvas)
{
    DrawPickerBorder(canvas, {0, 0, ClientWidth(), ClientHeight()}, border_, TEdge::Sunken);
}

void TColorGradient::GenerateControlBmp()
{
    TCanvas& canvas = bitmap_.Canvas();
    canvas.Brush = TBrush{clBtnFace()};
    // Fills with the face colour, then the border, then the gradient. The marker is drawn last so
    // that its NotXor pass lands on the final gradient pixels.
    canvas.FillRect({0, 0, bitmap_.Width(), bitmap_.Height()});
    DrawBorder(canvas);
    PaintSaturationBrightness(bitmap_, GetDrawingRect(), hue_);
    DrawSelectionRect(canvas);
}

void TColorGradient::RegenerateBmp()
{
    bitmap_.SetSize(ClientWidth(), ClientHeight());
    GenerateControlBmp();
}

void TColorGradient::DrawSelectionRect(TCanvas& canvas)
{
    const TRect r = GetDrawingRect();
    // The marker's centre, for example saturation 0.5 in a drawing rectangle 2..199 gives cx = 2 +
    // 98 = 100.
    const int cx = static_cast<int>((r.Right - r.Left) * saturation_ + r.Left);
    const int cy = static_cast<int>(r.Bottom - (r.Bottom - r.Top) * brightness_);
    const TCanvasStateSaver saved(canvas);
    // The clip keeps the marker off the border while it sits at an edge.
    canvas.SetClipRegion(TRegion::Rectangle(r));
    canvas.Pen = TPen{clBlack, 1, TPenMode::pmNotXor};
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Rectangle(cx - 4, cy - 4, cx + 4, cy + 4);
    canvas.ClearClipRegion();
}

void TColorGradient::SetSB(const double& saturation, const double& brightness)
{
    // The first draw erases the marker at the old values, because the NotXor pen cancels itself.
    DrawSelectionRect(bitmap_.Canvas());
    saturation_ = saturation;
    brightness_ = brightness;
    DrawSelectionRect(bitmap_.Canvas());
}

void TColorGradient::SetColorXY(int x, int y)
{
    const TRect r = GetDrawingRect();
    if (r.Width() <= 0 || r.Height() <= 0)
        return; // a square too small to draw a pixel has none to pick
    SetSB(static_cast<double>(x - r.Left) / (r.Right - r.Left), static_cast<double>(r.Bottom - y) / (r.Bottom - r.Top));
}

void TColorGradient::SetHue(double hue)
{
    if (hue == hue_)
        return;
    hue_ = hue;
    // This redraws the whole bitmap, marker included, so there is no erase pair here.
    GenerateControlBmp();
    Repaint();
}

void TColorGradient::SetColor(TColor colour)
{
    double h, s, v;
    TColorConversion::RGB2HSB(colour, h, s, v);
    if (h != hue_)
        SetHue(h);
    // The whole bitmap is regenerated next, so the marker needs no NotXor erase here.
    saturation_ = s;
    brightness_ = v;
    GenerateControlBmp();
    Repaint();
}

TColor TColorGradient::GetColor() const
{
    TColor colour = 0;
    TColorConversion::HSB2RGB(hue_, saturation_, brightness_, colour);
    return colour;
}

void TColorGradient::CreateWnd()
{
    GenerateControlBmp();
}

void TColorGradient::Paint()
{
    try {
        // A resized control gets a bitmap rebuilt at its new client size before the copy.
        if (bitmap_.Width() != ClientWidth() || bitmap_.Height() != ClientHeight())
            RegenerateBmp();
        Canvas().Draw(0, 0, bitmap_.Image());
    } catch (...) {
        // The window keeps what it showed.
    }
}

void TColorGradient::pick(int x, int y)
{
    NormalizePoint(x, y);
    // The erase has to happen before SetColorXY changes the values, or it would land at the new
    // spot and leave the old marker. SetColorXY updates the bitmap itself through SetSB.
    DrawSelectionRect(Canvas());
    SetColorXY(x, y);
    DrawSelectionRect(Canvas());
}

void TColorGradient::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Any mouse button starts a drag.
    dragging_ = true;
    if (CanFocus())
        SetFocus();
    pick(x, y);
    if (OnChange)
        OnChange(this);
    TCustomControl::MouseDown(button, shift, x, y);
}

void TColorGradient::MouseMove(TShiftState shift, int x, int y)
{
    if (dragging_) {
        pick(x, y);
        if (OnChange)
            OnChange(this);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TColorGradient::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (dragging_) {
        // The release position becomes the final pick before OnEndChange.
        pick(x, y);
        dragging_ = false;
        if (OnEndChange)
            OnEndChange(this);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TColorGradient::KeyUp(TKey& key, TShiftState shift)
{
    double saturation = saturation_, brightness = brightness_;
    switch (key) {
    case VK_LEFT: saturation -= 0.1; break;
    case VK_RIGHT: saturation += 0.1; break;
    // Up lowers the brightness by 0.01 and Down raises it, while Left and Right move saturation by
    // 0.1.
    case VK_UP: brightness -= 0.01; break;
    case VK_DOWN: brightness += 0.01; break;
    default: return TCustomControl::KeyUp(key, shift);
    }
    // A step that would leave 0..1 moves nothing, but the key is still consumed and both events
    // are still raised.
    if (saturation >= 0 && saturation <= 1 && brightness >= 0 && brightness <= 1) {
        DrawSelectionRect(Canvas());
        SetSB(saturation, brightness);
        DrawSelectionRect(Canvas());
    }
    key = 0;
    // A step is a change made and ended at once, as a press released in place.
    if (OnChange)
        OnChange(this);
    if (OnEndChange)
        OnEndChange(this);
}
