#pragma once
// Vector3: three single-precision components with the arithmetic all geometry
// code uses. Normalising leaves vectors of length at most 1e-8 unchanged, so a
// degenerate triangle keeps a zero normal instead of producing NaNs.

#include <cmath>

class Vector3 {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Vector3 operator+(const Vector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vector3 operator-(const Vector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3& operator+=(const Vector3& b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vector3& operator-=(const Vector3& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }

    float Dot(const Vector3& b) const { return x * b.x + y * b.y + z * b.z; }
    Vector3 Cross(const Vector3& b) const {
        return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
    }
    float SquaredLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SquaredLength()); }

    // Divides by the length (as multiplication by its inverse) unless the
    // length is at most 1e-8; returns the length in every case.
    float Normalize() {
        const float len = Length();
        if (len > 1e-8f) {
            const float inv = 1.0f / len;
            x *= inv; y *= inv; z *= inv;
        }
        return len;
    }
    Vector3 Normalized() const { Vector3 v(*this); v.Normalize(); return v; }

    // Writes "Vector3(x, y, z) " to standard output, no line end.
    void Print() const;
};

inline float Dot(const Vector3& a, const Vector3& b) { return a.Dot(b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return a.Cross(b); }
