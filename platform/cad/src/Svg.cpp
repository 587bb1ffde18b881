/*
 * Renders recorded drawing primitives (circles, arcs, polylines and text) as an SVG picture.
 * acgiSvgText makes two passes: Frame first takes the extents of every primitive, then each
 * primitive is written in picture coordinates. In those coordinates x is shifted by the minimum
 * and y is flipped about the maximum, with a margin round the whole. acgiSaveSvg records the
 * entities of one block and writes the text to a file, and acgiExtents uses Frame for the bounds
 * alone.
 */
#include "acgisvg.h"
#include "dbmain.h"

#include "FileAccess.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

const char* colorOf(Adesk::UInt16 index)
{
    static const char* const kColors[] = {"#000000", "#FF0000", "#D0B000", "#00A000", "#00A0A0",
                                          "#0000FF", "#C000C0", "#000000", "#808080", "#C0C0C0"};
    // Indexes past the end of the table get a fixed grey.
    return index < std::size(kColors) ? kColors[index] : "#404040";
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters below 0x20, tab and newline among them, are dropped; bytes from
            // 0x80 up pass unchanged.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
    return out;
}

// Six significant digits with a decimal point, as the picture's syntax has them.
std::string number(double value)
{
    char buffer[32];
    // With std::to_chars in general format, 1234567.0 gives 1.23457e+06 and 0.5 gives 0.5.
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr};
}

// The drawing's extents in its x and y, and the mapping to picture coordinates.
class Frame {
public:
    void include(double x, double y)
    {
        m_minX = std::min(m_minX, x);
        m_maxX = std::max(m_maxX, x);
        m_minY = std::min(m_minY, y);
        m_maxY = std::max(m_maxY, y);
    }
    void include(const AcGiPrimitive& p)
    {
        switch (p.kind) {
        case AcGiPrimitive::Kind::kCircle:
        case AcGiPrimitive::Kind::kArc:
            include(p.position.x - p.radius, p.position.y - p.radius);
            include(p.position.x + p.radius, p.position.y + p.radius);
            break;
        case AcGiPrimitive::Kind::kPolyline:
            for (const AcGePoint3d& point : p.points)
                include(point.x, point.y);
            break;
        case AcGiPrimitive::Kind::kText:
            include(p.position.x, p.position.y);
            // Text is sized as one height times width factor per character along its direction,
            // plus one height upward: a rough box, not measured glyphs.
            include(p.position.x + p.direction.x * p.height * p.widthFactor * static_cast<double>(p.text.size()),
                    p.position.y + p.direction.y * p.height * p.widthFactor * static_cast<double>(p.text.size()) +
                        p.height);
            break;
        }
    }
    // Including nothing leaves min above max, since the fields start at max() and lowest().
    bool empty() const { return m_minX > m_maxX; }
    AcGePoint3d low() const { return {m_minX, m_minY, 0.0}; }
    AcGePoint3d high() const { return {m_maxX, m_maxY, 0.0}; }
    // Five per cent of the larger side, and at least 0.05. For extents x 0 to 200 and y 0 to 100,
    // the margin is 10, x(0) is 10, y(100) is 10 and y(0) is 110.
    double margin() const { return std::max({width(), height(), 1.0}) * 0.05; }
    double width() const { return empty() ? 1.0 : m_maxX - m_minX; }
    double height() const { return empty() ? 1.0 : m_maxY - m_minY; }
    std::string x(double value) const { return number(value - (empty() ? 0.0 : m_minX) + margin()); }
    std::string y(double value) const { return number((empty() ? 0.0 : m_maxY) - value + margin()); }

private:
    double m_minX = std::numeric_limits<double>::max();
    double m_maxX = std::numeric_limits<double>::lowest();
    double m_minY = std::numeric_limits<double>::max();
    double m_maxY = std::numeric_limits<double>::lowest();
};

std::string shapeOf(const AcGiPrimitive& p, const Frame& frame)
{
    const std::string stroke = std::string(" fill=\"none\" stroke=\"") + colorOf(p.color) +
                               "\" vector-effect=\"non-scaling-stroke\"/>\n";
    switch (p.kind) {
    case AcGiPrimitive::Kind::kCircle:
        return "<circle cx=\"" + frame.x(p.position.x) + "\" cy=\"" + frame.y(p.position.y) + "\" r=\"" +
               number(p.radius) + "\"" + stroke;
    case AcGiPrimitive::Kind::kArc: {
        // The end point is the start vector turned by the sweep about the arc's normal. The
        // large-arc flag is set for sweeps over pi.
        const AcGeVector3d start = p.startVector.normal() * p.radius;
        AcGeVector3d end = start;
        end.transformBy(AcGeMatrix3d::rotation(p.sweepAngle, p.normal));
        const AcGePoint3d from = p.position + start;
        const AcGePoint3d to = p.position + end;
        // Counter-clockwise seen from above turns clockwise in the picture, whose y points down.
        const bool clockwiseInPicture = p.normal.z >= 0.0;
        return "<path d=\"M " + frame.x(from.x) + " " + frame.y(from.y) + " A " + number(p.radius) + " " +
               number(p.radius) + " 0 " + (p.sweepAngle > std::numbers::pi ? "1" : "0") + " " +
               (clockwiseInPicture ? "0" : "1") + " " + frame.x(to.x) + " " + frame.y(to.y) + "\"" + stroke;
    }
    case AcGiPrimitive::Kind::kPolyline: {
        std::string points;
        for (const AcGePoint3d& point : p.points)
            points += frame.x(point.x) + "," + frame.y(point.y) + " ";
        return "<polyline points=\"" + points + "\"" + stroke;
    }
    case AcGiPrimitive::Kind::kText: {
        // The angle is negated because the picture's y points down. The scale comes last in the
        // transform list, so it stretches the text along its own direction before the rotation.
        const double degrees = std::atan2(p.direction.y, p.direction.x) * 180.0 / std::numbers::pi;
        return "<text transform=\"translate(" + frame.x(p.position.x) + " " + frame.y(p.position.y) +
               ") rotate(" + number(-degrees) + ") scale(" + number(p.widthFactor) + " 1)\" font-size=\"" +
               number(p.height * 1.4) + "\" font-family=\"sans-serif\" fill=\"" + colorOf(p.color) + "\">" +
               escaped(p.text) + "</text>\n";
    }
    }
    return {};
}

} // namespace

std::string acgiSvgText(const std::vector<AcGiPrimitive>& primitives)
{
    Frame frame;
    for (const AcGiPrimitive& primitive : primitives)
        frame.include(primitive);
    // The picture is always 800 wide, and its height keeps the aspect ratio. With the extents
    // above, the view box is 220 by 120 and the height is 436.364.
    const double width = frame.width() + 2.0 * frame.margin();
    const double height = frame.height() + 2.0 * frame.margin();
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"" +
                      number(800.0 * height / width) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
                      "\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    for (const AcGiPrimitive& primitive : primitives)
        svg += shapeOf(primitive, frame);
    return svg + "</svg>\n";
}

Acad::ErrorStatus acgiSaveSvg(AcDbDatabase* database, const AcDbObjectId& blockId, const char* fileName)
{
    if (database == nullptr || fileName == nullptr)
        return Acad::eInvalidInput;
    AcGiGeometryRecorder recorder;
    // A null block id means model space. The error message from the file write is dropped, and
    // only the status is returned.
    const AcDbObjectId recordId = blockId.isNull() ? database->modelSpaceId() : blockId;
    if (const Acad::ErrorStatus status = acgiDrawEntities(recordId, recorder); status != Acad::eOk)
        return status;
    std::string message;
    return cadhost::writeFileAtomically(fileName, acgiSvgText(recorder.primitives()), message);
}

bool acgiExtents(const std::vector<AcGiPrimitive>& primitives, AcGePoint3d& low, AcGePoint3d& high)
{
    Frame frame;
    for (const AcGiPrimitive& primitive : primitives)
        frame.include(primitive);
    // Returns false and leaves low and high untouched when no primitive adds a point.
    if (frame.empty())
        return false;
    low = frame.low();
    high = frame.high();
    return true;
}
