/*
 * Draws a hue ring with a main marker at angle alfa_ and, depending on the relationship, up to
 * five secondary markers offset from it by angles_. Everything is drawn into bitmap_, which Paint
 * copies to the window. FirstCalculations resets the state and redraws after a relationship
 * change. PaintMain redraws the markers and calls SetColors, which turns each marker angle into a
 * hue and feeds one row per marker to a linked TColorSelector. Dragging the main marker changes
 * alfa_, and dragging a marker area runs UpdateAngels under the rule dragCaseOf chose on the
 * press.
 */
#include "ColorWheel.h"

#include <cmath>

#include "ColorConversion.h"
#include "ColorSelector.h"
#include "vcl/Controls.h"
#include "vcl/ResourceImages.h"
#include "win32/Resources.h"

namespace {

using R = TWheelRelationship;

// Ring centre in bitmap pixels; pointAt, the ArcTan offsets and the labels all measure from it.
constexpr double centreX = 65, centreY = 60;
// Markers sit on this radius, inside the ring band drawn between radii 26 and 41.
constexpr int markerRadius = 32;

// Main drags apply only every second pointer move, across all wheels.
bool applyNextMainMove = true;

// The wheel turns degrees into radians with 3.14 for pi.
double radians(double degrees)
{
    return degrees * 3.14 / 180;
}

// Angle 0 points right, and because y grows downward, angles grow clockwise on screen. Coordinates
// are truncated toward zero.
TPoint pointAt(double radius, double degrees)
{
    const double r = radians(degrees);
    return {static_cast<int>(std::cos(r) * radius + centreX), static_cast<int>(std::sin(r) * radius + centreY)};
}

// The triangle outside the ring that points at the main angle.
std::array<TPoint, 3> pointerAt(double degrees)
{
    // The tip lies at radius 42 on the angle; the base corners lie at radius 47, four degrees to
    // either side.
    return {pointAt(42, degrees), pointAt(47, degrees + 4), pointAt(47, degrees - 4)};
}

// The secondary markers of a relationship and which of them each cursor area
// is around (0: the area stays empty).
struct MarkerPlan {
    // Number of secondary markers; they use indices 1..count in points_ and angles_.
    int count;
    int areaMarker[5]; // 1..4
    // Marker drawn in silver that has only a cross-cursor area, so a press there starts no drag; 0
    // means none.
    int follower;
};

MarkerPlan planOf(TWheelRelationship relationship)
{
    switch (relationship) {
    case R::Analogous: return {1, {0, 1, 0, 0, 0}, 0};
    case R::Complementary: return {1, {0, 0, 0, 0, 0}, 1};
    case R::Triangle1: return {2, {0, 1, 2, 0, 0}, 0};
    case R::Triangle2: return {2, {0, 1, 0, 0, 0}, 2};
    case R::Tetrad: return {3, {0, 1, 0, 3, 0}, 2};
    case R::Pentad: return {4, {0, 1, 2, 3, 4}, 0};
    case R::Sextet: return {5, {0, 1, 2, 5, 4}, 3};
    default: return {0, {0, 0, 0, 0, 0}, 0};
    }
}

// Which rule a press in a marker area (1..4) starts; 0: the relationship's
// rule stays.
int dragCaseOf(TWheelRelationship relationship, int area)
{
    // The row is the area and the column the relationship: a Pentad press in area 3 gives
    // cases[3][2] = 7. Row 0 is never read.
    static constexpr int cases[5][4] = {
        // Triangle1, Tetrad, Pentad, Sextet
        {0, 0, 0, 0}, {1, 3, 4, 8}, {2, 0, 6, 9}, {0, 3, 7, 10}, {0, 0, 5, 11},
    };
    switch (relationship) {
    case R::Triangle1: return cases[area][0];
    case R::Tetrad: return cases[area][1];
    case R::Pentad: return cases[area][2];
    case R::Sextet: return cases[area][3];
    default: return 0;
    }
}

// The hue of a wheel angle (degrees from the ring's start), packed with green
// and blue exchanged, which mirrors the hue as the ring shows it.
TColor harmonyColour(double angle)
{
    // Dividing by 361 keeps angle 360 just below a full hue turn, as DrawWheel does for the ring.
    int r = 0, g = 0, b = 0;
    TColorConversion::HSB2RGB(angle / 361, 1, 1, r, g, b);
    return RGBToColor(r, b, g);
}

// k places the label in twelfths of a turn at radius 56 from the centre. left..bottom give the
// text box's offsets from that point, and x, y give the text origin's offsets.
struct Label {
    const char* text;
    int k;
    int left, top, right, bottom;
    int x, y;
};

constexpr Label labels[] = {
    {"RD", 0, -3, -5, 15, 15, -3, -5},  {"CY", 6, -8, -5, 3, 10, -8, -5},  {"YG", 3, -4, -3, 20, 15, -4, -3},
    {"VI", 9, -5, -6, 10, 7, -4, -6},   {"OR", 1, -2, -5, 15, 10, -2, -5}, {"YE", 2, -3, -4, 20, 10, -3, -4},
    {"GR", 4, -9, -4, 10, 15, -9, -4},  {"LG", 5, -10, -5, 5, 10, -10, -5}, {"LB", 7, -8, -6, 3, 10, -8, -6},
    {"BL", 8, -9, -7, 0, 11, -9, -7},   {"MG", 10, -5, -6, 10, 5, -5, -6}, {"RV", 11, -1, -5, 15, 10, -1, -5},
};

} // namespace

// One row for the main marker plus one per secondary marker, matching planOf's count. None and
// unknown values give 0.
int RowCountOf(TWheelRelationship relationship)
{
    switch (relationship) {
    case R::Single: return 1;
    case R::Analogous:
    case R::Complementary: return 2;
    case R::Triangle1:
    case R::Triangle2: return 3;
    case R::Tetrad: return 4;
    case R::Pentad: return 5;
    case R::Sextet: return 6;
    default: return 0;
    }
}

// Loads three cursors from module resources: a grip for the main marker, a hand for marker areas
// and a cross for the follower.
TColorWheel::TColorWheel(QWidget* owner)
    : TCustomControl(owner), bitmap_(200, 200), grip_(ResourceCursor(CurrentModule(), "C1")),
      hand_(ResourceCursor(CurrentModule(), "C2")), cross_(ResourceCursor(CurrentModule(), "C3"))
{
    bitmap_.Canvas().Brush = TBrush{clBtnFace()};
    bitmap_.Canvas().FillRect({0, 0, 200, 200});
    colors_.fill(clBtnFace());
}

void TColorWheel::SetRelationship(TWheelRelationship relationship)
{
    relationship_ = relationship;
    // Recomputes and redraws the bitmap at once; Invalidate then repaints the window from it.
    FirstCalculations();
    Invalidate();
}

void TColorWheel::SetColorSelector(TColorSelector* selector)
{
    // Only stores the pointer; rows reach the selector at the next SetColors.
    if (selector != selector_)
        selector_ = selector;
}

// Returns degrees in [0, 360) on the same clockwise screen axes as pointAt. The axis cases avoid
// dividing by zero: (0, 0) gives 0 and (0, -5) gives 270.
double TColorWheel::ArcTan(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return 0;
    if (dx == 0)
        return dy < 0 ? 270 : 90;
    if (dy == 0)
        return dx < 0 ? 180 : 0;
    double angle = std::atan(dy / dx) * 57.29579143313326;
    // Repairs the left half-plane: (-1, 1) gives -45 + 180 = 135, and (-1, -1) gives 45 - 180 =
    // -135, which becomes 225 after adding 360.
    if (dx < 0 && dy > 0)
        angle += 180;
    else if (dx < 0 && dy < 0)
        angle -= 180;
    if (angle < 0)
        angle += 360;
    return angle;
}

void TColorWheel::ClearCursorAreas()
{
    // Each area gets zero width until GeneratePoints sets it again.
    followerArea_.Left = followerArea_.Right = 0;
    for (TRect& area : markerAreas_)
        area.Left = area.Right = 0;
}

void TColorWheel::InitAngles()
{
    // Slot 0 is the main marker's own offset and stays 0. A 0 in slots 1..5 marks an unused
    // marker, which SetColors and DrawSecond skip.
    angles_.fill(0);
    auto set = [this](std::initializer_list<float> values) {
        int k = 1;
        for (float value : values)
            angles_[static_cast<std::size_t>(k++)] = value;
    };
    switch (relationship_) {
    case R::Analogous: set({60}); break;
    case R::Complementary: set({180}); break;
    case R::Triangle1: set({120, 240}); break;
    case R::Triangle2: set({120, 180}); break;
    case R::Tetrad: set({90, 180, 270}); break;
    case R::Pentad: set({72, 144, 216, 288}); break;
    case R::Sextet: set({60, 120, 180, 240, 300}); break;
    default: break;
    }
}

void TColorWheel::GeneratePoints()
{
    // Builds a box reaching 20 px left and up from the marker, 3 px right and `below` px down: a
    // marker at (97, 60) gets (77, 40, 100, 63).
    auto around = [](TPoint p, int reach, int below) { return TRect{p.X - reach, p.Y - reach, p.X + 3, p.Y + below}; };
    points_[0] = pointAt(markerRadius, alfa_);
    mainArea_ = around(points_[0], 20, 3);
    const MarkerPlan plan = planOf(relationship_);
    for (int k = 1; k <= plan.count; ++k)
        points_[static_cast<std::size_t>(k)] = pointAt(markerRadius, alfa_ + angles_[static_cast<std::size_t>(k)]);
    for (int area = 1; area <= 4; ++area)
        if (const int marker = plan.areaMarker[area])
            markerAreas_[static_cast<std::size_t>(area)] = around(points_[static_cast<std::size_t>(marker)], 20, area == 4 ? 4 : 3);
    if (plan.follower)
        followerArea_ = around(points_[static_cast<std::size_t>(plan.follower)], 15, 3);
}

// Clamps to 25..335. Except for Analogous, it also pushes angles inside 160..200 to the nearer
// edge: 170 gives 160 and 190 gives 200, while 180 itself stays.
float TColorWheel::CheckAngel(float angle) const
{
    if (angle < 25)
        angle = 25;
    else if (angle > 335)
        angle = 335;
    if (relationship_ != R::Analogous) {
        if (angle > 160 && angle < 180)
            angle = 160;
        else if (angle > 180 && angle < 200)
            angle = 200;
    }
    return angle;
}

void TColorWheel::UpdateAngels(float a)
{
    // Shifts the pointer's angle by the main marker's quadrant: with alfa_ at 200, a pointer at
    // 100 becomes -110, which wraps to 250.
    if (alfa_ > 90 && alfa_ <= 180)
        a -= 140;
    else if (alfa_ > 180 && alfa_ <= 270)
        a -= 210;
    else if (alfa_ > 270 && alfa_ < 360)
        a += 60;
    if (a > 360)
        a -= 360;
    else if (a < 0)
        a += 360;
    // References, so each case writes straight into angles_.
    float& A1 = angles_[1];
    float& A2 = angles_[2];
    float& A3 = angles_[3];
    float& A4 = angles_[4];
    float& A5 = angles_[5];
    // Each rule moves a pair of markers. Triangle1 keeps A2 = 360 - A1 (rules 1, 2), and Tetrad
    // keeps A3 half a turn past A1 (rule 3). Pentad pairs A1/A4 (4, 5) and A2/A3 (6, 7), and
    // Sextet pairs A1/A5 (8, 10) and A2/A4 (9, 11). Gaps of 20 or 15 degrees keep neighbours from
    // passing each other.
    switch (dragCase_) {
    case 0:
        A1 = std::clamp(a, 25.0f, 335.0f);
        break;
    case 1:
        A1 = CheckAngel(a);
        A2 = CheckAngel(360 - a);
        break;
    case 2:
        A2 = CheckAngel(a);
        A1 = CheckAngel(360 - a);
        break;
    case 3:
        A1 = CheckAngel(a);
        A3 = 180 + A1;
        break;
    case 4:
        // Worked case: with A2 at 144, a = 200 becomes -20 and then 20, and CheckAngel makes A1 25
        // and A4 335.
        if (a >= 175)
            a = 180 - a;
        if (a > A2 - 20 && a < 180)
            a = A2 - 20;
        if (a > 340 || a < 20)
            a = 20;
        A1 = CheckAngel(a);
        A4 = CheckAngel(360 - a);
        break;
    case 5:
        if (a <= 185)
            a += 180;
        if (a < A3 + 20 && a > 180)
            a = A3 + 20;
        if (a > 340 || a < 20)
            a = 340;
        A4 = a;
        A1 = 360 - a;
        break;
    case 6:
        a = CheckAngel(a);
        if (a < A1 + 20)
            a = A1 + 20;
        if (a > 160)
            a = 160;
        A2 = a;
        A3 = 360 - a;
        break;
    case 7:
        a = CheckAngel(a);
        if (a < 200)
            a = 200;
        if (a > A4 - 20)
            a = A4 - 20;
        A3 = CheckAngel(a);
        A2 = 360 - a;
        break;
    case 8:
        if (a < 30)
            a = 30;
        // A pointer on the far half leaves both angles as they were.
        if (a >= 180)
            break;
        if (a > A2 - 20)
            a = A2 - 20;
        A1 = a;
        A5 = 360 - a;
        break;
    case 9:
        if (a < A1 + 15)
            a = A1 + 15;
        if (a > 160)
            a = 160;
        A2 = a;
        A4 = 360 - a;
        break;
    case 10:
        if (a > 330)
            a = 330;
        if (a < A4 - 20)
            a = 340;
        if (a < A4 + 20)
            a = A4 + 20;
        A5 = a;
        A1 = 360 - a;
        break;
    case 11:
        if (a > A5 - 15)
            a = A5 - 15;
        if (a < 200)
            a = 200;
        A4 = a;
        A2 = 360 - a;
        break;
    default: break;
    }
    // Every rule ends by pushing the new hues to the selector.
    SetColors();
}

void TColorWheel::SetAlfa(float alfa)
{
    // The previous angle lets PaintMain erase the old pointer.
    oldAlfa_ = alfa_;
    alfa_ = alfa;
}

void TColorWheel::SetColors()
{
    // Row 0 holds the main hue and row k holds marker k's hue.
    if (selector_ && relationship_ != R::none)
        selector_->SetCount(RowCountOf(relationship_));
    colors_[0] = harmonyColour(360 - alfa_);
    if (selector_)
        selector_->SetColor(colors_[0], 0);
    for (int k = 1; k < markers; ++k) {
        const float angle = angles_[static_cast<std::size_t>(k)];
        // Unused markers keep their previous colour and selector row.
        if (angle == 0)
            continue;
        // Hues run opposite to the angles: alfa_ 30 with offset 120 asks for hue angle 570.
        colors_[static_cast<std::size_t>(k)] = harmonyColour(360 - alfa_ + 360 - angle);
        if (selector_)
            selector_->SetColor(colors_[static_cast<std::size_t>(k)], k);
    }
    if (selector_)
        selector_->DrawColorPicker();
}

void TColorWheel::DrawWheel()
{
    TCanvas& canvas = bitmap_.Canvas();
    // Draws 360 one-degree wedges between radii 26 and 41; the 3 px pen closes gaps left by
    // truncated corners.
    for (int i = 0; i < 360; ++i) {
        int r = 0, g = 0, b = 0;
        TColorConversion::HSB2RGB(i / 361.0, 1, 1, r, g, b);
        const TColor hue = RGBToColor(r, g, b);
        canvas.Pen = TPen{hue, 3};
        canvas.Brush = TBrush{hue};
        const TPoint wedge[] = {pointAt(41, i), pointAt(41, i + 1), pointAt(26, i + 1), pointAt(26, i)};
        canvas.Polygon(wedge);
        canvas.Pen = TPen{clBlack};
        const TPoint tick = pointAt(45, i);
        canvas.MoveTo(tick.X, tick.Y);
        // Ticks start at radius 45. Multiples of 12 degrees reach 51 and other multiples of 6 stop
        // at 46; other multiples of 3, such as 9, reach 48, and the remaining degrees draw none.
        if (i % 6 == 0) {
            const TPoint end = pointAt(46, i);
            canvas.LineTo(end.X, end.Y);
            if (i % 12 == 0) {
                const TPoint further = pointAt(51, i);
                canvas.LineTo(further.X, further.Y);
            }
        } else if (i % 3 == 0) {
            const TPoint end = pointAt(48, i);
            canvas.LineTo(end.X, end.Y);
        }
    }
}

void TColorWheel::PaintMain()
{
    // Hues go to the selector before the markers are redrawn.
    SetColors();
    TCanvas& canvas = bitmap_.Canvas();
    canvas.Pen = TPen{clBtnFace()};
    canvas.Brush = TBrush{clBtnFace()};
    // Clearing the inner disc and redrawing the ring erase the old lines and marker circles. The
    // old pointer is painted out in button face before DrawWheel restores the ticks under it.
    canvas.Ellipse(39, 34, 91, 86);
    canvas.Polygon(pointerAt(oldAlfa_));
    DrawWheel();
    canvas.Pen = TPen{clBlack};
    canvas.Brush = TBrush{clBlack};
    canvas.Polygon(pointerAt(alfa_));
    const double cx = std::cos(radians(alfa_)) * markerRadius + centreX;
    const double cy = std::sin(radians(alfa_)) * markerRadius + centreY;
    canvas.Ellipse(static_cast<int>(cx - 5), static_cast<int>(cy - 5), static_cast<int>(cx + 5), static_cast<int>(cy + 5));
    points_[0] = pointAt(markerRadius, alfa_);
    GeneratePoints();
    // Relationships after Single in the enum have secondary markers to draw.
    if (relationship_ > R::Single)
        DrawSecond();
    Canvas().Draw(0, 0, bitmap_.Image());
}

bool TColorWheel::isFollower(int marker) const
{
    return marker != 0 && planOf(relationship_).follower == marker;
}

void TColorWheel::DrawSecond()
{
    TCanvas& canvas = bitmap_.Canvas();
    canvas.Pen = TPen{clBlack};
    // A point with a zero coordinate counts as unused; FirstCalculations zeroes all points.
    auto used = [](TPoint p) { return p.X != 0 && p.Y != 0; };
    // The outline runs from the main marker through each used marker in index order and back.
    canvas.MoveTo(points_[0].X, points_[0].Y);
    for (int k = 1; k < markers; ++k)
        if (used(points_[static_cast<std::size_t>(k)]))
            canvas.LineTo(points_[static_cast<std::size_t>(k)].X, points_[static_cast<std::size_t>(k)].Y);
    canvas.LineTo(points_[0].X, points_[0].Y);
    for (int k = 1; k < markers; ++k) {
        const TPoint p = points_[static_cast<std::size_t>(k)];
        if (!used(p))
            continue;
        canvas.Brush = TBrush{isFollower(k) ? clSilver : clWhite};
        canvas.Ellipse(p.X - 5, p.Y - 5, p.X + 5, p.Y + 5);
    }
}

void TColorWheel::DrawLabels()
{
    TCanvas& canvas = bitmap_.Canvas();
    canvas.Font = TFont{"Arial", 6, clBlack};
    canvas.Brush = TBrush{clBtnFace()};
    for (const Label& label : labels) {
        // Twelve labels, 30 degrees apart on radius 56, outside the longest ticks at 51.
        const double t = label.k * 3.14 / 6;
        const double cx = std::cos(t) * 56 + centreX, cy = std::sin(t) * 56 + centreY;
        auto at = [](double centre, int offset) { return static_cast<int>(centre + offset); };
        canvas.TextRect({at(cx, label.left), at(cy, label.top), at(cx, label.right), at(cy, label.bottom)},
                        at(cx, label.x), at(cy, label.y), label.text);
    }
}

void TColorWheel::FirstCalculations()
{
    // Order matters: the angles are set before GeneratePoints reads them, and the labels go last,
    // over the finished ring.
    points_.fill({0, 0});
    colors_.fill(clBtnFace());
    ClearCursorAreas();
    dragCase_ = 0;
    InitAngles();
    GeneratePoints();
    DrawWheel();
    PaintMain();
    SetColors();
    DrawLabels();
}

void TColorWheel::Change()
{
    // Raised only when a main drag ends.
    if (OnChange)
        OnChange(this);
}

void TColorWheel::CreateWnd()
{
    Canvas().Brush = TBrush{clWhite, TBrushStyle::bsSolid};
    Canvas().Pen = TPen{clBlack};
}

void TColorWheel::Paint()
{
    Canvas().Draw(0, 0, bitmap_.Image());
}

void TColorWheel::updateCursor(int x, int y)
{
    // Tests the main area first, then the follower, then marker areas 1..4; slot 0 is never
    // tested.
    if (mainArea_.Contains(x, y))
        setCursor(grip_);
    else if (followerArea_.Contains(x, y))
        setCursor(cross_);
    else if (std::any_of(markerAreas_.begin() + 1, markerAreas_.end(), [&](const TRect& area) { return area.Contains(x, y); }))
        setCursor(hand_);
    else
        setCursor(Qt::ArrowCursor);
}

void TColorWheel::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (mainArea_.Contains(x, y))
        mainDrag_ = true;
    for (int area = 1; area <= 4; ++area)
        if (markerAreas_[static_cast<std::size_t>(area)].Contains(x, y)) {
            secondaryDrag_ = true;
            // A rule of 0 keeps the current dragCase_, which FirstCalculations resets to 0.
            if (const int rule = dragCaseOf(relationship_, area))
                dragCase_ = rule;
        }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TColorWheel::MouseMove(TShiftState shift, int x, int y)
{
    updateCursor(x, y);
    if (mainDrag_) {
        if (applyNextMainMove) {
            SetAlfa(static_cast<float>(ArcTan(x - centreX, y - centreY)));
            PaintMain();
        }
        applyNextMainMove = !applyNextMainMove;
    } else if (secondaryDrag_) {
        // Dividing both offsets by 3 leaves the angle unchanged.
        UpdateAngels(static_cast<float>(ArcTan((x - centreX) / 3, (y - centreY) / 3)));
        PaintMain();
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TColorWheel::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (mainDrag_) {
        // Secondary drags raise nothing on release; their hues already reached the selector
        // through PaintMain on every move.
        SetColors();
        Change();
    }
    mainDrag_ = secondaryDrag_ = false;
    TCustomControl::MouseUp(button, shift, x, y);
}
