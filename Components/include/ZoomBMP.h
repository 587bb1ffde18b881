// The bitmap magnifier: finds the pixel of a material bitmap nearest to a
// colour and shows the Fine x Fine pixels around it as large squares inside a
// hexagonal frame, for the user to pick one.
#pragma once

#include "NeighbourPicker.h"

class TZoomBMP : public TNeighbourPicker {
    Q_OBJECT
public:
    explicit TZoomBMP(QWidget* owner = nullptr);

    // The number of source pixels across; used from the next SetCenColor on.
    int Fine() const { return fine_; }
    void SetFine(int fine);

    // Copies the bitmap to magnify.
    void SetBMP(const TBitmap& bitmap);
    void SetCurrRGB(TColor colour) { currentColour_ = colour; }
    TColor GetCurrRGB() const { return currentColour_; }
    TColor GetZoomBMPRGB() const { return currentColour_; }
    // The colour becomes the current one, and the magnified window is centred
    // on the source pixel nearest to it.
    void SetCenColor(TColor colour);
    // The pick marker at (x, y).
    void SetCurrPos(int x, int y);
    // The magnified picture around source pixel (x, y).
    void GenBitmap(const int x, const int y);

    TPoint WindowCentre() const { return windowCentre_; }
    const TBitmap& Display() const { return display_; }
    const TRegion& Hexagon() const { return hexagon_; }

protected:
    void CreateWnd() override;
    void Paint() override;
    void Pick(int x, int y, bool ended) override;

private:
    TBitmap source_;
    TBitmap display_;
    int fine_ = 25;
    TPoint windowCentre_;
    TPoint markerPosition_;
    TRegion hexagon_;
    int inset_ = 0;
    TColor currentColour_ = 0;

};
