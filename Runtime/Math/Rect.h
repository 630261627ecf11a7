/*
 * An axis-aligned rectangle stored as a corner plus width and height; GetXMax and GetYMax derive
 * the far edges, and Clamp cuts it down to another rectangle.
 */
#pragma once

struct Rectf
{
    float x, y, width, height;

    constexpr Rectf() : x(0), y(0), width(0), height(0) {}
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }

    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }

    // Intersects with bounds in place; width and height never drop below 0.
    void Clamp(const Rectf& bounds)
    {
        // The far edges are taken before x and y move. With x = -5, width 20 and bounds 0 to 10,
        // oldXMax is 15, x becomes 0 and width becomes 10.
        const float oldXMax = x + width;
        const float oldYMax = y + height;
        x = x > bounds.x ? x : bounds.x;
        y = y > bounds.y ? y : bounds.y;
        const float xMax = oldXMax < bounds.GetXMax() ? oldXMax : bounds.GetXMax();
        const float yMax = oldYMax < bounds.GetYMax() ? oldYMax : bounds.GetYMax();
        // Rectangles that do not overlap end with zero width, but x has still moved to the bound.
        width = xMax - x > 0.0F ? xMax - x : 0.0F;
        height = yMax - y > 0.0F ? yMax - y : 0.0F;
    }
};

inline bool operator==(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rectf& a, const Rectf& b) { return !(a == b); }
