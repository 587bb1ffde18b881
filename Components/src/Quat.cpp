/*
 * Holds a rotation as a quaternion. SetAxisAngle and SetEuler build one, and PreMultiply composes
 * rotations. ToMatrix normalizes the quaternion and writes a 4x4 matrix column by column, as
 * glMultMatrixf reads it. A zero-length axis or quaternion throws through divisor.
 */
#include "Quat.h"

#include <cmath>

#include "vcl/SysUtils.h"

namespace {

// The length a vector is divided by; zero is a caller's error.
float divisor(float length)
{
    if (length == 0)
        throw Exception("factor != 0");
    return length;
}

} // namespace

void TQuaternion::SetIdentity()
{
    w = 1;
    x = y = z = 0;
}

void TQuaternion::SetAxisAngle(float angle, float ax, float ay, float az)
{
    // Converts degrees to radians. For 90 degrees about (0, 0, 2): the length is 2, w = cos 45 ≈
    // 0.707, z ≈ 0.707 and x = y = 0.
    const float radians = static_cast<float>(angle * (3.14159265358979323846 / 180));
    const float length = divisor(std::sqrt(ax * ax + ay * ay + az * az));
    const float s = std::sin(radians / 2);
    w = std::cos(radians / 2);
    x = s * ax / length;
    y = s * ay / length;
    z = s * az / length;
}

void TQuaternion::PreMultiply(const TQuaternion& q)
{
    // The copy is needed because w, x and y are overwritten before later lines read them.
    const TQuaternion p = *this;
    // Computes the Hamilton product q·p, so q's rotation comes after the current one.
    w = q.w * p.w - q.x * p.x - q.y * p.y - q.z * p.z;
    x = q.w * p.x + q.x * p.w + q.y * p.z - q.z * p.y;
    y = q.w * p.y - q.x * p.z + q.y * p.w + q.z * p.x;
    z = q.w * p.z + q.x * p.y - q.y * p.x + q.z * p.w;
}

void TQuaternion::SetEuler(float a, float b, float c)
{
    TQuaternion qb, qc;
    // The result is qc·qb·qa: the turn about x comes first, then y, then z.
    SetAxisAngle(a, 1, 0, 0);
    qb.SetAxisAngle(b, 0, 1, 0);
    qc.SetAxisAngle(c, 0, 0, 1);
    PreMultiply(qb);
    PreMultiply(qc);
}

void TQuaternion::Normalize()
{
    const float length = divisor(std::sqrt(w * w + x * x + y * y + z * z));
    w /= length;
    x /= length;
    y /= length;
    z /= length;
}

void TQuaternion::ToMatrix(float m[16])
{
    // Normalizes in place, so the quaternion itself changes.
    Normalize();
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y + w * z);
    m[2] = 2 * (x * z - w * y);
    m[3] = 0;
    m[4] = 2 * (x * y - w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z + w * x);
    m[7] = 0;
    m[8] = 2 * (x * z + w * y);
    m[9] = 2 * (y * z - w * x);
    m[10] = 1 - 2 * (x * x + y * y);
    m[11] = 0;
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}
