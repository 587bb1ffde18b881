// The hexagonal neighbour picker: a honeycomb of 217 cells around a centre
// colour, each cell's colour one channel step from its parent's, so that the
// honeycomb's three directions stand for the three channels.
#pragma once

#include <array>

#include "NeighbourPicker.h"

class TZoom : public TNeighbourPicker {
    Q_OBJECT
public:
    static constexpr int maxCells = 300;
    static constexpr int cellsUsed = 217;
    using Hexagon = std::array<TPoint, 6>;

    explicit TZoom(QWidget* owner = nullptr);

    int Fine() const { return fine_; }
    // A new channel step (2 * fine + 3); the picker keeps the colour its
    // selected cell had.
    void SetFine(int fine);
    int CenColor() const { return centreColour_; }
    // A new centre colour; the centre cell becomes the selected one.
    void SetCenColor(int colour);
    void SetCurrColor(int colour) { currentColour_ = colour; }
    int GetZoomRGB() const { return currentColour_; }

    int SelectedCell() const { return selected_; }
    int CellCount() const { return cellCount_; }
    const Hexagon& Cell(int index) const { return cells_[static_cast<std::size_t>(index)]; }
    TColor CellColor(int index) const { return cellColours_[static_cast<std::size_t>(index)]; }
    // The colour one step from c in a direction of the honeycomb (1 upper
    // left, 2 top, 3 upper right, 4 lower right, 5 bottom, 6 lower left).
    int GetNewColor(int colour, int direction) const;

    const TBitmap& Picture() const { return picture_; }

protected:
    void CreateWnd() override;
    void Paint() override;
    void Pick(int x, int y, bool ended) override;

private:
    TBitmap picture_;
    bool regenerate_ = true;
    int unit_ = 3;
    int cellCount_ = 0;
    int fine_ = 5;
    TPoint centre_;
    std::array<Hexagon, maxCells> cells_{};
    std::array<TColor, maxCells> cellColours_{};
    int centreColour_ = 0;
    int selected_ = 0;
    int currentColour_ = 0;

    void GenBitmap();
    void CreatePolygon1(int x, int y, int index);
    void SetCurrPos();
    void present();
};
