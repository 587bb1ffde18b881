// Drawing with the framework's rules, on Qt images: rectangles whose right and
// bottom edges are exclusive, lines that stop one pixel short of their end,
// polygons and ellipses filled with the brush and outlined with the pen, pens
// that copy, invert or not-xor what lies under them, clip and polygon regions,
// and no antialiasing anywhere, so that every pixel is predictable and a
// marker drawn twice in an inverting mode leaves no trace.
#pragma once

#include <QImage>
#include <QRgb>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vcl/Graphics.h"

// A colour value as a Qt pixel (0xAARRGGBB, opaque) and back.
constexpr QRgb ColorToQRgb(TColor colour)
{
    return 0xFF000000u | static_cast<QRgb>(GetRValue(colour)) << 16 | static_cast<QRgb>(GetGValue(colour)) << 8 |
           static_cast<QRgb>(GetBValue(colour));
}
constexpr TColor QRgbToColor(QRgb pixel)
{
    return RGBToColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// What a pen does to the pixels it covers.
enum class TPenMode {
    pmCopy,   // sets them to the pen's colour
    pmNot,    // inverts them, whatever the pen's colour
    pmXor,    // pen colour xor pixel
    pmNotXor, // inverse of (pen colour xor pixel): a black pen inverts
};

enum class TBrushStyle { bsSolid, bsClear };

// How a polygon with crossing edges is filled: every odd crossing (alternate)
// or every point the outline winds around (winding).
enum class TFillMode { fmAlternate, fmWinding };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenMode Mode = TPenMode::pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TFont {
    std::string Name = "Sans Serif";
    int Size = 8; // points, at 96 pixels per inch
    TColor Color = clBlack;
};

// A set of pixels held as the horizontal runs of each row: a rectangle, a
// polygon or an ellipse, filled by the same rules as the canvas's shapes, so
// that a point is in a shape's region exactly when filling the shape paints it.
class TRegion {
public:
    TRegion() = default;
    static TRegion Rectangle(const TRect& rect);
    static TRegion Polygon(std::span<const TPoint> points, TFillMode mode);
    static TRegion Ellipse(const TRect& bounds);

    bool Contains(int x, int y) const;
    bool Empty() const { return rows_.empty(); }
    // The rows [Top, Bottom) that hold pixels of the region.
    int Top() const { return top_; }
    int Bottom() const { return top_ + static_cast<int>(rows_.size()); }

    // The runs [first, second) of row y; none outside the region's rows.
    std::span<const std::pair<int, int>> Row(int y) const;

private:
    using Runs = std::vector<std::pair<int, int>>;
    int top_ = 0;
    std::vector<Runs> rows_;

    void addRow(int y, Runs runs);
};

// Draws on one image with the framework's rules; the image must outlive it.
// Every drawing operation is clipped to the image and to the clip region, and
// ends by calling OnChange, through which a window learns that its picture
// changed.
class TCanvas {
public:
    explicit TCanvas(QImage* target = nullptr) : image_(target) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    void SetTarget(QImage* target) { image_ = target; }

    TPen Pen;
    TBrush Brush;
    TFont Font;
    std::function<void()> OnChange;

    // The pixel's colour; clNone outside the image.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor colour);

    // The rectangle with the brush, whatever the pen.
    void FillRect(const TRect& rect);
    // The outline with the pen (the right and bottom edges inside the
    // rectangle, one pixel in from right and bottom), the inside with the brush.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // A line from the pen position to (x, y) without its end pixel; the pen
    // position moves there.
    void LineTo(int x, int y);
    TPoint PenPos() const { return penPos_; }

    // Lines through the points in order, the last one's end pixel left out.
    void Polyline(std::span<const TPoint> points);
    // The inside (alternate filling) with the brush, then the closed outline
    // with the pen.
    void Polygon(std::span<const TPoint> points);
    // The ellipse inscribed in the rectangle: inside with the brush, outline
    // with the pen.
    void Ellipse(int left, int top, int right, int bottom);

    // Text whose top-left is at (x, y), on the brush's colour unless the brush
    // is clear.
    void TextOut(int x, int y, const std::string& text);
    // The rectangle filled with the brush (unless clear), then text from
    // (x, y) clipped to the rectangle.
    void TextRect(const TRect& rect, int x, int y, const std::string& text);

    // Copies the image with its top-left at (x, y).
    void Draw(int x, int y, const QImage& source);

    // Clips all further drawing to the region, until ClearClipRegion.
    void SetClipRegion(TRegion region);
    void ClearClipRegion();

private:
    QImage* image_;
    TPoint penPos_;
    bool clipped_ = false;
    TRegion clip_;

    bool ready() const { return image_ != nullptr && !image_->isNull(); }
    void changed();
    // Pixels [x0, x1) of row y with the pen's mode (pen) or by copying (brush).
    void penSpan(int y, int x0, int x1, TColor colour);
    void brushSpan(int y, int x0, int x1);
    void span(int y, int x0, int x1, QRgb pixel, TPenMode mode);
    void fillRuns(const TRegion& region);
    void penPixels(const std::vector<TPoint>& pixels);
    void line(TPoint from, TPoint to);
    void text(const TRect* clip, int x, int y, const std::string& text);
};

// An off-screen picture with its canvas. Pixels are opaque RGB.
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Empty() const { return image_.isNull(); }
    // A new size; the pixels kept are those of the old picture that fit, the
    // rest are white.
    void SetSize(int width, int height);

    TCanvas& Canvas() { return canvas_; }
    const QImage& Image() const { return image_; }
    // The pixels of row y, left to right.
    QRgb* ScanLine(int y) { return reinterpret_cast<QRgb*>(image_.scanLine(y)); }

    // Takes a copy of the other bitmap's picture.
    void Assign(const TBitmap& other);
    void Assign(const QImage& picture);

private:
    QImage image_;
    TCanvas canvas_;
};

// Puts the canvas's pen and brush back as they were when it goes, also when an
// exception leaves the drawing.
class TCanvasStateSaver {
public:
    explicit TCanvasStateSaver(TCanvas& canvas) : canvas_(canvas), pen_(canvas.Pen), brush_(canvas.Brush) {}
    ~TCanvasStateSaver()
    {
        canvas_.Pen = pen_;
        canvas_.Brush = brush_;
    }
    TCanvasStateSaver(const TCanvasStateSaver&) = delete;
    TCanvasStateSaver& operator=(const TCanvasStateSaver&) = delete;

private:
    TCanvas& canvas_;
    TPen pen_;
    TBrush brush_;
};
