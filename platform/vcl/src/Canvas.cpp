/*
 * Provides raster drawing on an RGB32 image. TRegion holds shapes as sorted, half-open pixel runs
 * per row, built top to bottom. TCanvas draws through span, which clips each horizontal run to the
 * image and to an optional clip region and mixes pixels by pen mode. Lines and outlines are
 * reduced to pixel lists, widened by the pen width, and drawn one pixel at a time, while fills go
 * through brushSpan. Every public drawing call ends by calling changed, which lets an owner such
 * as a control repaint. TBitmap owns the image that its canvas draws on.
 */
#include "vcl/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// ORed into mixed results so that every pixel the pen modes produce has full alpha.
constexpr QRgb opaque = 0xFF000000u;

// Mixes one pen colour into an existing pixel. pmNot ignores the pen and inverts what is
// underneath, while the XOR modes depend on both.
QRgb combine(QRgb under, QRgb pen, TPenMode mode)
{
    switch (mode) {
    case TPenMode::pmCopy: return pen;
    case TPenMode::pmNot: return ~under | opaque;
    case TPenMode::pmXor: return (under ^ pen) | opaque;
    case TPenMode::pmNotXor: return ~(under ^ pen) | opaque;
    }
    return pen;
}

// The pixels x with first <= x + 0.5 < last: those whose centres lie between
// two crossings of a row's centre line.
std::pair<int, int> pixelsBetween(double first, double last)
{
    // Example: crossings at 2.3 and 5.7 give ceil(1.8)=2 and ceil(5.2)=6. That is pixels 2 to 5,
    // whose centres 2.5 and 5.5 lie inside.
    return {static_cast<int>(std::ceil(first - 0.5)), static_cast<int>(std::ceil(last - 0.5))};
}

// The pixels of a line without its end pixel (Bresenham).
std::vector<TPoint> linePixels(TPoint from, TPoint to)
{
    std::vector<TPoint> pixels;
    // Example from (0,0) to (3,1): dx=3, dy=1, error starts at 2. The steps give (0,0), (1,0),
    // (2,1), and the loop stops on reaching (3,1), which is not pushed.
    const int dx = std::abs(to.X - from.X), dy = std::abs(to.Y - from.Y);
    const int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
    int error = dx - dy;
    TPoint p = from;
    // Equal endpoints give an empty list. Leaving out the end pixel means joined segments draw a
    // shared vertex once, which matters for the XOR modes.
    while (p != to) {
        pixels.push_back(p);
        const int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            p.X += sx;
        }
        if (twice < dx) {
            error += dx;
            p.Y += sy;
        }
    }
    return pixels;
}

// The pixels a pen of the given width covers along a one-pixel path, each once.
std::vector<TPoint> widened(std::vector<TPoint> path, int width)
{
    // A width of one or less returns the path unchanged and in its order.
    if (width <= 1)
        return path;
    std::vector<TPoint> covered;
    // A width of 3 covers one pixel on each side. A width of 2 covers the pixel and the one after
    // it, so even widths lean right and down.
    const int before = (width - 1) / 2, after = width / 2;
    for (const TPoint& p : path)
        for (int y = p.Y - before; y <= p.Y + after; ++y)
            for (int x = p.X - before; x <= p.X + after; ++x)
                covered.push_back({x, y});
    // Sorting by row then column lets unique drop the overlaps between neighbouring squares, so no
    // pixel is mixed twice in an XOR mode.
    std::sort(covered.begin(), covered.end(), [](TPoint a, TPoint b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
    covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
    return covered;
}

QFont qtFont(const TFont& font)
{
    QFont qfont(QString::fromStdString(font.Name));
    // Converts points to pixels at 96 per 72, so a size of 9 gives 12 pixels. The result is never
    // below 1.
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.Size * 96.0 / 72.0))));
    qfont.setStyleStrategy(QFont::NoAntialias);
    return qfont;
}

} // namespace

// ---- TRegion -----------------------------------------------------------------

void TRegion::addRow(int y, Runs runs)
{
    // An empty row is not stored, so top_ is set by the first row that has runs. Rows must arrive
    // in increasing y: the resize grows the row list to reach y, and skipped rows become empty.
    if (runs.empty())
        return;
    if (rows_.empty())
        top_ = y;
    rows_.resize(static_cast<std::size_t>(y - top_ + 1));
    rows_.back() = std::move(runs);
}

TRegion TRegion::Rectangle(const TRect& rect)
{
    TRegion region;
    // Only the width is checked; a zero or negative height makes the loop below add nothing.
    if (rect.Width() <= 0)
        return region;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        region.addRow(y, {{rect.Left, rect.Right}});
    return region;
}

TRegion TRegion::Polygon(std::span<const TPoint> points, TFillMode mode)
{
    TRegion region;
    if (points.size() < 3)
        return region;
    // Scanning runs from the lowest to the highest vertex y, excluding the last, and samples each
    // row at its centre line.
    const auto [low, high] = std::minmax_element(points.begin(), points.end(), [](TPoint a, TPoint b) { return a.Y < b.Y; });
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = low->Y; y < high->Y; ++y) {
        const double centre = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TPoint a = points[i], b = points[(i + 1) % points.size()];
            // Horizontal edges are skipped. Each edge's y range is half-open, so a vertex shared
            // by two edges is crossed once, not twice.
            if (a.Y == b.Y || centre < std::min(a.Y, b.Y) || centre >= std::max(a.Y, b.Y))
                continue;
            const double x = a.X + (centre - a.Y) * (b.X - a.X) / (b.Y - a.Y);
            // The direction is +1 for an edge going down and -1 for one going up. Winding mode
            // adds these up as it passes each crossing.
            crossings.push_back({x, b.Y > a.Y ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        Runs runs;
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            // In alternate mode the span after every even-numbered crossing is inside. In winding
            // mode a span is inside when the sum so far is non-zero.
            const bool inside = mode == TFillMode::fmAlternate ? i % 2 == 0 : winding != 0;
            if (!inside)
                continue;
            const auto [first, last] = pixelsBetween(crossings[i].x, crossings[i + 1].x);
            if (first >= last)
                continue;
            // Spans that touch or overlap the previous one are merged, keeping each row's runs
            // sorted and disjoint.
            if (!runs.empty() && first <= runs.back().second)
                runs.back().second = std::max(runs.back().second, last);
            else
                runs.emplace_back(first, last);
        }
        region.addRow(y, std::move(runs));
    }
    return region;
}

TRegion TRegion::Ellipse(const TRect& bounds)
{
    TRegion region;
    const double a = bounds.Width() / 2.0, b = bounds.Height() / 2.0;
    if (a <= 0 || b <= 0)
        return region;
    // A pixel is inside when its centre satisfies the normalised ellipse equation. Example: bounds
    // 0,0,4,2 give a=2, b=1. Row 0 has dy=-0.5, and pixel 0 has dx=-0.75, so 0.5625+0.25 <= 1 and
    // the row runs over [0,4).
    const double cx = (bounds.Left + bounds.Right) / 2.0, cy = (bounds.Top + bounds.Bottom) / 2.0;
    for (int y = bounds.Top; y < bounds.Bottom; ++y) {
        const double dy = (y + 0.5 - cy) / b;
        int first = bounds.Right, last = bounds.Left;
        for (int x = bounds.Left; x < bounds.Right; ++x) {
            const double dx = (x + 0.5 - cx) / a;
            if (dx * dx + dy * dy <= 1) {
                first = std::min(first, x);
                last = x + 1;
            }
        }
        // An ellipse row is convex, so the first and last inside pixels give its single run.
        if (first < last)
            region.addRow(y, {{first, last}});
    }
    return region;
}

std::span<const std::pair<int, int>> TRegion::Row(int y) const
{
    // Rows above, below or outside a region give an empty span, so callers need no bounds checks.
    if (rows_.empty() || y < top_ || y >= top_ + static_cast<int>(rows_.size()))
        return {};
    return rows_[static_cast<std::size_t>(y - top_)];
}

bool TRegion::Contains(int x, int y) const
{
    for (const auto& [first, last] : Row(y))
        if (x >= first && x < last)
            return true;
    return false;
}

// ---- TCanvas -----------------------------------------------------------------

void TCanvas::changed()
{
    if (OnChange)
        OnChange();
}

void TCanvas::span(int y, int x0, int x1, QRgb pixel, TPenMode mode)
{
    // Rows outside the image are dropped here, and apply cuts columns to the image width. Every
    // drawing path can therefore pass coordinates that lie off the image.
    if (y < 0 || y >= image_->height())
        return;
    auto apply = [&](int from, int to) {
        from = std::max(from, 0);
        to = std::min(to, image_->width());
        auto* row = reinterpret_cast<QRgb*>(image_->scanLine(y));
        for (int x = from; x < to; ++x)
            row[x] = combine(row[x], pixel, mode);
    };
    // Without a clip region the whole run is drawn. With one, only the parts that overlap each
    // clip run in row y are drawn.
    if (!clipped_) {
        apply(x0, x1);
        return;
    }
    for (const auto& [first, last] : clip_.Row(y))
        if (first < x1 && last > x0)
            apply(std::max(first, x0), std::min(last, x1));
}

void TCanvas::penSpan(int y, int x0, int x1, TColor colour)
{
    span(y, x0, x1, ColorToQRgb(colour), Pen.Mode);
}

void TCanvas::brushSpan(int y, int x0, int x1)
{
    // Only a solid brush paints. The brush is mixed using the pen's mode, not copied.
    if (Brush.Style == TBrushStyle::bsSolid)
        span(y, x0, x1, ColorToQRgb(Brush.Color), Pen.Mode);
}

void TCanvas::fillRuns(const TRegion& region)
{
    // Rows are visited from the region's top to its bottom, and the region's runs are filled as
    // they are.
    if (Brush.Style == TBrushStyle::bsClear || region.Empty())
        return;
    for (int y = region.Top(); y < region.Bottom(); ++y)
        for (const auto& [first, last] : region.Row(y))
            brushSpan(y, first, last);
}

void TCanvas::penPixels(const std::vector<TPoint>& pixels)
{
    for (const TPoint& p : widened(pixels, Pen.Width))
        penSpan(p.Y, p.X, p.X + 1, Pen.Color);
}

void TCanvas::line(TPoint from, TPoint to)
{
    penPixels(linePixels(from, to));
}

TColor TCanvas::Pixel(int x, int y) const
{
    // Outside the image, or with no image ready, this returns clNone instead of reading.
    if (!ready() || x < 0 || y < 0 || x >= image_->width() || y >= image_->height())
        return clNone;
    return QRgbToColor(image_->pixel(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor colour)
{
    if (!ready())
        return;
    // One pixel is always copied, whatever the pen mode, and the clip region still applies.
    span(y, x, x + 1, ColorToQRgb(colour), TPenMode::pmCopy);
    changed();
}

void TCanvas::FillRect(const TRect& rect)
{
    if (!ready())
        return;
    // FillRect copies the brush colour without using the pen mode. Its rectangle is not
    // normalised, so one with left >= right or top >= bottom draws nothing, yet changed is still
    // called.
    if (Brush.Style == TBrushStyle::bsSolid)
        for (int y = rect.Top; y < rect.Bottom; ++y)
            span(y, rect.Left, rect.Right, ColorToQRgb(Brush.Color), TPenMode::pmCopy);
    changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    if (!ready())
        return;
    // Corners may be given in either order. An empty result returns without calling changed.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1)
        return;
    // The brush fills only the interior, inset by one pixel, before the outline is drawn over it.
    for (int y = top + 1; y < bottom - 1; ++y)
        brushSpan(y, left + 1, right - 1);
    std::vector<TPoint> outline;
    // Each border pixel is listed once. The guards stop a one-pixel-tall or one-pixel-wide
    // rectangle from listing its edge twice. Example: 0,0,3,2 gives six outline pixels and no
    // interior.
    for (int x = left; x < right; ++x) {
        outline.push_back({x, top});
        if (bottom - 1 > top)
            outline.push_back({x, bottom - 1});
    }
    for (int y = top + 1; y < bottom - 1; ++y) {
        outline.push_back({left, y});
        if (right - 1 > left)
            outline.push_back({right - 1, y});
    }
    penPixels(outline);
    changed();
}

void TCanvas::LineTo(int x, int y)
{
    // The pen position moves even when there is no image, so later calls start from the expected
    // point.
    if (ready())
        line(penPos_, {x, y});
    penPos_ = {x, y};
    changed();
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    if (!ready() || points.empty())
        return;
    // The final point is never drawn, because line leaves out each segment's end pixel.
    for (std::size_t i = 1; i < points.size(); ++i)
        line(points[i - 1], points[i]);
    changed();
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    if (!ready() || points.empty())
        return;
    // The fill uses the alternate rule. The closing segment then draws each vertex exactly once,
    // as the start of a segment.
    fillRuns(TRegion::Polygon(points, TFillMode::fmAlternate));
    for (std::size_t i = 0; i < points.size(); ++i)
        line(points[i], points[(i + 1) % points.size()]);
    changed();
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    if (!ready())
        return;
    const TRegion inside = TRegion::Ellipse({std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    // The outline: the pixels of the ellipse next to one outside it.
    std::vector<TPoint> outline;
    for (int y = std::min(top, bottom); y < std::max(top, bottom); ++y)
        for (const auto& [first, last] : inside.Row(y))
            for (int x = first; x < last; ++x) {
                // A pixel with any of its four neighbours outside the ellipse belongs to the
                // outline. Only interior pixels get the brush, so the pen and the brush never mix
                // on one pixel.
                const bool edge = !inside.Contains(x - 1, y) || !inside.Contains(x + 1, y) ||
                                  !inside.Contains(x, y - 1) || !inside.Contains(x, y + 1);
                if (edge)
                    outline.push_back({x, y});
                else
                    brushSpan(y, x, x + 1);
            }
    penPixels(outline);
    changed();
}

void TCanvas::text(const TRect* clip, int x, int y, const std::string& text)
{
    if (!ready())
        return;
    // The painter stays alive only for this call, so the image is complete by the time TextOut or
    // TextRect calls changed.
    QPainter painter(image_);
    const QFont font = qtFont(Font);
    painter.setFont(font);
    // Text is limited to the image, then to the optional rectangle, then to the clip region. The
    // clip region is rebuilt as one-pixel-tall rectangles, one per run.
    QRegion allowed(0, 0, image_->width(), image_->height());
    if (clip)
        allowed &= QRegion(clip->Left, clip->Top, clip->Width(), clip->Height());
    if (clipped_) {
        QRegion region;
        for (int row = clip_.Top(); row < clip_.Bottom(); ++row)
            for (const auto& [first, last] : clip_.Row(row))
                region += QRect(first, row, last - first, 1);
        allowed &= region;
    }
    painter.setClipRegion(allowed);
    const QString content = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    if (Brush.Style == TBrushStyle::bsSolid) {
        // A solid brush fills the whole clipping rectangle if one was given; otherwise it fills
        // the text's advance width by the font height.
        const QRect cell = clip ? QRect(clip->Left, clip->Top, clip->Width(), clip->Height())
                                : QRect(x, y, metrics.horizontalAdvance(content), metrics.height());
        painter.fillRect(cell, QColor::fromRgb(ColorToQRgb(Brush.Color)));
    }
    painter.setPen(QColor::fromRgb(ColorToQRgb(Font.Color)));
    // y is the top of the text: the baseline sits one ascent below it.
    painter.drawText(QPoint(x, y + metrics.ascent()), content);
}

void TCanvas::TextOut(int x, int y, const std::string& content)
{
    text(nullptr, x, y, content);
    changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& content)
{
    text(&rect, x, y, content);
    changed();
}

void TCanvas::Draw(int x, int y, const QImage& source)
{
    if (!ready() || source.isNull())
        return;
    // The source is converted so that its scanlines can be read as QRgb and copied directly. Pen
    // modes do not apply to this copy.
    const QImage pixels = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < pixels.height(); ++row) {
        const int target = y + row;
        if (target < 0 || target >= image_->height())
            continue;
        const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(row));
        auto* to = reinterpret_cast<QRgb*>(image_->scanLine(target));
        auto copy = [&](int first, int last) {
            first = std::max({first, x, 0});
            last = std::min({last, x + pixels.width(), image_->width()});
            if (first < last)
                std::memcpy(to + first, from + (first - x), static_cast<std::size_t>(last - first) * sizeof(QRgb));
        };
        if (!clipped_)
            copy(x, x + pixels.width());
        else
            for (const auto& [first, last] : clip_.Row(target))
                copy(first, last);
    }
    changed();
}

void TCanvas::SetClipRegion(TRegion region)
{
    clip_ = std::move(region);
    // The region stays in force for every later drawing call until ClearClipRegion. Setting it
    // does not call changed.
    clipped_ = true;
}

void TCanvas::ClearClipRegion()
{
    clip_ = TRegion();
    clipped_ = false;
}

// ---- TBitmap -----------------------------------------------------------------

TBitmap::TBitmap() : canvas_(&image_) {}

TBitmap::TBitmap(int width, int height) : canvas_(&image_)
{
    SetSize(width, height);
}

void TBitmap::SetSize(int width, int height)
{
    // A size equal to the current one keeps the image untouched. A width or height of zero or less
    // leaves a null image.
    if (width == Width() && height == Height())
        return;
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    // The overlap with the old image keeps its pixels at the top left, and any new area is white.
    QImage resized(width, height, QImage::Format_RGB32);
    resized.fill(ColorToQRgb(clWhite));
    const int rows = std::min(height, Height()), columns = std::min(width, Width());
    for (int y = 0; y < rows; ++y)
        std::memcpy(resized.scanLine(y), image_.constScanLine(y), static_cast<std::size_t>(columns) * sizeof(QRgb));
    image_ = std::move(resized);
}

void TBitmap::Assign(const TBitmap& other)
{
    Assign(other.Image());
}

void TBitmap::Assign(const QImage& picture)
{
    // The canvas keeps a pointer to image_, so assigning into image_ keeps it working. Every
    // picture is stored as RGB32.
    image_ = picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_RGB32);
}
