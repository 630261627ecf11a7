/*
 * Two RGBA color forms, four floats and four bytes, with exact comparison, channel arithmetic and
 * conversion both ways through ColorRGBA32.
 */
#pragma once

#include <cstdint>

struct ColorRGBAf
{
    float r, g, b, a;

    // Transparent black with alpha 0, while the channel constructor defaults alpha to 1.
    constexpr ColorRGBAf() : r(0), g(0), b(0), a(0) {}
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0F) : r(inR), g(inG), b(inB), a(inA) {}

    // Points at r, with g, b and a as the next three members.
    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
};

inline bool operator==(const ColorRGBAf& x, const ColorRGBAf& y)
{
    // Exact float comparison; a NaN channel makes a color unequal even to itself.
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const ColorRGBAf& x, const ColorRGBAf& y) { return !(x == y); }
inline ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y)
{
    return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}
inline ColorRGBAf operator*(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }
inline ColorRGBAf operator*(float s, const ColorRGBAf& c) { return c * s; }

// (1 - t) a + t b per channel; t is not clamped.
inline ColorRGBAf Lerp(const ColorRGBAf& x, const ColorRGBAf& y, float t) { return (1.0F - t) * x + t * y; }

// Four bytes r, g, b, a in this order.
struct ColorRGBA32
{
    uint8_t r, g, b, a;

    constexpr ColorRGBA32() : r(0), g(0), b(0), a(0) {}
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    explicit ColorRGBA32(const ColorRGBAf& c) { Set(c); }

    // Each channel clamped to 0..1, times 255, rounded.
    void Set(const ColorRGBAf& c)
    {
        r = ToByte(c.r);
        g = ToByte(c.g);
        b = ToByte(c.b);
        a = ToByte(c.a);
    }

    // Each byte divided by 255: 128 gives about 0.502, 255 gives 1.
    operator ColorRGBAf() const
    {
        constexpr float kScale = 1.0F / 255.0F;
        return ColorRGBAf(r * kScale, g * kScale, b * kScale, a * kScale);
    }

private:
    static uint8_t ToByte(float f)
    {
        // Written so that a NaN gives 0.
        const float clamped = f > 1.0F ? 1.0F : (f > 0.0F ? f : 0.0F);
        // Adding 0.5 before truncating rounds to nearest. Example: 0.5 gives 127.5 + 0.5 = 128; -3
        // gives 0.
        return static_cast<uint8_t>(clamped * 255.0F + 0.5F);
    }
};

inline bool operator==(const ColorRGBA32& x, const ColorRGBA32& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y) { return !(x == y); }
