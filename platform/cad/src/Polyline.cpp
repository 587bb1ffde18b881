/*
 * Implements the host's lightweight polyline entity: plane vertices, each with an optional bulge
 * and start and end widths, lying in the plane set by a normal and an elevation. VertexList stores
 * the points and, only once some vertex is not flat, a parallel list of bulges and widths.
 * Drawing, snapping, explode, transforms and grip moves map between plane and world points through
 * worldPoint and planePoint. They treat segment i as running from vertex i to the next, wrapping
 * to vertex 0 when closed. The DWG and DXF filer methods carry the same fields, and the DXF ones
 * keep flag bits and the constant width the entity does not model.
 */
#include "acgi.h"
#include "acutads.h"
#include "dbents.h"
#include "dbpl.h"

#include "CircleGeometry.h"
#include "DxfGroups.h"
#include "HostClasses.h"
#include "Normals.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Room made at once for the vertices a filer announces, so that a polyline
// read holds no more than it needs; a count above it, which a damaged file may
// claim, is not believed and the vertices come in as they are read.
constexpr Adesk::UInt32 kReservedVertices = 4096;

// The circle through a bulged segment, in the polyline's plane: centre, radius
// and signed sweep (positive counter-clockwise).
struct SegmentArc {
    AcGePoint2d center;
    double radius;
    double sweep;
};

// Needs a nonzero bulge and distinct endpoints; the callers shown pass only nonzero bulges. The
// bulge is the tangent of a quarter of the sweep. Example: (0,0) to (2,0) with bulge tan(pi/8)
// gives sweep pi/2, centre (1,1) and radius 1/sin(pi/4) = sqrt 2.
SegmentArc arcOf(const AcGePoint2d& from, const AcGePoint2d& to, double bulge)
{
    const double sweep = 4.0 * std::atan(bulge);
    const AcGeVector2d chord = to - from;
    const double length = chord.length();
    const AcGeVector2d left(-chord.y / length, chord.x / length);
    // This is the signed distance from the chord's middle to the centre along the left normal. It
    // changes sign with the sweep, so a counter-clockwise sweep below a half turn puts the centre
    // left of the chord.
    const double fromMiddle = (length / 2.0) / std::tan(sweep / 2.0);
    const AcGePoint2d middle(from.x + chord.x / 2.0, from.y + chord.y / 2.0);
    // The sine is signed like the sweep, hence the absolute value for the radius.
    return {middle + left * fromMiddle, std::fabs((length / 2.0) / std::sin(sweep / 2.0)), sweep};
}

} // namespace

CADHOST_DEFINE_MEMBERS(AcDbPolyline)

AcDbPolyline::Vertex AcDbPolyline::VertexList::operator[](std::size_t index) const
{
    // With no shape list every vertex is flat, so only the point comes from storage.
    if (m_shapes.empty())
        return {m_points[index]};
    const Shape& shape = m_shapes[index];
    return {m_points[index], shape.bulge, shape.startWidth, shape.endWidth};
}

void AcDbPolyline::VertexList::set(std::size_t index, const Vertex& vertex)
{
    m_points[index] = vertex.point;
    const Shape shape{vertex.bulge, vertex.startWidth, vertex.endWidth};
    // A flat shape on an all-flat list needs no shape storage; the list is created only for the
    // first vertex with a bulge or width.
    if (m_shapes.empty() && shape.isFlat())
        return;
    // Filled with zero shapes up to the point count so that the indexes of both lists match before
    // the assignment.
    m_shapes.resize(m_points.size(), Shape{0.0, 0.0, 0.0});
    m_shapes[index] = shape;
}

void AcDbPolyline::VertexList::insert(std::size_t index, const Vertex& vertex)
{
    const Shape shape{vertex.bulge, vertex.startWidth, vertex.endWidth};
    if (!m_shapes.empty() || !shape.isFlat()) {
        // Resized to the point count before the insert, so after both inserts the two lists again
        // have the same length.
        m_shapes.resize(m_points.size(), Shape{0.0, 0.0, 0.0});
        m_shapes.insert(m_shapes.begin() + static_cast<std::ptrdiff_t>(index), shape);
    }
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(index), vertex.point);
}

void AcDbPolyline::VertexList::erase(std::size_t index)
{
    m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(index));
    // The shape list, when present, shrinks with the points; it is kept even if every remaining
    // shape is flat.
    if (!m_shapes.empty())
        m_shapes.erase(m_shapes.begin() + static_cast<std::ptrdiff_t>(index));
}

void AcDbPolyline::VertexList::clear()
{
    m_points.clear();
    m_shapes.clear();
}

AcDbPolyline::AcDbPolyline() = default;

AcGePoint3d AcDbPolyline::worldPoint(const AcGePoint2d& point) const
{
    // Builds the plane-to-world matrix on each call; loops instead pass one matrix, made once, to
    // the overload below.
    return worldPoint(point, AcGeMatrix3d::planeToWorld(m_normal));
}

AcGePoint3d AcDbPolyline::worldPoint(const AcGePoint2d& point, const AcGeMatrix3d& toWorld) const
{
    // The elevation is the plane point's height along the normal.
    return toWorld * AcGePoint3d(point.x, point.y, m_elevation);
}

AcGePoint2d AcDbPolyline::planePoint(const AcGePoint3d& point) const
{
    // The height above the plane is dropped, so a world point off the plane maps to its projection
    // and comes back at the current elevation.
    return (AcGeMatrix3d::worldToPlane(m_normal) * point).convert2d();
}

unsigned int AcDbPolyline::numSegments() const
{
    const auto count = static_cast<unsigned int>(m_vertices.size());
    // Example: three vertices give two segments when open and three when closed; fewer than two
    // vertices give none, even when closed.
    if (count < 2)
        return 0;
    return m_closed ? count : count - 1;
}

unsigned int AcDbPolyline::numVerts() const
{
    assertReadEnabled();
    return static_cast<unsigned int>(m_vertices.size());
}

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge,
                                            double startWidth, double endWidth)
{
    // The index may equal the count, which appends. It is checked before assertWriteEnabled, so a
    // bad index returns eInvalidIndex without that call.
    if (index > m_vertices.size())
        return Acad::eInvalidIndex;
    assertWriteEnabled();
    // Negative widths are stored as zero; the bulge is stored as given.
    m_vertices.insert(index, Vertex{point, bulge, std::max(startWidth, 0.0), std::max(endWidth, 0.0)});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index)
{
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_vertices.erase(index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const
{
    assertReadEnabled();
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    point = m_vertices[index].point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const
{
    assertReadEnabled();
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    point = worldPoint(m_vertices[index].point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& point)
{
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_vertices.setPoint(index, point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const
{
    assertReadEnabled();
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    bulge = m_vertices[index].bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge)
{
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    assertWriteEnabled();
    // Read, changed and stored back through set, so a zero bulge on an all-flat list creates no
    // shape storage.
    Vertex vertex = m_vertices[index];
    vertex.bulge = bulge;
    m_vertices.set(index, vertex);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const
{
    assertReadEnabled();
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    startWidth = m_vertices[index].startWidth;
    endWidth = m_vertices[index].endWidth;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth)
{
    if (index >= m_vertices.size())
        return Acad::eInvalidIndex;
    assertWriteEnabled();
    Vertex vertex = m_vertices[index];
    vertex.startWidth = std::max(startWidth, 0.0);
    vertex.endWidth = std::max(endWidth, 0.0);
    m_vertices.set(index, vertex);
    return Acad::eOk;
}

bool AcDbPolyline::isClosed() const
{
    assertReadEnabled();
    return m_closed;
}

void AcDbPolyline::setClosed(bool closed)
{
    assertWriteEnabled();
    m_closed = closed;
}

double AcDbPolyline::elevation() const
{
    assertReadEnabled();
    return m_elevation;
}

void AcDbPolyline::setElevation(double elevation)
{
    assertWriteEnabled();
    m_elevation = elevation;
}

AcGeVector3d AcDbPolyline::normal() const
{
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& normal)
{
    // A zero vector has no direction and is refused; any other is stored at unit length. The
    // points and elevation are kept, so the polyline moves into the new plane.
    if (normal.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Acad::eOk;
}

Adesk::Boolean AcDbPolyline::worldDraw(AcGiWorldDraw* mode)
{
    assertReadEnabled();
    const AcGiWorldGeometry& geometry = mode->geometry();
    // One plane for all the vertices.
    const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(m_normal);
    const auto world = [&](const AcGePoint2d& point) { return worldPoint(point, toWorld); };
    const unsigned int segments = numSegments();
    // Only bulges that start a segment count, so the last vertex's bulge on an open polyline draws
    // nothing.
    bool straight = true;
    for (unsigned int i = 0; i < segments; ++i)
        straight = straight && m_vertices[i].bulge == 0.0;
    // All straight: one polyline call through every vertex, with the first vertex repeated at the
    // end when closed; a lone vertex is passed as a one-point polyline.
    if (straight) {
        std::vector<AcGePoint3d> points;
        points.reserve(m_vertices.size() + 1);
        for (const Vertex vertex : m_vertices)
            points.push_back(world(vertex.point));
        if (m_closed && points.size() > 1)
            points.push_back(points.front());
        if (!points.empty())
            geometry.polyline(static_cast<Adesk::UInt32>(points.size()), points.data(), &m_normal);
        return true;
    }
    for (unsigned int i = 0; i < segments; ++i) {
        const Vertex from = m_vertices[i];
        // The modulo wraps the closing segment of a closed polyline back to vertex 0.
        const Vertex to = m_vertices[(i + 1) % m_vertices.size()];
        if (from.bulge == 0.0) {
            const AcGePoint3d points[2] = {world(from.point), world(to.point)};
            geometry.polyline(2, points, &m_normal);
            continue;
        }
        const SegmentArc arc = arcOf(from.point, to.point, from.bulge);
        // Direction from the centre to the segment's start, turned into world space by the same
        // matrix as the points.
        AcGeVector3d startVector(from.point.x - arc.center.x, from.point.y - arc.center.y, 0.0);
        startVector.transformBy(toWorld);
        // A positive sweep is drawn about the polyline's normal; a clockwise segment is drawn
        // about the reversed normal, with the sweep's size.
        const AcGeVector3d normal = arc.sweep > 0.0 ? m_normal : -m_normal;
        geometry.circularArc(world(arc.center), arc.radius, normal, startVector, std::fabs(arc.sweep));
    }
    return true;
}

void AcDbPolyline::list() const
{
    AcDbEntity::list();
    acutPrintf("\n  %s  elevation %.4f", m_closed ? "Closed" : "Open", m_elevation);
    for (const Vertex vertex : m_vertices)
        acutPrintf("\n  at point X=%.4f  Y=%.4f  bulge %.4f", vertex.point.x, vertex.point.y, vertex.bulge);
}

Acad::ErrorStatus AcDbPolyline::getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                               const AcGePoint3d&, const AcGePoint3d&,
                                               const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                               AcDbIntArray&) const
{
    assertReadEnabled();
    // Endpoint snaps offer every vertex and midpoint snaps one point per segment; any other mode
    // adds nothing and still returns eOk.
    if (osnapMode == AcDb::kOsModeEnd) {
        for (const Vertex vertex : m_vertices)
            snapPoints.append(worldPoint(vertex.point));
    } else if (osnapMode == AcDb::kOsModeMid) {
        for (unsigned int i = 0; i < numSegments(); ++i) {
            const Vertex from = m_vertices[i];
            const Vertex to = m_vertices[(i + 1) % m_vertices.size()];
            AcGePoint2d middle((from.point.x + to.point.x) / 2.0, (from.point.y + to.point.y) / 2.0);
            if (from.bulge != 0.0) {
                // The sagitta rises from the chord's middle to the arc's middle.
                const AcGeVector2d chord = to.point - from.point;
                // Example: (0,0) to (2,0) with bulge 1 gives sagitta 1 along the unit right normal
                // (0,-1), so the snap is (1,-1), the half circle's middle. This matches arcOf,
                // which puts a counter-clockwise arc's middle right of the chord.
                const double sagitta = from.bulge * chord.length() / 2.0;
                middle = middle + AcGeVector2d(chord.y, -chord.x) * (sagitta / chord.length());
            }
            snapPoints.append(worldPoint(middle));
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                              AcDbIntArray&) const
{
    // Grips and stretch points are the same, one per vertex in vertex order, so the indices given
    // to the move methods are vertex indices.
    return getStretchPoints(gripPoints);
}

Acad::ErrorStatus AcDbPolyline::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    return moveVertices(indices, offset);
}

Acad::ErrorStatus AcDbPolyline::getStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    assertReadEnabled();
    for (const Vertex vertex : m_vertices)
        stretchPoints.append(worldPoint(vertex.point));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    return moveVertices(indices, offset);
}

Acad::ErrorStatus AcDbPolyline::moveVertices(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // Every index is checked before any vertex moves, so one bad index leaves the polyline
    // unchanged.
    for (const int index : indices)
        if (index < 0 || static_cast<std::size_t>(index) >= m_vertices.size())
            return Acad::eInvalidIndex;
    assertWriteEnabled();
    for (const int index : indices) {
        const auto at = static_cast<std::size_t>(index);
        // The moved world point is projected back into the plane, so the part of the offset along
        // the normal is lost; an index listed twice moves that vertex twice.
        m_vertices.setPoint(at, planePoint(worldPoint(m_vertices.point(at)) + offset));
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& xform)
{
    bool straight = true;
    for (const Vertex vertex : m_vertices)
        straight = straight && vertex.bulge == 0.0;
    // Bulged polylines refuse any matrix that is not uniformly scaled and orthogonal; straight
    // ones take any matrix.
    if (!straight && !xform.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    AcGeVector3d normal = m_normal;
    // The transformed normal must keep a length; a matrix that flattens it fails before anything
    // changes.
    if (normal.transformBy(xform).isZeroLength())
        return Acad::eDegenerateGeometry;
    assertWriteEnabled();
    std::vector<AcGePoint3d> points;
    // World points are taken while m_normal is still the old one, since worldPoint depends on it.
    for (const Vertex vertex : m_vertices)
        points.push_back(xform * worldPoint(vertex.point));
    m_normal = normal.normal();
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(m_normal);
    const bool mirrored = cadhost::isMirroring(xform);
    const double widthScale = xform.scale();
    if (!points.empty())
        m_elevation = (toPlane * points.front()).z;
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        Vertex vertex = m_vertices[i];
        vertex.point = (toPlane * points[i]).convert2d();
        // When cadhost::isMirroring reports a mirror, each bulge changes sign.
        if (mirrored)
            vertex.bulge = -vertex.bulge;
        // Example: under a scale of 2, a width of 0.5 becomes 1.0.
        vertex.startWidth *= widthScale;
        vertex.endWidth *= widthScale;
        m_vertices.set(i, vertex);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::explode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    for (unsigned int i = 0; i < numSegments(); ++i) {
        const Vertex from = m_vertices[i];
        const Vertex to = m_vertices[(i + 1) % m_vertices.size()];
        // Each piece is owned here until it is released into entitySet.
        std::unique_ptr<AcDbEntity> piece;
        if (from.bulge == 0.0) {
            auto line = std::make_unique<AcDbLine>(worldPoint(from.point), worldPoint(to.point));
            line->setNormal(m_normal);
            piece = std::move(line);
        } else {
            // Arcs run counter-clockwise: a clockwise segment is the arc back from its end.
            const SegmentArc arc = arcOf(from.point, to.point, from.bulge);
            // Example: a clockwise segment from A to B becomes an AcDbArc from B to A, with both
            // angles measured about the centre in plane coordinates.
            const AcGePoint2d& start = arc.sweep > 0.0 ? from.point : to.point;
            const AcGePoint2d& end = arc.sweep > 0.0 ? to.point : from.point;
            piece = std::make_unique<AcDbArc>(
                worldPoint(arc.center), m_normal, arc.radius,
                std::atan2(start.y - arc.center.y, start.x - arc.center.x),
                std::atan2(end.y - arc.center.y, end.x - arc.center.x));
        }
        // The piece takes the polyline's entity properties, such as layer and colour.
        piece->setPropertiesFrom(this);
        entitySet.append(piece.release());
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::dwgInFields(AcDbDwgFiler* filer)
{
    // A failing base read returns the filer's status without touching this entity's fields.
    if (AcDbEntity::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    filer->readBool(&m_closed);
    filer->readDouble(&m_elevation);
    cadhost::readNormal(filer, m_normal);
    m_vertices.clear();
    // The reservation is capped at kReservedVertices; the loop below still reads count vertices
    // unless the filer fails first.
    m_vertices.reserve(std::min<Adesk::UInt32>(count, kReservedVertices));
    // Reading stops at the first filer error and keeps the vertices read so far.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        Vertex vertex;
        filer->readPoint2d(&vertex.point);
        filer->readDouble(&vertex.bulge);
        filer->readDouble(&vertex.startWidth);
        filer->readDouble(&vertex.endWidth);
        m_vertices.push_back(vertex);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbPolyline::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbEntity::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    // Fields go out in the order dwgInFields reads them: count, closed, elevation and normal, then
    // per vertex the point, bulge, start width and end width.
    filer->writeUInt32(static_cast<Adesk::UInt32>(m_vertices.size()));
    filer->writeBool(m_closed);
    filer->writeDouble(m_elevation);
    filer->writeVector3d(m_normal);
    for (const Vertex vertex : m_vertices) {
        filer->writePoint2d(vertex.point);
        filer->writeDouble(vertex.bulge);
        filer->writeDouble(vertex.startWidth);
        filer->writeDouble(vertex.endWidth);
    }
    return filer->filerStatus();
}

namespace {

constexpr int kClosedFlag = 1;
constexpr int kConstantWidth = 43;
// dxfOutFields passes this to SubclassWriter; its marker names the subclass that dxfInFields
// reads.
const cadhost::SubclassLayout kPolylineLayout{"AcDbPolyline", {90, 70, 38, 10, 40, 41, 42, 210}, 10, {40, 41, 42}};

} // namespace

Acad::ErrorStatus AcDbPolyline::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    m_vertices.clear();
    double constantWidth = 0.0;
    // The flags the host does not model and the constant width (which sets
    // the widths of the vertices after it) stay as read.
    const Acad::ErrorStatus status =
        cadhost::readSubclassGroups(*this, filer, kPolylineLayout.marker, [&](const AcDbDxfItem& item) {
            // Returns true for a group the entity takes up and false for one kept as read.
            switch (item.code) {
            case 90:
                m_vertices.reserve(
                    static_cast<std::size_t>(std::clamp<Adesk::Int64>(item.integer, 0, kReservedVertices)));
                break;
            case 70:
                m_closed = (item.integer & kClosedFlag) != 0;
                // The closed bit is always taken, and the group is kept as read only if it holds
                // other bits. Example: 70 = 129 sets closed and keeps the group; 70 = 1 is taken
                // whole.
                return (item.integer & ~kClosedFlag) == 0;
            case kConstantWidth:
                // Applies only to vertices read after it.
                constantWidth = item.real;
                return false;
            case 38:
                m_elevation = item.real;
                break;
            case 10:
                // Each 10 group starts a vertex with zero bulge and the current constant width at
                // both ends. Example: 43 0.5, then 10, then 40 0.2 gives start width 0.2 and end
                // width 0.5.
                m_vertices.push_back(Vertex{item.point.convert2d(), 0.0, constantWidth, constantWidth});
                break;
            case 40:
            case 41:
            case 42:
                // 40, 41 and 42 change the last vertex read; before any 10 group they are taken
                // and dropped.
                if (!m_vertices.empty()) {
                    Vertex last = m_vertices[m_vertices.size() - 1];
                    (item.code == 40 ? last.startWidth : item.code == 41 ? last.endWidth : last.bulge) = item.real;
                    m_vertices.set(m_vertices.size() - 1, last);
                }
                break;
            case 210:
                cadhost::takeNormal(m_normal, cadhost::asVector(item));
                break;
            default:
                return false;
            }
            return true;
        });
    return status;
}

Acad::ErrorStatus AcDbPolyline::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbEntity::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    cadhost::SubclassWriter out(*this, filer, kPolylineLayout);
    // These are the groups kept from the last DXF read, or null when none was kept; a 70 holding
    // only the closed bit was not kept.
    const AcDbDxfItem* readFlags = out.readGroup(70);
    const AcDbDxfItem* readWidth = out.readGroup(kConstantWidth);
    const double constantWidth = readWidth != nullptr ? readWidth->real : 0.0;
    out->writeInt32(90, static_cast<Adesk::Int32>(m_vertices.size()));
    // Kept flag bits, minus their closed bit, are joined with the current closed state. Example:
    // kept 129 on a polyline now open writes 128.
    out->writeInt16(70, static_cast<Adesk::Int16>((readFlags != nullptr ? readFlags->integer & ~kClosedFlag : 0) |
                                                  (m_closed ? kClosedFlag : 0)));
    if (m_elevation != 0.0)
        out->writeDouble(38, m_elevation);
    // Widths where they are not the constant width.
    for (const Vertex vertex : m_vertices) {
        out->writePoint2d(10, vertex.point);
        // A vertex matching the constant width at both ends writes no widths; otherwise both
        // widths are written.
        if (vertex.startWidth != constantWidth || vertex.endWidth != constantWidth) {
            out->writeDouble(40, vertex.startWidth);
            out->writeDouble(41, vertex.endWidth);
        }
        if (vertex.bulge != 0.0)
            out->writeDouble(42, vertex.bulge);
    }
    // The normal is always written, while the elevation is left out when it is zero.
    out->writeVector3d(210, m_normal);
    return out.finish();
}
