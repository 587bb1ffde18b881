/*
 * Implements the circle entity, which keeps a center, a unit normal and a radius. Every accessor
 * asserts read or write access before touching the fields. Point, transform and filing work is
 * delegated to cadhost::CircleGeometry: geometry() takes a copy of the three fields and
 * setGeometry() writes a copy back. Grip indices are 0 for the center and 1 to 4 for the quadrant
 * points, in the order getGripPoints appends them.
 */
#include "acgi.h"
#include "acutads.h"
#include "dbents.h"

#include "CircleGeometry.h"
#include "HostClasses.h"

#include <cmath>
#include <numbers>

CADHOST_DEFINE_MEMBERS(AcDbCircle)

cadhost::CircleGeometry AcDbCircle::geometry() const { return {m_center, m_normal, m_radius}; }

void AcDbCircle::setGeometry(const cadhost::CircleGeometry& geometry)
{
    m_center = geometry.center;
    m_normal = geometry.normal;
    m_radius = geometry.radius;
}

AcDbCircle::AcDbCircle() = default;

// A zero-length normal falls back to the Z axis; any other normal is stored as a unit vector. The
// radius is not checked here, unlike in setRadius.
AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : m_center(center), m_normal(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal()),
      m_radius(radius)
{
}

AcGePoint3d AcDbCircle::center() const
{
    assertReadEnabled();
    return m_center;
}

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& center)
{
    assertWriteEnabled();
    m_center = center;
    return Acad::eOk;
}

double AcDbCircle::radius() const
{
    assertReadEnabled();
    return m_radius;
}

Acad::ErrorStatus AcDbCircle::setRadius(double radius)
{
    // The negated comparison also rejects NaN, not only zero and negative radii. This happens
    // before the write assertion, so a rejected call changes nothing.
    if (!(radius > 0.0))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = radius;
    return Acad::eOk;
}

AcGeVector3d AcDbCircle::normal() const
{
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& normal)
{
    // A zero-length normal is refused; any other is stored normalized, so m_normal stays a unit
    // vector.
    if (normal.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Acad::eOk;
}

Adesk::Boolean AcDbCircle::worldDraw(AcGiWorldDraw* mode)
{
    assertReadEnabled();
    mode->geometry().circle(m_center, m_radius, m_normal);
    return true;
}

void AcDbCircle::list() const
{
    AcDbEntity::list();
    acutPrintf("\n  center point, X=%.4f  Y=%.4f  Z=%.4f\n  radius %.4f", m_center.x, m_center.y,
               m_center.z, m_radius);
}

Acad::ErrorStatus AcDbCircle::getOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                             const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                             const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray&) const
{
    assertReadEnabled();
    const cadhost::CircleGeometry circle = geometry();
    switch (osnapMode) {
    case AcDb::kOsModeCen:
        snapPoints.append(m_center);
        break;
    // The four snap points are pointAt at 0, π/2, π and 3π/2, the same points getGripPoints offers
    // as grips 1 to 4.
    case AcDb::kOsModeQuad:
        for (int quarter = 0; quarter < 4; ++quarter)
            snapPoints.append(circle.pointAt(quarter * std::numbers::pi / 2.0));
        break;
    case AcDb::kOsModeNear:
        snapPoints.append(circle.pointAt(circle.angleOf(pickPoint)));
        break;
    // Other snap modes add no points but still return eOk.
    default:
        break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                            AcDbIntArray&) const
{
    assertReadEnabled();
    const cadhost::CircleGeometry circle = geometry();
    // The center must come first: moveGripPointsAt treats index 0 as the center and index k as the
    // point at angle (k-1)·π/2.
    gripPoints.append(m_center);
    for (int quarter = 0; quarter < 4; ++quarter)
        gripPoints.append(circle.pointAt(quarter * std::numbers::pi / 2.0));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // Every index is checked before anything changes, so one bad index leaves the circle
    // untouched.
    for (const int index : indices)
        if (index < 0 || index > 4)
            return Acad::eInvalidIndex;
    if (indices.isEmpty())
        return Acad::eOk;
    assertWriteEnabled();
    // When the center is among the chosen grips, the whole circle moves and any quadrant grips are
    // ignored.
    if (indices.contains(0)) {
        m_center = m_center + offset;
        return Acad::eOk;
    }
    const cadhost::CircleGeometry circle = geometry();
    // Only the first index is used. For example, index 3 takes the point at angle π and adds the
    // offset.
    const AcGePoint3d moved = circle.pointAt((indices[0] - 1) * std::numbers::pi / 2.0) + offset;
    AcGeVector3d inPlane = moved - m_center;
    // The component along the normal is removed, so the radius is the in-plane distance. With
    // normal Z, a moved point at (3,0,4) relative to the center gives a radius of 3.
    inPlane = inPlane - m_normal * inPlane.dotProduct(m_normal);
    // A grip dragged onto the circle's axis would give a zero radius, so the radius is left as it
    // was.
    if (inPlane.isZeroLength())
        return Acad::eDegenerateGeometry;
    m_radius = inPlane.length();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    assertReadEnabled();
    stretchPoints.append(m_center);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    for (const int index : indices)
        if (index != 0)
            return Acad::eInvalidIndex;
    // Write access is asserted even for an empty index list, which changes nothing.
    assertWriteEnabled();
    if (!indices.isEmpty())
        m_center = m_center + offset;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    cadhost::CircleGeometry circle = geometry();
    const Acad::ErrorStatus status = circle.transformBy(xform);
    // The new geometry is stored only when the transform succeeds, so a failed transform leaves
    // the circle unchanged.
    if (status == Acad::eOk)
        setGeometry(circle);
    return status;
}

Acad::ErrorStatus AcDbCircle::explode(AcDbVoidPtrArray&) const
{
    assertReadEnabled();
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* filer)
{
    // When the base class fails, the filer's status is returned rather than the base class's own
    // code.
    if (AcDbEntity::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    cadhost::CircleGeometry circle;
    circle.dwgIn(filer);
    setGeometry(circle);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbEntity::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    geometry().dwgOut(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbCircle::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    cadhost::CircleGeometry circle;
    const Acad::ErrorStatus status = circle.dxfIn(*this, filer);
    setGeometry(circle);
    return status;
}

Acad::ErrorStatus AcDbCircle::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbEntity::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    geometry().dxfOut(*this, filer);
    return filer->filerStatus();
}
