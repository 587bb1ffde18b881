// The variation grid: one row of 19 swatches per colour handed to it, from
// 1/19 of the row colour's saturation up to the row colour itself, after an
// optional shading, tinting, cooling or warming of the row colour. The user
// picks a swatch with the mouse.
#pragma once

#include <array>

#include "vcl/CustomControl.h"

class TColorSelector : public TCustomControl {
    Q_OBJECT
public:
    static constexpr int maxRows = 6;
    static constexpr int swatchesPerRow = 19;
    static constexpr int swatchWidth = 13;
    static constexpr int swatchHeight = 20;

    // The variation modes.
    enum Variation { Tone = 0, Shade = 1, Tint = 2, Cold = 3, Warm = 4 };

    explicit TColorSelector(QWidget* owner = nullptr);

    // The base colour of a row (0..5; others are ignored); the next picture
    // picks at the first swatch. Nothing is redrawn.
    void SetColor(TColor colour, int row);
    // The number of rows shown, held to 0..6. Nothing is redrawn.
    void SetCount(int count);
    int GetCount() const { return count_; }
    // The variation mode (Variation; any other value changes nothing). Nothing is redrawn.
    void SetMIndicator(int mode) { mode_ = mode; }
    int MIndicator() const { return mode_; }

    // Rebuilds the grid from the rows and the mode, picks at the pick point
    // and shows the result.
    void DrawColorPicker();
    TColor GetSelectedColor() const { return selected_; }
    TPoint PickPoint() const { return pickPoint_; }

    // The picture the window shows, 300 x 300.
    const TBitmap& Picture() const { return bitmap_; }

    // Raised while a drag moves over the swatches and when the button comes up
    // on them; where no swatch lies (below the last row, an empty grid) nothing
    // is picked.
    TNotifyEvent OnChange;

protected:
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    virtual void Change();

private:
    TBitmap bitmap_;
    bool dragging_ = false;
    TPoint pickPoint_{5, 5};
    std::array<TColor, maxRows> rowColors_{};
    TRect pickRect_{0, 0, swatchesPerRow * swatchWidth, swatchHeight * maxRows};
    int mode_ = Tone;
    int count_ = 0;
    TColor selected_ = 0;

    void GenerateMap();
    bool onSwatches(int x, int y) const;
};

// The colour of a swatch (0..18) of a row with the base colour in the mode.
TColor SwatchColor(TColor base, int mode, int swatch);
