/*
 * Keeps a circle's world centre, normal and radius, and maps between world points and angles in
 * the plane of that normal with the planeToWorld and worldToPlane matrices. Transformation takes
 * only uniformly scaled orthogonal matrices, moving the centre, turning the normal and scaling the
 * radius. DWG filing writes centre, radius and normal in that order and reads them back in the
 * same order. DXF writes the centre in plane coordinates and turns it back into world coordinates
 * once every group has been read. A determinant test tells whether a matrix mirrors space.
 */
#include "CircleGeometry.h"

#include "DxfGroups.h"
#include "Normals.h"

#include <cmath>

namespace cadhost {

AcGePoint3d CircleGeometry::pointAt(double angle) const
{
    // The point is built in the plane first, then turned into world space and shifted by the
    // centre; with radius 2 and angle π/2 the in-plane point is (0, 2, 0).
    return AcGeMatrix3d::planeToWorld(normal) *
               AcGePoint3d(radius * std::cos(angle), radius * std::sin(angle), 0.0) +
           center.asVector();
}

double CircleGeometry::angleOf(const AcGePoint3d& point) const
{
    AcGeVector3d inPlane = point - center;
    // After the offset is turned into plane coordinates its z plays no part, and atan2 gives an
    // angle in the range (-π, π].
    inPlane.transformBy(AcGeMatrix3d::worldToPlane(normal));
    return std::atan2(inPlane.y, inPlane.x);
}

Acad::ErrorStatus CircleGeometry::transformBy(const AcGeMatrix3d& xform)
{
    // Any other matrix would stretch the circle unevenly or skew it, so nothing is changed in that
    // case.
    if (!xform.isUniScaledOrtho())
        return Acad::eCannotScaleNonUniformly;
    center.transformBy(xform);
    // The normal is copied because transformBy changes the vector in place, and the result is made
    // unit length again, since the matrix may scale it.
    AcGeVector3d turned = normal;
    normal = turned.transformBy(xform).normal();
    // scale() is the uniform factor, so scaling by 3 turns radius 1 into radius 3.
    radius *= xform.scale();
    return Acad::eOk;
}

void CircleGeometry::dwgOut(AcDbDwgFiler* filer) const
{
    filer->writePoint3d(center);
    filer->writeDouble(radius);
    filer->writeVector3d(normal);
}

void CircleGeometry::dwgIn(AcDbDwgFiler* filer)
{
    filer->readPoint3d(&center);
    filer->readDouble(&radius);
    // The reading order must match the writing order in dwgOut.
    readNormal(filer, normal);
}

namespace {
const SubclassLayout kCircleLayout{"AcDbCircle", {AcDb::kDxfXCoord, AcDb::kDxfReal, AcDb::kDxfNormalX}};
}

void CircleGeometry::dxfOut(const AcDbObject& object, AcDbDxfFiler* filer) const
{
    SubclassWriter out(object, filer, kCircleLayout);
    out->writePoint3d(AcDb::kDxfXCoord, AcGeMatrix3d::worldToPlane(normal) * center);
    out->writeDouble(AcDb::kDxfReal, radius);
    out->writeVector3d(AcDb::kDxfNormalX, normal);
    out.finish();
}

Acad::ErrorStatus CircleGeometry::dxfIn(AcDbObject& object, AcDbDxfFiler* filer)
{
    AcGePoint3d planeCenter;
    const Acad::ErrorStatus status =
        readSubclassGroups(object, filer, kCircleLayout.marker, [&](const AcDbDxfItem& item) {
            if (item.code == AcDb::kDxfXCoord)
                planeCenter = item.point;
            else if (item.code == AcDb::kDxfReal)
                radius = item.real;
            else if (item.code == AcDb::kDxfNormalX)
                takeNormal(normal, asVector(item));
            // The callback returns true only for the three group codes it handled.
            return item.code == AcDb::kDxfXCoord || item.code == AcDb::kDxfReal || item.code == AcDb::kDxfNormalX;
        });
    // The conversion runs after every group is read, because the normal may come after the centre
    // in the file.
    center = AcGeMatrix3d::planeToWorld(normal) * planeCenter;
    return status;
}

bool isMirroring(const AcGeMatrix3d& m)
{
    // This is the determinant of the 3×3 linear part; a mirror in x, diag(-1, 1, 1), gives -1, and
    // so it counts as mirroring.
    const double determinant = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                               m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                               m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    return determinant < 0.0;
}

} // namespace cadhost
