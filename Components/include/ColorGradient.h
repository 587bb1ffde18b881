// The saturation/brightness square: every saturation (left to right) and
// brightness (bottom to top) of one hue, with a small square marker at the
// selected colour.
#pragma once

#include "vcl/CustomControl.h"

class TColorGradient : public TCustomControl {
    Q_OBJECT
public:
    explicit TColorGradient(QWidget* owner = nullptr);

    bool Border() const { return border_; }
    void SetBorder(bool border);

    double Hue() const { return hue_; }
    // Shows another hue; the current one changes nothing. No event.
    void SetHue(double hue);
    double Saturation() const { return saturation_; }
    double Brightness() const { return brightness_; }

    // The selected colour (not the control's background).
    TColor GetColor() const;
    // Shows the colour's hue with the marker at its saturation and brightness.
    // No event.
    void SetColor(TColor colour);

    // Moves the marker in the picture to the given values.
    void SetSB(const double& saturation, const double& brightness);

    TNotifyEvent OnChange;
    TNotifyEvent OnEndChange;

protected:
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyUp(TKey& key, TShiftState shift) override;

    virtual void GenerateControlBmp();
    virtual void DrawBorder(TCanvas& canvas);

private:
    bool border_ = false;
    TBitmap bitmap_;
    double hue_ = 0;
    double saturation_ = 0.1;
    double brightness_ = 0.9;
    bool dragging_ = false;

    // The drawn pixels: the client rectangle inset by 2 on every side.
    TRect GetDrawingRect() const;
    void NormalizePoint(int& x, int& y) const;
    void SetColorXY(int x, int y);
    void RegenerateBmp();
    void DrawSelectionRect(TCanvas& canvas);
    // A pointer position taken as the new selection, the window's marker moved.
    void pick(int x, int y);
};

// Fills the area of the picture with the hue's saturations (0 at the left
// edge, one step short of 1 at the right) and brightnesses (1 at the top, one
// step short of 0 at the bottom), each pixel the colour that
// TColorConversion::HSB2RGB gives for it.
void PaintSaturationBrightness(TBitmap& picture, const TRect& area, double hue);
