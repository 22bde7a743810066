/*
 * Small float vectors with two, three and four components, offering component-wise arithmetic, dot
 * and cross products, lengths and normalising, all usable in constant expressions except where a
 * square root is taken. A vector widens by taking the extra component as an argument, and narrows
 * only through an explicit constructor that drops the last components. Each binary operator copies
 * its left operand and applies the matching compound operator to the copy, so each operation's
 * arithmetic is written once.
 */
#pragma once

#include <cmath>
#include <limits>

namespace TS50
{

// Declared ahead so that TVec2 and TVec3 can name their explicit narrowing constructors; the
// bodies come once the wider type is complete.
struct TVec3;
struct TVec4;

// Plain float vectors. Every operation works on all components; nothing allocates.
struct TVec2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr TVec2() = default;
    constexpr TVec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr explicit TVec2(const TVec3& v);

    constexpr TVec2& operator+=(const TVec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr TVec2& operator-=(const TVec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr TVec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr TVec2 operator-() const { return TVec2(-x, -y); }
    // Defaulted equality compares the floats exactly: 0.0f equals -0.0f, and a NaN component makes
    // a vector unequal even to itself.
    constexpr bool operator==(const TVec2& o) const = default;
};

// a arrives as a copy, so only the copy is changed and returned; (1,2)+(3,4) gives (4,6) and
// leaves both arguments as they were.
constexpr TVec2 operator+(TVec2 a, const TVec2& b)
{
    return a += b;
}
constexpr TVec2 operator-(TVec2 a, const TVec2& b)
{
    return a -= b;
}
constexpr TVec2 operator*(TVec2 a, float s)
{
    return a *= s;
}

struct TVec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr TVec3() = default;
    constexpr TVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr TVec3(const TVec2& v, float z_) : x(v.x), y(v.y), z(z_) {}
    constexpr explicit TVec3(const TVec4& v);

    constexpr TVec3& operator+=(const TVec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr TVec3& operator-=(const TVec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr TVec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // No check for 0: callers divide by lengths they have already tested.
    constexpr TVec3& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr TVec3 operator-() const { return TVec3(-x, -y, -z); }
    constexpr bool operator==(const TVec3& o) const { return x == o.x && y == o.y && z == o.z; }

    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    // Not constexpr because it calls std::sqrt.
    float Length() const { return std::sqrt(LengthSquared()); }
    // A zero-length vector is returned unchanged instead of being divided by 0; (3,0,4) has length
    // 5 and becomes (0.6,0,0.8).
    TVec3& Normalize()
    {
        const float len = Length();
        if (len != 0.0f)
            *this /= len;
        return *this;
    }
};

constexpr TVec2::TVec2(const TVec3& v) : x(v.x), y(v.y) {}

constexpr TVec3 operator+(TVec3 a, const TVec3& b)
{
    return a += b;
}
constexpr TVec3 operator-(TVec3 a, const TVec3& b)
{
    return a -= b;
}
constexpr TVec3 operator*(TVec3 a, float s)
{
    return a *= s;
}
constexpr TVec3 operator*(float s, TVec3 a)
{
    return a *= s;
}
constexpr float Dot(const TVec3& a, const TVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr TVec3 Cross(const TVec3& a, const TVec3& b)
{
    return TVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

struct TVec4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr TVec4() = default;
    constexpr TVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr TVec4(const TVec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    // Indices 0, 1 and 2 pick x, y and z, and every other index, negative ones included, picks w,
    // so [3] and [7] refer to the same component.
    constexpr float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    constexpr TVec4& operator+=(const TVec4& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr TVec4& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr TVec4& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    constexpr TVec4 operator-() const { return TVec4(-x, -y, -z, -w); }
    constexpr bool operator==(const TVec4& o) const = default;

    constexpr float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(LengthSquared()); }
    TVec4& Normalize()
    {
        const float len = Length();
        if (len != 0.0f)
            *this /= len;
        return *this;
    }
};

constexpr TVec3::TVec3(const TVec4& v) : x(v.x), y(v.y), z(v.z) {}

constexpr TVec4 operator+(TVec4 a, const TVec4& b)
{
    return a += b;
}
constexpr TVec4 operator*(TVec4 a, float s)
{
    return a *= s;
}
constexpr TVec4 operator*(float s, TVec4 a)
{
    return a *= s;
}
constexpr TVec4 operator/(TVec4 a, float s)
{
    return a /= s;
}
constexpr float Dot(const TVec4& a, const TVec4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The four-dimensional cross product: the vector orthogonal to all three arguments.
constexpr TVec4 Cross(const TVec4& a, const TVec4& b, const TVec4& c)
{
    // Each result component is the determinant of the 3x3 minor left after striking that column
    // from the rows a, b, c, with alternating sign. For a=(1,0,0,0), b=(0,1,0,0) and c=(0,0,1,0),
    // W is zero, so the first three components are 0 and the last is -Dot((1,0,0),(1,0,0)) = -1,
    // giving (0,0,0,-1).
    const TVec3 X(a.x, b.x, c.x);
    const TVec3 Y(a.y, b.y, c.y);
    const TVec3 Z(a.z, b.z, c.z);
    const TVec3 W(a.w, b.w, c.w);
    return TVec4(Dot(Y, Cross(Z, W)), -Dot(X, Cross(Z, W)), Dot(X, Cross(Y, W)),
                 -Dot(X, Cross(Y, Z)));
}

inline constexpr TVec2 kZeroVec2{};
inline constexpr TVec3 kZeroVec3{};
inline constexpr TVec4 kZeroVec4{};
inline constexpr TVec4 kPointVec4{0.0f, 0.0f, 0.0f, 1.0f};
// Bone data that has not been set yet is filled with the lowest float.
inline constexpr float kUnsetFloat = std::numeric_limits<float>::lowest();
// Every component holds the lowest finite float, so any one component can be compared with
// kUnsetFloat.
inline constexpr TVec4 kUnsetVec4{kUnsetFloat, kUnsetFloat, kUnsetFloat, kUnsetFloat};

} // namespace TS50
