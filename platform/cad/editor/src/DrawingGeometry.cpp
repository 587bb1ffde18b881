/*
 * Measures how far a point lies, in x and y only, from an entity's recorded drawing, and uses that
 * to find the entity nearest a point and the extents of a block. forEachDrawnEntity opens the
 * block, walks its entities, records each entity's drawing into primitives and hands the id and
 * primitives to a callback. nearestEntity and extentsOf both go through that walk. distanceTo
 * measures circles, arcs, polylines and texts; texts are treated as boxes.
 */
#include "cadhost/DrawingGeometry.h"

#include "acgisvg.h"
#include "dbsymtb.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace cadhost {

namespace {

// Projects the point onto the segment and clamps the parameter to [0,1], so points beyond an end
// measure to that end. A zero-length segment measures to a. Example: a=(0,0), b=(10,0), p=(15,3)
// gives t=150/100=1.5, clamped to 1, so the distance is hypot(5,3)≈5.83.
double segmentDistance(double px, double py, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0.0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The point's angle is measured from the start vector and brought into [0, 2π). Within the sweep,
// the distance is how far the point lies off the circle; outside it, the distance is to the nearer
// of the two arc ends.
double arcDistance(const AcGiPrimitive& arc, double px, double py)
{
    const double start = std::atan2(arc.startVector.y, arc.startVector.x);
    double angle = std::atan2(py - arc.position.y, px - arc.position.x) - start;
    const double turn = 2.0 * 3.14159265358979323846;
    // Applying fmod twice maps a negative difference into range: -π/2 becomes 3π/2.
    angle = std::fmod(std::fmod(angle, turn) + turn, turn);
    if (angle <= arc.sweepAngle)
        return std::abs(std::hypot(px - arc.position.x, py - arc.position.y) - arc.radius);
    const auto end = [&](double a) {
        return std::hypot(px - (arc.position.x + arc.radius * std::cos(a)), py - (arc.position.y + arc.radius * std::sin(a)));
    };
    return std::min(end(start), end(start + arc.sweepAngle));
}

// A text as the box its letters fill: about 0.8 of the height per letter.
double textDistance(const AcGiPrimitive& text, double px, double py)
{
    const double directionLength = std::hypot(text.direction.x, text.direction.y);
    // A zero direction falls back to the x axis.
    const double ux = directionLength > 0.0 ? text.direction.x / directionLength : 1.0;
    const double uy = directionLength > 0.0 ? text.direction.y / directionLength : 0.0;
    // A width factor of zero or less counts as 1. Example: height 2, factor 1 and 5 letters give a
    // box 8 long.
    const double length = 0.8 * text.height * (text.widthFactor > 0.0 ? text.widthFactor : 1.0)
                        * static_cast<double>(text.text.size());
    // The point in the text's own frame: along the baseline and across it, so a rotated text is
    // measured as its box.
    const double along = (px - text.position.x) * ux + (py - text.position.y) * uy;
    const double across = -(px - text.position.x) * uy + (py - text.position.y) * ux;
    // Zero inside [0,length] by [0,height], otherwise how far the point lies past the nearer edge.
    const double outsideAlong = std::max({0.0, -along, along - length});
    const double outsideAcross = std::max({0.0, -across, across - text.height});
    return std::hypot(outsideAlong, outsideAcross);
}

} // namespace

// The smallest distance over all primitives; infinity when there are none or when none of them has
// anything to measure.
double distanceTo(const std::vector<AcGiPrimitive>& primitives, const AcGePoint3d& point)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const AcGiPrimitive& primitive : primitives) {
        // Starting from the running minimum lets a primitive with nothing to measure (a polyline
        // with no points, an empty text) leave the result as it is, and seeds the polyline's
        // minimum over its segments.
        double distance = nearest;
        switch (primitive.kind) {
        case AcGiPrimitive::Kind::kCircle:
            distance = std::abs(std::hypot(point.x - primitive.position.x, point.y - primitive.position.y) - primitive.radius);
            break;
        case AcGiPrimitive::Kind::kArc: distance = arcDistance(primitive, point.x, point.y); break;
        case AcGiPrimitive::Kind::kPolyline:
            for (std::size_t i = 0; i + 1 < primitive.points.size(); ++i)
                distance = std::min(distance, segmentDistance(point.x, point.y, primitive.points[i], primitive.points[i + 1]));
            // A one-point polyline has no segment and is measured to its point.
            if (primitive.points.size() == 1)
                distance = std::hypot(point.x - primitive.points[0].x, point.y - primitive.points[0].y);
            break;
        case AcGiPrimitive::Kind::kText:
            if (!primitive.text.empty())
                distance = textDistance(primitive, point.x, point.y);
            break;
        }
        nearest = std::min(nearest, distance);
    }
    return nearest;
}

// Returns without calling draw when the block cannot be opened or gives no iterator. The block
// stays open only long enough to create the iterator. Entities that cannot be opened for read are
// skipped.
void forEachDrawnEntity(const AcDbObjectId& blockId,
                        const std::function<void(const AcDbObjectId& entity, const std::vector<AcGiPrimitive>&)>& draw)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecordIterator* entities = nullptr;
    const Acad::ErrorStatus status = block->newIterator(entities);
    block->close();
    if (status != Acad::eOk)
        return;
    // Deletes the iterator when the function returns.
    const std::unique_ptr<AcDbBlockTableRecordIterator> owned(entities);
    AcGiGeometryRecorder recorder;
    for (; !entities->done(); entities->step()) {
        AcDbEntity* entity = nullptr;
        if (entities->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        // The recorder is reused, so it is cleared to give each callback only that entity's
        // primitives.
        recorder.clear();
        recorder.draw(entity);
        // The id is read before closing, and the entity is closed before the callback runs.
        const AcDbObjectId id = entity->objectId();
        entity->close();
        draw(id, recorder.primitives());
    }
}

// The aperture is the starting bound, so only an entity within the aperture, boundary included,
// can win. Returns a null id when none does.
AcDbObjectId nearestEntity(const AcDbObjectId& blockId, const AcGePoint3d& point, double aperture)
{
    AcDbObjectId nearest;
    double nearestDistance = aperture;
    forEachDrawnEntity(blockId, [&](const AcDbObjectId& entity, const std::vector<AcGiPrimitive>& drawn) {
        const double distance = distanceTo(drawn, point);
        // The later of two equally near entities lies on top: it wins.
        if (distance <= nearestDistance) {
            nearestDistance = distance;
            nearest = entity;
        }
    });
    return nearest;
}

// Returns false and leaves low and high untouched when no entity has extents; makeLayoutViewports
// depends on this to keep its defaults.
bool extentsOf(const AcDbObjectId& blockId, AcGePoint3d& low, AcGePoint3d& high)
{
    bool any = false;
    forEachDrawnEntity(blockId, [&](const AcDbObjectId&, const std::vector<AcGiPrimitive>& drawn) {
        AcGePoint3d entityLow;
        AcGePoint3d entityHigh;
        if (!acgiExtents(drawn, entityLow, entityHigh))
            return;
        // The first entity with extents gives the box as it is; later ones widen it in x and y,
        // and z becomes 0.
        low = any ? AcGePoint3d(std::min(low.x, entityLow.x), std::min(low.y, entityLow.y), 0.0) : entityLow;
        high = any ? AcGePoint3d(std::max(high.x, entityHigh.x), std::max(high.y, entityHigh.y), 0.0) : entityHigh;
        any = true;
    });
    return any;
}

} // namespace cadhost
