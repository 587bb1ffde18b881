// The orientation of the material sphere as a unit quaternion, in single
// precision: turns about the screen's axes are multiplied in on the left, and
// the result becomes OpenGL's rotation matrix.
#pragma once

class TQuaternion {
public:
    float w = 1, x = 0, y = 0, z = 0;

    void SetIdentity();
    // A turn of angle degrees about the axis; a zero axis raises Exception "factor != 0".
    void SetAxisAngle(float angle, float ax, float ay, float az);
    // this := q * this (Hamilton product, q on the left).
    void PreMultiply(const TQuaternion& q);
    // A turn of a degrees about x, then b about y, then c about z: qc * qb * qa.
    void SetEuler(float a, float b, float c);
    // A zero quaternion raises Exception "factor != 0".
    void Normalize();
    // Normalises, then writes the rotation matrix in OpenGL's column-major order.
    void ToMatrix(float m[16]);
};
