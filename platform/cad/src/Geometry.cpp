/*
 * Vectors, points and 4x4 matrices that use column vectors: a matrix multiplies a point on its
 * right, translation sits in column 3, and in a product the right-hand factor applies first. The
 * translation, rotation, scaling and plane-frame builders all start from the identity that the
 * default constructor makes.
 */
#include "gemath.h"

#include <algorithm>
#include <cmath>

const AcGePoint2d AcGePoint2d::kOrigin{0.0, 0.0};
const AcGePoint3d AcGePoint3d::kOrigin{0.0, 0.0, 0.0};
const AcGeVector3d AcGeVector3d::kXAxis{1.0, 0.0, 0.0};
const AcGeVector3d AcGeVector3d::kYAxis{0.0, 1.0, 0.0};
const AcGeVector3d AcGeVector3d::kZAxis{0.0, 0.0, 1.0};
// kIdentity relies on the default constructor filling in the identity.
const AcGeMatrix3d AcGeMatrix3d::kIdentity;

double AcGeVector2d::length() const { return std::hypot(x, y); }

bool AcGePoint2d::isEqualTo(const AcGePoint2d& other, const AcGeTol& tol) const
{
    return distanceTo(other) <= tol.equalPoint;
}

// Without overflow of the squares: a vector of huge parts has a length.
double AcGeVector3d::length() const { return std::hypot(x, y, z); }

bool AcGeVector3d::isZeroLength(const AcGeTol& tol) const { return length() <= tol.equalVector; }

bool AcGeVector3d::isEqualTo(const AcGeVector3d& other, const AcGeTol& tol) const
{
    return (*this - other).length() <= tol.equalVector;
}

AcGeVector3d AcGeVector3d::normal() const
{
    const double size = length();
    // A zero vector comes back as itself rather than as NaNs.
    return size > 0.0 ? AcGeVector3d(x / size, y / size, z / size) : *this;
}

double AcGeVector3d::dotProduct(const AcGeVector3d& other) const
{
    return x * other.x + y * other.y + z * other.z;
}

AcGeVector3d AcGeVector3d::crossProduct(const AcGeVector3d& o) const
{
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
}

// Uses only the upper 3x3, so a translation does not move a direction.
AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m)
{
    *this = AcGeVector3d(m(0, 0) * x + m(0, 1) * y + m(0, 2) * z,
                         m(1, 0) * x + m(1, 1) * y + m(1, 2) * z,
                         m(2, 0) * x + m(2, 1) * y + m(2, 2) * z);
    return *this;
}

bool AcGePoint3d::isEqualTo(const AcGePoint3d& other, const AcGeTol& tol) const
{
    return distanceTo(other) <= tol.equalPoint;
}

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& matrix) { return *this = matrix * *this; }

AcGeMatrix3d::AcGeMatrix3d()
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m_entry[row][column] = row == column ? 1.0 : 0.0;
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& offset)
{
    AcGeMatrix3d m;
    m(0, 3) = offset.x;
    m(1, 3) = offset.y;
    m(2, 3) = offset.z;
    return m;
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center)
{
    const AcGeVector3d u = axis.normal();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    AcGeMatrix3d r;
    // Axis-angle rotation about the unit axis u: with u = (0,0,1) and an angle of pi/2, c = 0 and
    // s = 1, so r(0,1) = -1 and r(1,0) = 1, turning X into Y.
    r(0, 0) = t * u.x * u.x + c;
    r(0, 1) = t * u.x * u.y - s * u.z;
    r(0, 2) = t * u.x * u.z + s * u.y;
    r(1, 0) = t * u.x * u.y + s * u.z;
    r(1, 1) = t * u.y * u.y + c;
    r(1, 2) = t * u.y * u.z - s * u.x;
    r(2, 0) = t * u.x * u.z - s * u.y;
    r(2, 1) = t * u.y * u.z + s * u.x;
    r(2, 2) = t * u.z * u.z + c;
    // Moves the center to the origin, rotates, then moves it back.
    return translation(center.asVector()) * r * translation(-center.asVector());
}

AcGeMatrix3d AcGeMatrix3d::scaling(double factor, const AcGePoint3d& center)
{
    return scaling(factor, factor, factor, center);
}

AcGeMatrix3d AcGeMatrix3d::scaling(double xFactor, double yFactor, double zFactor,
                                   const AcGePoint3d& center)
{
    AcGeMatrix3d s;
    s(0, 0) = xFactor;
    s(1, 1) = yFactor;
    s(2, 2) = zFactor;
    return translation(center.asVector()) * s * translation(-center.asVector());
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normal)
{
    const AcGeVector3d n = normal.normal();
    constexpr double kNearPole = 1.0 / 64.0;
    // When both x and y are under 1/64 the X axis is Y × n, otherwise Z × n; n = (0,0,1) gives X =
    // (1,0,0) and Y = (0,1,0), the identity.
    const AcGeVector3d xAxis = (std::fabs(n.x) < kNearPole && std::fabs(n.y) < kNearPole
                                    ? AcGeVector3d::kYAxis.crossProduct(n)
                                    : AcGeVector3d::kZAxis.crossProduct(n))
                                   .normal();
    const AcGeVector3d yAxis = n.crossProduct(xAxis).normal();
    AcGeMatrix3d m;
    // The unit axes become columns 0 to 2, so the matrix maps plane coordinates to world
    // coordinates.
    const AcGeVector3d* columns[3] = {&xAxis, &yAxis, &n};
    for (int column = 0; column < 3; ++column) {
        m(0, column) = columns[column]->x;
        m(1, column) = columns[column]->y;
        m(2, column) = columns[column]->z;
    }
    return m;
}

AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGeVector3d& normal)
{
    // The axes are orthonormal and there is no translation, so the transpose is the inverse.
    return planeToWorld(normal).transpose();
}

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& other) const
{
    AcGeMatrix3d product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += m_entry[row][k] * other.m_entry[k][column];
            product.m_entry[row][column] = sum;
        }
    return product;
}

// Adds the translation column; the bottom row is not used.
AcGePoint3d AcGeMatrix3d::operator*(const AcGePoint3d& p) const
{
    const auto& e = m_entry;
    return {e[0][0] * p.x + e[0][1] * p.y + e[0][2] * p.z + e[0][3],
            e[1][0] * p.x + e[1][1] * p.y + e[1][2] * p.z + e[1][3],
            e[2][0] * p.x + e[2][1] * p.y + e[2][2] * p.z + e[2][3]};
}

AcGeMatrix3d AcGeMatrix3d::transpose() const
{
    AcGeMatrix3d t;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            t.m_entry[row][column] = m_entry[column][row];
    return t;
}

namespace {
AcGeVector3d column(const AcGeMatrix3d& m, int index) { return {m(0, index), m(1, index), m(2, index)}; }
} // namespace

bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const
{
    const AcGeVector3d x = column(*this, 0), y = column(*this, 1), z = column(*this, 2);
    const double size = x.length();
    // Dot products of columns grow with the square of their length, so the tolerance scales with
    // size squared: columns of length 10 at a tolerance of 1e-10 allow 1e-9 × 100 = 1e-7.
    const double allowed = std::max(tol.equalVector, 1e-9) * std::max(1.0, size * size);
    return std::fabs(y.length() - size) <= allowed && std::fabs(z.length() - size) <= allowed &&
           std::fabs(x.dotProduct(y)) <= allowed && std::fabs(y.dotProduct(z)) <= allowed &&
           std::fabs(x.dotProduct(z)) <= allowed;
}

double AcGeMatrix3d::scale() const
{
    // The longest column, so a non-uniform scaling reports its largest factor.
    return std::max({column(*this, 0).length(), column(*this, 1).length(), column(*this, 2).length()});
}
