// What circles and arcs share: their centre, normal and radius under
// transformation and in the DXF subclass "AcDbCircle" (centre in the
// coordinates of the plane of the normal).
#pragma once

#include "dbfiler.h"
#include "dbmain.h"
#include "gemath.h"

namespace cadhost {

struct CircleGeometry {
    AcGePoint3d center;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    double radius = 1.0;

    // The point at that angle (radians, from the plane's x axis).
    AcGePoint3d pointAt(double angle) const;
    // The angle of a point, seen from the centre in the plane.
    double angleOf(const AcGePoint3d& point) const;
    // eCannotScaleNonUniformly for a matrix that would make an ellipse.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);

    void dwgOut(AcDbDwgFiler* filer) const;
    void dwgIn(AcDbDwgFiler* filer);
    // The subclass of the object (a circle or an arc).
    void dxfOut(const AcDbObject& object, AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfIn(AcDbObject& object, AcDbDxfFiler* filer);
};

// True when the matrix turns the orientation of space (a mirror).
bool isMirroring(const AcGeMatrix3d& xform);

} // namespace cadhost
