/*
 * Shows a vertical hue strip with a selection bar whose position_ runs from 0 at the bottom to 1
 * at the top. tones_ is filled once, and GenerateControlBmp paints it row by row into bitmap_.
 * Paint copies bitmap_ to the window and rebuilds it first when the client size has changed.
 * SetPosition moves the bar on both the window and bitmap_ and passes the value to a linked
 * gradient's SetHue. Mouse drags and keys set the position and report through OnChange and the
 * gradient's own events.
 */
#include "ColorSlider.h"

#include "ColorConversion.h"
#include "ColorGradient.h"
#include "PickerBorder.h"
#include "vcl/Controls.h"

namespace {

// First strip row. The last row sits three rows above the bottom, and both painting and
// SetPositionXY use this span.
constexpr int stripTop = 2;

} // namespace

TColorSlider::TColorSlider(QWidget* owner) : TCustomControl(owner)
{
    InitToneArray();
    resize(50, 100);
}

void TColorSlider::InitToneArray()
{
    for (int k = 0; k < toneCount; ++k) {
        int R = 0, G = 0, B = 0;
        TColorConversion::HSB2RGB(static_cast<double>(k) / toneCount, 1, 1, R, G, B);
        // Green and blue exchanged: entry k shows the hue 1 - k / 1536.
        tones_[static_cast<std::size_t>(k)] = RGBToColor(R, B, G);
    }
}

void TColorSlider::SetBorder(bool border)
{
    // An unchanged value redraws nothing. Otherwise the border is redrawn on the bitmap and on the
    // window, so the two agree without a full regeneration.
    if (border == border_)
        return;
    border_ = border;
    DrawBorder(bitmap_.Canvas());
    DrawBorder(Canvas());
}

void TColorSlider::SetGradient(TColorGradient* gradient)
{
    // Only stores the pointer; the gradient receives a hue at the next SetPosition.
    if (gradient != gradient_)
        gradient_ = gradient;
}

void TColorSlider::DrawBorder(TCanvas& canvas)
{
    DrawPickerBorder(canvas, {0, 0, ClientWidth(), ClientHeight()}, border_, TEdge::SunkenOuter);
}

void TColorSlider::GenerateControlBmp()
{
    TCanvas& canvas = bitmap_.Canvas();
    const int W = bitmap_.Width(), H = bitmap_.Height();
    canvas.Brush = TBrush{clBtnFace()};
    canvas.FillRect({0, 0, W, H});
    DrawBorder(canvas);
    const int T = stripTop, B = H - 3;
    for (int y = T; y < B; ++y) {
        // Maps rows onto tones. With height 100, rows 2..96 span 95 rows: row 2 takes tone 0 and
        // row 96 takes tone 94 * toneCount / 95, which stays below toneCount. A height of 5 or
        // less leaves the loop empty, so there is no division by zero.
        canvas.Pen.Color = tones_[static_cast<std::size_t>((y - T) * toneCount / (B - T))];
        canvas.MoveTo(3, y);
        canvas.LineTo(W - 3, y);
    }
    DrawSelectionRect(canvas);
}

void TColorSlider::RegenerateBitmap()
{
    bitmap_.SetSize(ClientWidth(), ClientHeight());
    GenerateControlBmp();
}

void TColorSlider::DrawSelectionRect(TCanvas& canvas)
{
    const int W = ClientWidth(), H = ClientHeight();
    // With height 100, position 0 centres the bar on row 96 and position 1 on row 2, matching the
    // strip's ends.
    const int centre = static_cast<int>((H - 4) - (H - 6) * position_);
    const TCanvasStateSaver saved(canvas);
    // pmNotXor undoes itself when the same bar is drawn twice, which is how SetPosition erases the
    // old bar. The saver restores pen and brush afterwards.
    canvas.Pen = TPen{clBlack, 1, TPenMode::pmNotXor};
    canvas.Brush.Style = TBrushStyle::bsClear;
    canvas.Rectangle(1, centre - 3, W - 1, centre + 3);
}

void TColorSlider::SetPosition(double position)
{
    // Written so that no number (a strip too short to have rows gives 0 / 0) passes.
    if (position == position_ || !(position >= 0 && position <= 1))
        return;
    // The old bar is drawn again, and so erased, while position_ still holds its place; once
    // position_ has changed, the bar would be drawn somewhere else.
    DrawSelectionRect(Canvas());
    DrawSelectionRect(bitmap_.Canvas());
    position_ = position;
    DrawSelectionRect(Canvas());
    DrawSelectionRect(bitmap_.Canvas());
    if (gradient_)
        gradient_->SetHue(position_);
}

void TColorSlider::SetPositionXY(int, int y)
{
    const double T = stripTop, B = ClientHeight() - 3;
    // Inverts the bar mapping and ignores x. With height 100, y = 50 gives 47 / 95, about 0.49.
    // Points past either end give values outside 0..1, which SetPosition drops, so the bar stays
    // put.
    SetPosition((B - y) / (B - T));
}

void TColorSlider::CreateWnd()
{
    RegenerateBitmap();
}

void TColorSlider::Paint()
{
    try {
        // A resized control is regenerated before drawing, so the strip always fills it.
        if (bitmap_.Width() != ClientWidth() || bitmap_.Height() != ClientHeight())
            RegenerateBitmap();
        Canvas().Draw(0, 0, bitmap_.Image());
    } catch (...) {
        // The window keeps what it showed.
    }
}

// OnChange fires on every report. The gradient then gets its OnEndChange when ended is true, else
// its OnChange, with itself as sender.
void TColorSlider::raiseChange(bool ended)
{
    if (OnChange)
        OnChange(this);
    if (!gradient_)
        return;
    const TNotifyEvent& event = ended ? gradient_->OnEndChange : gradient_->OnChange;
    if (event)
        event(gradient_);
}

void TColorSlider::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Taking focus lets the keys move the bar afterwards.
    if (CanFocus())
        SetFocus();
    if (!dragging_) {
        dragging_ = true;
        SetPositionXY(x, y);
        raiseChange(false);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TColorSlider::MouseMove(TShiftState shift, int x, int y)
{
    if (dragging_) {
        SetPositionXY(x, y);
        raiseChange(false);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TColorSlider::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (dragging_) {
        SetPositionXY(x, y);
        dragging_ = false;
        raiseChange(true);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TColorSlider::KeyUp(TKey& key, TShiftState shift)
{
    double position;
    switch (key) {
    // Steps past either end are dropped by SetPosition: PageUp at 0.95 asks for 1.05 and the bar
    // stays, though the change is still reported.
    case VK_PRIOR: position = position_ + 0.1; break;
    case VK_NEXT: position = position_ - 0.1; break;
    case VK_END: position = 0; break;
    case VK_HOME: position = 1; break;
    case VK_UP: position = position_ + 0.01; break;
    case VK_DOWN: position = position_ - 0.01; break;
    default: return TCustomControl::KeyUp(key, shift);
    }
    SetPosition(position);
    // Setting key to 0 marks it handled.
    key = 0;
    // A step is a change made and ended at once, as a press released in place.
    raiseChange(true);
}
