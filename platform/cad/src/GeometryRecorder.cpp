/*
 * Records what an entity draws as a list of primitives instead of rendering it. The recorder owns
 * a Geometry, which turns each circle, arc, polyline or text call into one AcGiPrimitive, and a
 * Traits, which keeps the current colour. Both hold references to the recorder's colour and
 * primitive list, so a colour set through subEntityTraits() stamps every primitive added after it.
 * acgiDrawEntity sets that colour from the entity before calling its worldDraw, and
 * acgiDrawEntities does this for each entity of a block table record.
 */
#include "acgi.h"
#include "dbmain.h"
#include "dbsymtb.h"

#include <memory>

AcGiSubEntityTraits::~AcGiSubEntityTraits() = default;
AcGiWorldGeometry::~AcGiWorldGeometry() = default;
AcGiWorldDraw::~AcGiWorldDraw() = default;

class AcGiGeometryRecorder::Traits : public AcGiSubEntityTraits {
public:
    // Holds a reference rather than a copy, so setColor writes straight into the recorder's colour
    // that Geometry::add reads.
    explicit Traits(Adesk::UInt16& color) : m_color(color) {}
    void setColor(Adesk::UInt16 colorIndex) override { m_color = colorIndex; }
    Adesk::UInt16 color() const override { return m_color; }

private:
    Adesk::UInt16& m_color;
};

class AcGiGeometryRecorder::Geometry : public AcGiWorldGeometry {
public:
    // Both references point into the owning recorder, so a Geometry must not outlive it.
    Geometry(std::vector<AcGiPrimitive>& primitives, const Adesk::UInt16& color)
        : m_primitives(primitives), m_color(color)
    {
    }

    Adesk::Boolean circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override
    {
        AcGiPrimitive& primitive = add(AcGiPrimitive::Kind::kCircle);
        primitive.position = center;
        primitive.radius = radius;
        primitive.normal = normal;
        return false;
    }

    Adesk::Boolean circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                               const AcGeVector3d& startVector, double sweepAngle) const override
    {
        AcGiPrimitive& primitive = add(AcGiPrimitive::Kind::kArc);
        primitive.position = center;
        primitive.radius = radius;
        primitive.normal = normal;
        primitive.startVector = startVector;
        primitive.sweepAngle = sweepAngle;
        return false;
    }

    Adesk::Boolean polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                            const AcGeVector3d* normal) const override
    {
        AcGiPrimitive& primitive = add(AcGiPrimitive::Kind::kPolyline);
        // Copies nbPoints vertices starting at vertexList; when no normal is passed, the polyline
        // is recorded with the Z axis.
        primitive.points.assign(vertexList, vertexList + nbPoints);
        primitive.normal = normal != nullptr ? *normal : AcGeVector3d::kZAxis;
        return false;
    }

    Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                        const AcGeVector3d& direction, double height, double width, double oblique,
                        const char* message) const override
    {
        AcGiPrimitive& primitive = add(AcGiPrimitive::Kind::kText);
        primitive.position = position;
        primitive.normal = normal;
        primitive.direction = direction;
        primitive.height = height;
        primitive.widthFactor = width;
        primitive.oblique = oblique;
        // A null message is recorded as empty text.
        primitive.text = message != nullptr ? message : "";
        return false;
    }

private:
    // The returned reference is only good until the next add, because emplace_back may reallocate
    // the vector; each caller fills its fields before returning.
    AcGiPrimitive& add(AcGiPrimitive::Kind kind) const
    {
        AcGiPrimitive& primitive = m_primitives.emplace_back();
        primitive.kind = kind;
        primitive.color = m_color;
        return primitive;
    }

    std::vector<AcGiPrimitive>& m_primitives;
    const Adesk::UInt16& m_color;
};

AcGiGeometryRecorder::AcGiGeometryRecorder()
    : m_geometry(new Geometry(m_primitives, m_color)), m_traits(new Traits(m_color))
{
}

// Deletes the two helpers the constructor made with new.
AcGiGeometryRecorder::~AcGiGeometryRecorder()
{
    delete m_geometry;
    delete m_traits;
}

Adesk::Boolean acgiDrawEntity(AcDbEntity* entity, AcGiWorldDraw& mode)
{
    // ByLayer and ByBlock are not looked up in the layer or block: either one is recorded as
    // colour index 7, and any other index is kept as it is.
    const Adesk::UInt16 color = entity->colorIndex();
    mode.subEntityTraits().setColor(color == AcDb::kColorByLayer || color == AcDb::kColorByBlock ? 7 : color);
    return entity->worldDraw(&mode);
}

Acad::ErrorStatus acgiDrawEntities(const AcDbObjectId& blockId, AcGiWorldDraw& mode)
{
    AcDbBlockTableRecord* record = nullptr;
    // If the record cannot be opened for read, its status is returned and nothing is drawn.
    if (const Acad::ErrorStatus status = acdbOpenObject(record, blockId, AcDb::kForRead); status != Acad::eOk)
        return status;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    record->newIterator(iterator);
    // The record is closed as soon as its iterator exists; the unique_ptr deletes the iterator on
    // every path out of the loop.
    record->close();
    std::unique_ptr<AcDbBlockTableRecordIterator> entities(iterator);
    for (; !entities->done(); entities->step()) {
        AcDbEntity* entity = nullptr;
        // An entity that fails to open is skipped, and the drawing results are not checked, so the
        // function returns eOk even if some entities were not drawn.
        if (entities->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        acgiDrawEntity(entity, mode);
        entity->close();
    }
    return Acad::eOk;
}

// The recorder passes itself as the draw context, so the entity's colour goes through
// subEntityTraits() into m_color.
Adesk::Boolean AcGiGeometryRecorder::draw(AcDbEntity* entity) { return acgiDrawEntity(entity, *this); }

AcGiWorldGeometry& AcGiGeometryRecorder::geometry() const { return *m_geometry; }

AcGiSubEntityTraits& AcGiGeometryRecorder::subEntityTraits() const { return *m_traits; }
