// The harmony wheel: a hue ring with a main marker and, by the chosen harmony
// relationship, up to five secondary markers at angles relative to it. The
// user drags the markers; the wheel computes one colour per marker and pushes
// them into the rows of a linked variation grid.
#pragma once

#include <QCursor>
#include <QPointer>

#include <array>
#include <cstdint>

#include "vcl/CustomControl.h"

class TColorSelector;

enum class TWheelRelationship : std::uint8_t {
    none, Single, Analogous, Complementary, Triangle1, Triangle2, Tetrad, Pentad, Sextet
};

// The grid rows a relationship fills; none for none.
int RowCountOf(TWheelRelationship relationship);

class TColorWheel : public TCustomControl {
    Q_OBJECT
public:
    static constexpr int markers = 6; // the main one and five secondary ones

    explicit TColorWheel(QWidget* owner = nullptr);

    TWheelRelationship Relationship() const { return relationship_; }
    // Rebuilds the wheel with the relationship's default angles; the main
    // angle stays.
    void SetRelationship(TWheelRelationship relationship);

    TColorSelector* ColorSelector() const { return selector_; }
    // The link is not owned and clears itself when the grid goes; nothing is
    // pushed until the next colour update.
    void SetColorSelector(TColorSelector* selector);

    // The six harmony colours, index 0 the main marker's.
    const TColor* GetColors() const { return colors_.data(); }

    // The main angle and the secondary markers' angles (1..5) relative to it,
    // in degrees; 0 marks a secondary marker not in use.
    float Alfa() const { return alfa_; }
    float Angle(int marker) const { return angles_[static_cast<std::size_t>(marker)]; }
    // Marker centres, index 0 the main marker; (0, 0) for one not in use.
    TPoint Point(int marker) const { return points_[static_cast<std::size_t>(marker)]; }
    // The areas where a press starts a drag: the main marker's, the four
    // draggable secondary markers' (1..4), and the follower's, which only
    // changes the pointer.
    TRect MainArea() const { return mainArea_; }
    TRect MarkerArea(int area) const { return markerAreas_[static_cast<std::size_t>(area)]; }
    TRect FollowerArea() const { return followerArea_; }

    const TBitmap& Picture() const { return bitmap_; }

    // The full-circle angle of a direction, 0 <= angle < 360 degrees.
    static double ArcTan(double dx, double dy);

    TNotifyEvent OnChange;

protected:
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    virtual void Change();

private:
    bool mainDrag_ = false;
    bool secondaryDrag_ = false;
    std::array<TColor, markers> colors_{};
    TWheelRelationship relationship_ = TWheelRelationship::none;
    QPointer<TColorSelector> selector_;
    int dragCase_ = 0;
    float oldAlfa_ = 0;
    TBitmap bitmap_;
    std::array<TPoint, markers> points_{};
    TRect mainArea_;
    TRect followerArea_;
    std::array<TRect, 5> markerAreas_{}; // 1..4 used
    float alfa_ = 0;
    std::array<float, markers> angles_{}; // 1..5 used
    QCursor grip_, hand_, cross_;

    void FirstCalculations();
    void ClearCursorAreas();
    void InitAngles();
    void GeneratePoints();
    void DrawWheel();
    void PaintMain();
    void DrawSecond();
    void DrawLabels();
    void SetAlfa(float alfa);
    float CheckAngel(float angle) const;
    void UpdateAngels(float angle);
    void SetColors();
    bool isFollower(int marker) const;
    void updateCursor(int x, int y);
};
