// Points, vectors and transformation matrices of the host's geometry.
#pragma once

#include "acarray.h"
#include "adesk.h"

#include <array>

// Tolerances for comparing points and vectors.
struct CADHOST_API AcGeTol {
    double equalPoint = 1e-10;
    double equalVector = 1e-12;
};

class CADHOST_API AcGeVector2d {
public:
    AcGeVector2d() = default;
    AcGeVector2d(double xValue, double yValue) : x(xValue), y(yValue) {}
    double length() const;
    AcGeVector2d operator+(const AcGeVector2d& other) const { return {x + other.x, y + other.y}; }
    AcGeVector2d operator-(const AcGeVector2d& other) const { return {x - other.x, y - other.y}; }
    AcGeVector2d operator*(double factor) const { return {x * factor, y * factor}; }
    bool operator==(const AcGeVector2d& other) const = default;
    double x = 0.0;
    double y = 0.0;
};

class CADHOST_API AcGePoint2d {
public:
    AcGePoint2d() = default;
    AcGePoint2d(double xValue, double yValue) : x(xValue), y(yValue) {}
    static const AcGePoint2d kOrigin;
    double distanceTo(const AcGePoint2d& other) const { return (*this - other).length(); }
    bool isEqualTo(const AcGePoint2d& other, const AcGeTol& tol = AcGeTol()) const;
    AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGeVector2d operator-(const AcGePoint2d& other) const { return {x - other.x, y - other.y}; }
    bool operator==(const AcGePoint2d& other) const = default;
    double x = 0.0;
    double y = 0.0;
};

class AcGeMatrix3d;

class CADHOST_API AcGeVector3d {
public:
    AcGeVector3d() = default;
    AcGeVector3d(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}
    static const AcGeVector3d kXAxis;
    static const AcGeVector3d kYAxis;
    static const AcGeVector3d kZAxis;

    double length() const;
    bool isZeroLength(const AcGeTol& tol = AcGeTol()) const;
    bool isEqualTo(const AcGeVector3d& other, const AcGeTol& tol = AcGeTol()) const;
    // The unit vector of the same direction; the zero vector stays zero.
    AcGeVector3d normal() const;
    AcGeVector3d& normalize() { return *this = normal(); }
    double dotProduct(const AcGeVector3d& other) const;
    AcGeVector3d crossProduct(const AcGeVector3d& other) const;
    // Applies the matrix without its translation.
    AcGeVector3d& transformBy(const AcGeMatrix3d& matrix);

    AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-() const { return {-x, -y, -z}; }
    AcGeVector3d operator*(double f) const { return {x * f, y * f, z * f}; }
    bool operator==(const AcGeVector3d& other) const = default;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class CADHOST_API AcGePoint3d {
public:
    AcGePoint3d() = default;
    AcGePoint3d(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}
    static const AcGePoint3d kOrigin;

    double distanceTo(const AcGePoint3d& other) const { return (*this - other).length(); }
    bool isEqualTo(const AcGePoint3d& other, const AcGeTol& tol = AcGeTol()) const;
    AcGePoint3d& transformBy(const AcGeMatrix3d& matrix);
    AcGePoint2d convert2d() const { return {x, y}; }
    AcGeVector3d asVector() const { return {x, y, z}; }

    AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    bool operator==(const AcGePoint3d& other) const = default;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A 4 by 4 matrix acting on column vectors: p' = M p.
class CADHOST_API AcGeMatrix3d {
public:
    AcGeMatrix3d();
    static const AcGeMatrix3d kIdentity;

    static AcGeMatrix3d translation(const AcGeVector3d& offset);
    // Rotation by angle (radians, counter-clockwise seen against the axis) about
    // the axis through center.
    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                                 const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(double factor, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(double xFactor, double yFactor, double zFactor,
                                const AcGePoint3d& center = AcGePoint3d::kOrigin);
    // The object coordinate system of a plane with that normal (the arbitrary
    // axis rule of the drawing formats): its columns are the plane's x axis, y
    // axis and normal. worldToPlane is its inverse.
    static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal);
    static AcGeMatrix3d worldToPlane(const AcGeVector3d& normal);

    double operator()(int row, int column) const { return m_entry[row][column]; }
    double& operator()(int row, int column) { return m_entry[row][column]; }
    AcGeMatrix3d operator*(const AcGeMatrix3d& other) const;
    AcGePoint3d operator*(const AcGePoint3d& point) const;
    bool operator==(const AcGeMatrix3d& other) const = default;

    // The transposed matrix; the inverse of a rotation.
    AcGeMatrix3d transpose() const;
    // True when the matrix scales all directions by the same factor, without shear.
    bool isUniScaledOrtho(const AcGeTol& tol = AcGeTol()) const;
    // The largest factor by which the matrix scales lengths along the axes.
    double scale() const;

private:
    std::array<std::array<double, 4>, 4> m_entry;
};

using AcGePoint3dArray = AcArray<AcGePoint3d>;
using AcGePoint2dArray = AcArray<AcGePoint2d>;
using AcGeDoubleArray = AcArray<double>;
