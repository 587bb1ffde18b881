/*
 * Implements the line and arc entities. Each accessor checks that the object is open for read or
 * write before it touches a field. worldDraw sends the shape to an AcGi geometry, and list prints
 * the shape to the command line. Grip edits and transforms change the stored points, normal and
 * angles. DWG and DXF filing first call the AcDbEntity base. The arc keeps its centre, normal and
 * radius in the same form as a circle through CircleGeometry. The arc's angles are kept in radians
 * but filed to DXF in degrees.
 */
#include "acgi.h"
#include "acutads.h"
#include "dbents.h"

#include "CircleGeometry.h"
#include "DxfGroups.h"
#include "HostClasses.h"
#include "Normals.h"

#include <cmath>
#include <numbers>

namespace {
// Each layout gives the subclass marker and the group codes its class writes itself; each DXF
// reader's callback accepts the same codes.
const cadhost::SubclassLayout kLineLayout{"AcDbLine", {AcDb::kDxfXCoord, AcDb::kDxfXCoord + 1, AcDb::kDxfNormalX}};
const cadhost::SubclassLayout kArcLayout{"AcDbArc", {AcDb::kDxfAngle, AcDb::kDxfAngle + 1}};
} // namespace

CADHOST_DEFINE_MEMBERS(AcDbLine)

AcDbLine::AcDbLine() = default;

AcDbLine::AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {}

AcGePoint3d AcDbLine::startPoint() const
{
    assertReadEnabled();
    return m_start;
}

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point)
{
    assertWriteEnabled();
    m_start = point;
    return Acad::eOk;
}

AcGePoint3d AcDbLine::endPoint() const
{
    assertReadEnabled();
    return m_end;
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point)
{
    assertWriteEnabled();
    m_end = point;
    return Acad::eOk;
}

AcGeVector3d AcDbLine::normal() const
{
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& normal)
{
    // The zero-vector check comes before the write check, so a zero normal gives eInvalidInput
    // even on an object not open for write; any other normal is stored at unit length.
    if (normal.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Acad::eOk;
}

Adesk::Boolean AcDbLine::worldDraw(AcGiWorldDraw* mode)
{
    assertReadEnabled();
    const AcGePoint3d points[2] = {m_start, m_end};
    // The line is drawn as a two-point polyline that carries its normal.
    mode->geometry().polyline(2, points, &m_normal);
    return true;
}

void AcDbLine::list() const
{
    AcDbEntity::list();
    acutPrintf("\n  from point, X=%.4f  Y=%.4f  Z=%.4f\n  to point,   X=%.4f  Y=%.4f  Z=%.4f",
               m_start.x, m_start.y, m_start.z, m_end.x, m_end.y, m_end.z);
}

Acad::ErrorStatus AcDbLine::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&, AcDbIntArray&) const
{
    assertReadEnabled();
    // Grip 0 is the start point and grip 1 is the end point; moveGripPointsAt uses the same
    // indices.
    gripPoints.append(m_start).append(m_end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    // Every index is checked before anything changes, so one bad index leaves both points as they
    // were; an index listed twice still moves its point only once.
    for (const int index : indices)
        if (index < 0 || index > 1)
            return Acad::eInvalidIndex;
    assertWriteEnabled();
    if (indices.contains(0))
        m_start = m_start + offset;
    if (indices.contains(1))
        m_end = m_end + offset;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    m_start.transformBy(xform);
    m_end.transformBy(xform);
    // The normal is turned on a copy: if the transform collapses it to zero length, the line keeps
    // its old normal.
    AcGeVector3d turned = m_normal;
    if (!turned.transformBy(xform).isZeroLength())
        m_normal = turned.normal();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::dwgInFields(AcDbDwgFiler* filer)
{
    if (AcDbEntity::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->readPoint3d(&m_start);
    filer->readPoint3d(&m_end);
    // A zero normal read from the stream leaves the current normal in place.
    cadhost::readNormal(filer, m_normal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbEntity::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    filer->writePoint3d(m_start);
    filer->writePoint3d(m_end);
    filer->writeVector3d(m_normal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    // The callback returns true for the groups it took, which are the same three codes kLineLayout
    // lists; each coordinate group carries a whole point.
    return cadhost::readSubclassGroups(*this, filer, kLineLayout.marker, [&](const AcDbDxfItem& item) {
        if (item.code == AcDb::kDxfXCoord)
            m_start = item.point;
        else if (item.code == AcDb::kDxfXCoord + 1)
            m_end = item.point;
        else if (item.code == AcDb::kDxfNormalX)
            cadhost::takeNormal(m_normal, cadhost::asVector(item));
        return item.code == AcDb::kDxfXCoord || item.code == AcDb::kDxfXCoord + 1 || item.code == AcDb::kDxfNormalX;
    });
}

Acad::ErrorStatus AcDbLine::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbEntity::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    // The writer writes the subclass from kLineLayout; finish gives the status the method returns.
    cadhost::SubclassWriter out(*this, filer, kLineLayout);
    out->writePoint3d(AcDb::kDxfXCoord, m_start);
    out->writePoint3d(AcDb::kDxfXCoord + 1, m_end);
    out->writeVector3d(AcDb::kDxfNormalX, m_normal);
    return out.finish();
}

CADHOST_DEFINE_MEMBERS(AcDbArc)

AcDbArc::AcDbArc() = default;

AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                 double startAngle, double endAngle)
    : m_center(center), m_normal(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal()),
      m_radius(radius), m_startAngle(startAngle), m_endAngle(endAngle)
{
}

cadhost::CircleGeometry AcDbArc::geometry() const { return {m_center, m_normal, m_radius}; }

// Stores the three values without checking them; the checks are in setRadius and setNormal.
void AcDbArc::setGeometry(const cadhost::CircleGeometry& geometry)
{
    m_center = geometry.center;
    m_normal = geometry.normal;
    m_radius = geometry.radius;
}

AcGePoint3d AcDbArc::center() const
{
    assertReadEnabled();
    return m_center;
}

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& center)
{
    assertWriteEnabled();
    m_center = center;
    return Acad::eOk;
}

double AcDbArc::radius() const
{
    assertReadEnabled();
    return m_radius;
}

Acad::ErrorStatus AcDbArc::setRadius(double radius)
{
    // Written as !(radius > 0.0) so that NaN is rejected along with zero and negative radii.
    if (!(radius > 0.0))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_radius = radius;
    return Acad::eOk;
}

AcGeVector3d AcDbArc::normal() const
{
    assertReadEnabled();
    return m_normal;
}

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& normal)
{
    if (normal.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal.normal();
    return Acad::eOk;
}

double AcDbArc::startAngle() const
{
    assertReadEnabled();
    return m_startAngle;
}

// The angle is stored as given, in radians, and is not reduced to one turn.
Acad::ErrorStatus AcDbArc::setStartAngle(double angle)
{
    assertWriteEnabled();
    m_startAngle = angle;
    return Acad::eOk;
}

double AcDbArc::endAngle() const
{
    assertReadEnabled();
    return m_endAngle;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double angle)
{
    assertWriteEnabled();
    m_endAngle = angle;
    return Acad::eOk;
}

Adesk::Boolean AcDbArc::worldDraw(AcGiWorldDraw* mode)
{
    assertReadEnabled();
    // fmod keeps the sign of the difference, so a non-positive sweep has one turn added. Start
    // 350° and end 10° give -340°, which becomes 20°. Equal angles give a full 360°.
    double sweep = std::fmod(m_endAngle - m_startAngle, 2.0 * std::numbers::pi);
    if (sweep <= 0.0)
        sweep += 2.0 * std::numbers::pi;
    const cadhost::CircleGeometry circle = geometry();
    // The start vector runs from the centre to the point at the start angle on the arc's own
    // circle.
    mode->geometry().circularArc(m_center, m_radius, m_normal, circle.pointAt(m_startAngle) - m_center,
                                 sweep);
    return true;
}

void AcDbArc::list() const
{
    AcDbEntity::list();
    acutPrintf("\n  center point, X=%.4f  Y=%.4f  Z=%.4f\n  radius %.4f\n  start angle %.4f\n  end angle %.4f",
               m_center.x, m_center.y, m_center.z, m_radius, m_startAngle, m_endAngle);
}

Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    // The end points are taken before the circle is transformed; if the circle transform fails,
    // nothing has been stored yet and the arc is unchanged.
    cadhost::CircleGeometry circle = geometry();
    AcGePoint3d start = circle.pointAt(m_startAngle);
    AcGePoint3d end = circle.pointAt(m_endAngle);
    if (const Acad::ErrorStatus status = circle.transformBy(xform); status != Acad::eOk)
        return status;
    start.transformBy(xform);
    end.transformBy(xform);
    // A mirror turns the arc's sense about its transformed normal around.
    const bool mirrored = cadhost::isMirroring(xform);
    setGeometry(circle);
    // The angles are measured again on the transformed circle from the moved end points, so they
    // follow whatever turning or scaling the transform applied.
    m_startAngle = circle.angleOf(mirrored ? end : start);
    m_endAngle = circle.angleOf(mirrored ? start : end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::dwgInFields(AcDbDwgFiler* filer)
{
    if (AcDbEntity::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    cadhost::CircleGeometry circle;
    // The circle's part of the stream comes first, and the two angles follow it in radians.
    circle.dwgIn(filer);
    setGeometry(circle);
    filer->readDouble(&m_startAngle);
    filer->readDouble(&m_endAngle);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dwgOutFields(AcDbDwgFiler* filer) const
{
    if (AcDbEntity::dwgOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    geometry().dwgOut(filer);
    filer->writeDouble(m_startAngle);
    filer->writeDouble(m_endAngle);
    return filer->filerStatus();
}

namespace {
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
}

Acad::ErrorStatus AcDbArc::dxfInFields(AcDbDxfFiler* filer)
{
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    cadhost::CircleGeometry circle;
    // The circle's groups are read before the arc subclass; if that fails, the arc keeps its old
    // geometry.
    if (circle.dxfIn(*this, filer) != Acad::eOk)
        return filer->filerStatus();
    setGeometry(circle);
    return cadhost::readSubclassGroups(*this, filer, kArcLayout.marker, [&](const AcDbDxfItem& item) {
        // DXF holds degrees: 90 is read as π/2.
        if (item.code == AcDb::kDxfAngle)
            m_startAngle = item.real / kDegreesPerRadian;
        else if (item.code == AcDb::kDxfAngle + 1)
            m_endAngle = item.real / kDegreesPerRadian;
        return item.code == AcDb::kDxfAngle || item.code == AcDb::kDxfAngle + 1;
    });
}

Acad::ErrorStatus AcDbArc::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (AcDbEntity::dxfOutFields(filer) != Acad::eOk)
        return filer->filerStatus();
    // Writes the circle's groups before the arc subclass, the same order dxfInFields reads them
    // in; a start angle of π/2 is written as 90.
    geometry().dxfOut(*this, filer);
    cadhost::SubclassWriter out(*this, filer, kArcLayout);
    out->writeDouble(AcDb::kDxfAngle, m_startAngle * kDegreesPerRadian);
    out->writeDouble(AcDb::kDxfAngle + 1, m_endAngle * kDegreesPerRadian);
    return out.finish();
}
