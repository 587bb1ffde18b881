// The hue strip: a vertical strip of every hue at full saturation and
// brightness, with a marker at the selected hue (1 at the top, 0 at the
// bottom). A strip linked to a saturation/brightness square sets the square's
// hue as it moves and raises the square's events, so that a host listening to
// the square follows both.
#pragma once

#include <QPointer>

#include <array>

#include "vcl/CustomControl.h"

class TColorGradient;

class TColorSlider : public TCustomControl {
    Q_OBJECT
public:
    static constexpr int toneCount = 1536;

    explicit TColorSlider(QWidget* owner = nullptr);

    double Position() const { return position_; }
    // Moves the marker to a hue in 0..1 and hands it to the linked square;
    // the current value or one outside 0..1 changes nothing. No event.
    void SetPosition(double position);

    bool Border() const { return border_; }
    void SetBorder(bool border);

    TColorGradient* Gradient() const { return gradient_; }
    // The link is not owned and clears itself when the square goes.
    void SetGradient(TColorGradient* gradient);

    // The pen colour of each row, the hue 1 - k / 1536 at entry k.
    const std::array<TColor, toneCount>& ToneArray() const { return tones_; }

    TNotifyEvent OnChange;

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
    double position_ = 0;
    bool dragging_ = false;
    bool border_ = false;
    QPointer<TColorGradient> gradient_;
    TBitmap bitmap_;
    std::array<TColor, toneCount> tones_{};

    void InitToneArray();
    void RegenerateBitmap();
    void DrawSelectionRect(TCanvas& canvas);
    void SetPositionXY(int x, int y);
    // The strip's own event, then the linked square's.
    void raiseChange(bool ended);
};
