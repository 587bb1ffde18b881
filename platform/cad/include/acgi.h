// World drawing: entities draw themselves through these primitives, and the
// geometry recorder keeps what they drew.
#pragma once

#include "acadstrc.h"
#include "dbid.h"
#include "gemath.h"

#include <string>
#include <vector>

class AcDbEntity;

enum AcGiRegenType { kAcGiStandardDisplay = 2, kAcGiHideOrShadeCommand = 3, kAcGiForExplode = 5 };

class CADHOST_API AcGiSubEntityTraits {
public:
    virtual ~AcGiSubEntityTraits();
    virtual void setColor(Adesk::UInt16 colorIndex) = 0;
    virtual Adesk::UInt16 color() const = 0;
};

// The primitives; each answers true when the drawing was cut short.
class CADHOST_API AcGiWorldGeometry {
public:
    virtual ~AcGiWorldGeometry();
    virtual Adesk::Boolean circle(const AcGePoint3d& center, double radius,
                                  const AcGeVector3d& normal) const = 0;
    // From center + startVector (scaled to the radius) counter-clockwise about
    // the normal through sweepAngle radians.
    virtual Adesk::Boolean circularArc(const AcGePoint3d& center, double radius,
                                       const AcGeVector3d& normal, const AcGeVector3d& startVector,
                                       double sweepAngle) const = 0;
    virtual Adesk::Boolean polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                    const AcGeVector3d* normal = nullptr) const = 0;
    // A line of text starting at position, its base line along direction in the
    // plane of normal; height of the capitals, width factor, oblique angle.
    virtual Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                const AcGeVector3d& direction, double height, double width,
                                double oblique, const char* message) const = 0;
};

class CADHOST_API AcGiWorldDraw {
public:
    virtual ~AcGiWorldDraw();
    virtual AcGiWorldGeometry& geometry() const = 0;
    virtual AcGiSubEntityTraits& subEntityTraits() const = 0;
    virtual AcGiRegenType regenType() const { return kAcGiStandardDisplay; }
    virtual Adesk::Boolean regenAbort() const { return false; }
    virtual Adesk::Boolean isDragging() const { return false; }
};

// Draws the entity as the host does: the colour trait set to the entity's
// colour (a by-layer or by-block colour as 7), then its worldDraw, whose result
// it returns. The entity must be open for read.
CADHOST_API Adesk::Boolean acgiDrawEntity(AcDbEntity* entity, AcGiWorldDraw& mode);
// Draws each entity of the block table record that is not erased, opened for
// read while it draws; fails only when the record cannot be opened.
CADHOST_API Acad::ErrorStatus acgiDrawEntities(const AcDbObjectId& blockId, AcGiWorldDraw& mode);

// One primitive as drawn, with the colour index current at the time.
struct CADHOST_API AcGiPrimitive {
    enum class Kind { kCircle, kArc, kPolyline, kText };
    Kind kind = Kind::kCircle;
    Adesk::UInt16 color = 0;
    AcGePoint3d position;  // centre of circle and arc, start of text
    double radius = 0.0;
    AcGeVector3d normal;
    AcGeVector3d startVector;  // arcs
    double sweepAngle = 0.0;   // arcs
    std::vector<AcGePoint3d> points;  // polylines
    AcGeVector3d direction;  // texts
    double height = 0.0;
    double widthFactor = 0.0;
    double oblique = 0.0;
    std::string text;
};

// A world drawing that records every primitive instead of showing it.
class CADHOST_API AcGiGeometryRecorder : public AcGiWorldDraw {
public:
    AcGiGeometryRecorder();
    ~AcGiGeometryRecorder() override;

    // acgiDrawEntity into the recorder.
    Adesk::Boolean draw(AcDbEntity* entity);
    const std::vector<AcGiPrimitive>& primitives() const { return m_primitives; }
    void clear() { m_primitives.clear(); }

    AcGiWorldGeometry& geometry() const override;
    AcGiSubEntityTraits& subEntityTraits() const override;

private:
    class Geometry;
    class Traits;
    std::vector<AcGiPrimitive> m_primitives;
    Adesk::UInt16 m_color = 7;
    Geometry* m_geometry;
    Traits* m_traits;
};
