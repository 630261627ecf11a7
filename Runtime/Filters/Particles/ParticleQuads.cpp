/*
 * Builds four camera-space corners per particle and writes them, with colour and texture
 * coordinates, into a vertex array, and can reorder the particles by depth first.
 * WriteParticleQuads picks one corner function per draw from the setup's mode and whether any
 * curve has two or more keys. For each particle it then evaluates that function, chooses an
 * animation frame from the particle's energy and fills four consecutive vertices.
 * SortParticlesByDepth reorders positions and particles together so they stay paired by index, and
 * so it has to run before the write. Both functions handle only the shorter of the two arrays.
 */
#include "Runtime/Filters/Particles/ParticleQuads.h"

#include "Runtime/Filters/Misc/LineBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr float kPi = 3.14159265358979323846f;

// float to int without undefined behaviour: NaN is 0, values past the range saturate.
int32_t SaturatingInt(float value)
{
    // value == value fails only for NaN, and NaN would also pass both range checks below, so it is
    // caught first.
    if (!(value == value))
        return 0;
    // The literal cannot be held exactly as a float and becomes 2^31, so every float at or above
    // that saturates instead of reaching the cast.
    if (value >= 2147483647.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

struct Corners
{
    Vector3f a, b, c, d;
};

// When limit is NaN the comparison is false and size is returned unchanged.
float Limit(float size, float limit)
{
    return limit < size ? limit : size;
}

// Normalised age: 0 at a full life, 1 at death.
float NormalisedAge(const Particle& particle, float maxEnergy)
{
    // Example: energy that scales to 3 seconds with maxEnergy 4 gives 1 − 0.75 = 0.25.
    return 1.0f - (static_cast<float>(particle.energy) * kEnergyToSeconds) / maxEnergy;
}

// The offsets of (−hw, hh), (hw, hh), (hw, −hh), (−hw, −hh) turned by angle.
void RotatedOffsets(float hw, float hh, float angle, Vector2f (&offsets)[4])
{
    // With sin and cos on the off-diagonals this turns clockwise in x-right, y-up axes: at angle
    // π/2, (−hw, hh) becomes (hh, hw).
    const float sn = std::sin(angle);
    const float cs = std::cos(angle);
    const float local[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
    for (int i = 0; i < 4; ++i)
        offsets[i] = Vector2f(local[i][0] * cs + local[i][1] * sn, -local[i][0] * sn + local[i][1] * cs);
}

struct CurveValues
{
    float angle, width, height;
};

// Rotation in radians, width and height at the particle's age; fallback is the width without a width curve.
CurveValues EvaluateCurves(const ParticleQuadSetup& setup, const Particle& particle, float widthFallback)
{
    const float t = NormalisedAge(particle, setup.maxEnergy);
    CurveValues values;
    // A curve with fewer than two keys counts as absent. Rotation values are degrees converted to
    // radians, so 90 gives π/2.
    values.angle = setup.rotationCurve->GetKeyCount() >= 2 ? setup.rotationCurve->Evaluate(t) / 360.0f * 2.0f * kPi : 0.0f;
    values.width = setup.widthCurve->GetKeyCount() >= 2 ? setup.widthCurve->Evaluate(t) : widthFallback;
    // Height falls back to the evaluated width, so a width curve alone keeps the quad square.
    values.height = setup.heightCurve->GetKeyCount() >= 2 ? setup.heightCurve->Evaluate(t) : values.width;
    return values;
}

Corners CameraFacing(const ParticleQuadSetup& setup, const Vector3f& x, const Particle& p)
{
    const Vector3f q = setup.toCamera.MultiplyPoint3(x);
    // The size is clamped to sizeFactor times the centre's depth and then halved. Example: size 2
    // with a limit of 1 gives h = 0.5.
    const float h = Limit(p.size, setup.sizeFactor * q.z) * 0.5f;
    return {Vector3f(q.x - h, q.y + h, q.z), Vector3f(q.x + h, q.y + h, q.z), Vector3f(q.x + h, q.y - h, q.z),
            Vector3f(q.x - h, q.y - h, q.z)};
}

Corners CameraFacingCurves(const ParticleQuadSetup& setup, const Vector3f& x, const Particle& p)
{
    const Vector3f q = setup.toCamera.MultiplyPoint3(x);
    // Width scales p.size here, so the fallback 1 leaves the size as it is.
    const CurveValues curves = EvaluateCurves(setup, p, 1.0f);
    const float limit = setup.sizeFactor * q.z;
    Vector2f o[4];
    RotatedOffsets(Limit(curves.width * p.size, limit) * 0.5f, Limit(curves.height * p.size, limit) * 0.5f,
                   curves.angle, o);
    return {Vector3f(q.x + o[0].x, q.y + o[0].y, q.z), Vector3f(q.x + o[1].x, q.y + o[1].y, q.z),
            Vector3f(q.x + o[2].x, q.y + o[2].y, q.z), Vector3f(q.x + o[3].x, q.y + o[3].y, q.z)};
}

Corners AxisAligned(const ParticleQuadSetup& setup, const Vector3f& x, const Particle& p)
{
    // q is only used for the depth that sets the size limit. The corners are built in particle
    // space along across and up and each is transformed, so the quad keeps those axes instead of
    // facing the camera.
    const Vector3f q = setup.toCamera.MultiplyPoint3(x);
    const float h = Limit(p.size, setup.sizeFactor * q.z) * 0.5f;
    const Vector3f across = setup.across * h;
    const Vector3f up = setup.up * h;
    const Matrix4x4f& m = setup.toCamera;
    return {m.MultiplyPoint3(x - across + up), m.MultiplyPoint3(x + across + up), m.MultiplyPoint3(x + across - up),
            m.MultiplyPoint3(x - across - up)};
}

Corners AxisAlignedCurves(const ParticleQuadSetup& setup, const Vector3f& x, const Particle& p)
{
    const Vector3f q = setup.toCamera.MultiplyPoint3(x);
    // Width is added to p.size in this mode, so the fallback is 0 rather than 1.
    const CurveValues curves = EvaluateCurves(setup, p, 0.0f);
    const float limit = setup.sizeFactor * q.z;
    Vector2f o[4];
    RotatedOffsets(Limit(curves.width + p.size, limit) * 0.5f, Limit(curves.height + p.size, limit) * 0.5f,
                   curves.angle, o);
    const Matrix4x4f& m = setup.toCamera;
    Corners corners;
    Vector3f* out[4] = {&corners.a, &corners.b, &corners.c, &corners.d};
    for (int i = 0; i < 4; ++i)
        *out[i] = m.MultiplyPoint3(x + setup.across * o[i].x + setup.up * o[i].y);
    return corners;
}

// The velocity the stretched modes use and its length factor.
Vector3f StretchVelocity(const ParticleQuadSetup& setup, const Particle& p, float& length)
{
    // The velocity is taken relative to the scaled camera velocity. Because length divides
    // lengthScale·size by the speed, the trail v·length measures velocityScale·speed +
    // lengthScale·size. Example: speed 4, size 1, lengthScale 2 and velocityScale 0 give length
    // 0.5 and a 2-unit trail. A near-zero velocity gives length 0, which puts the tail on the
    // head.
    const Vector3f v = p.velocity - setup.cameraVelocity * setup.cameraVelocityScale;
    const float sqr = SqrMagnitude(v);
    length = sqr > Vector3f::epsilon ? setup.velocityScale + setup.lengthScale * p.size / std::sqrt(sqr) : 0.0f;
    return v;
}

Corners Stretched(const ParticleQuadSetup& setup, const Vector3f& x, const Particle& p)
{
    float length = 0.0f;
    const Vector3f v = StretchVelocity(setup, p, length);
    const Vector3f h = setup.toCamera.MultiplyPoint3(x);
    // Here the tail trails behind the particle, against its velocity, and the width limit uses the
    // tail's depth.
    const Vector3f g = setup.toCamera.MultiplyPoint3(x - v * length);
    const float width = Limit(p.size, setup.sizeFactor * g.z);
    // e is the offset returned for the head-to-tail line with half the width; the corners go
    // head+e, tail+e, tail−e, head−e.
    const Vector2f e = Calculate2DLineExtrusion(h, h - g, width * 0.5f);
    return {Vector3f(h.x + e.x, h.y + e.y, h.z), Vector3f(g.x + e.x, g.y + e.y, g.z),
            Vector3f(g.x - e.x, g.y - e.y, g.z), Vector3f(h.x - e.x, h.y - e.y, h.z)};
}

Corners StretchedForward(const ParticleQuadSetup& setup, const Vector3f& x, const Particle& p)
{
    float length = 0.0f;
    const Vector3f v = StretchVelocity(setup, p, length);
    const Vector3f h = setup.toCamera.MultiplyPoint3(x);
    // This mode puts the tail ahead of the particle, along its velocity.
    const Vector3f g = setup.toCamera.MultiplyPoint3(x + v * length);
    float rx = g.x - h.x;
    float ry = g.y - h.y;
    float sqr = rx * rx + ry * ry;
    // When head and tail project to almost the same point, a fixed x direction stands in, so the
    // width lies along y instead of the code dividing by nearly zero.
    if (sqr < Vector3f::epsilon)
    {
        rx = 1.0f;
        ry = 0.0f;
        sqr = 1.0f;
    }
    const float width = Limit(p.size, setup.sizeFactor * g.z);
    const float k = (width * 0.5f) / std::sqrt(sqr);
    // (−ry, rx) is the screen direction turned a quarter turn and scaled to half the width.
    // Example: r = (3, 4) and width 10 give k = 1 and e = (−4, 3).
    const float ex = -ry * k;
    const float ey = rx * k;
    return {Vector3f(h.x + ex, h.y + ey, h.z), Vector3f(g.x + ex, g.y + ey, g.z), Vector3f(g.x - ex, g.y - ey, g.z),
            Vector3f(h.x - ex, h.y - ey, h.z)};
}

using CornerFunction = Corners (*)(const ParticleQuadSetup&, const Vector3f&, const Particle&);

bool HasCurves(const ParticleQuadSetup& setup)
{
    // The test "> 1" matches the ">= 2" in EvaluateCurves, so the plain functions are chosen only
    // when no curve would be evaluated.
    return setup.rotationCurve->GetKeyCount() > 1 || setup.heightCurve->GetKeyCount() > 1 ||
           setup.widthCurve->GetKeyCount() > 1;
}

// Modes outside the known ones draw as camera-facing quads.
CornerFunction SelectCorners(const ParticleQuadSetup& setup)
{
    // kParticleBillboard and kParticleSortedBillboard both reach the default case; the sorted mode
    // differs only in the sort done before writing.
    switch (setup.mode)
    {
    case kParticleStretchForward:
        return &StretchedForward;
    case kParticleStretched:
        return &Stretched;
    case kParticleHorizontalBillboard:
    case kParticleVerticalBillboard:
        return HasCurves(setup) ? &AxisAlignedCurves : &AxisAligned;
    default:
        return HasCurves(setup) ? &CameraFacingCurves : &CameraFacing;
    }
}

void WriteVertex(ParticleVertex& out, const Vector3f& position, const ColorRGBA32& color, float u, float v)
{
    out.position = position;
    // The normal always points along camera-space +z, whatever the quad's orientation.
    out.normal = Vector3f(0, 0, 1);
    out.color = color;
    out.u = u;
    out.v = v;
}
} // namespace

namespace
{
// Keeps the original index so one sorted order can be applied to both the positions and the
// particles.
struct DepthEntry
{
    float key;
    uint32_t index;
};

bool ByKey(const DepthEntry& a, const DepthEntry& b)
{
    return a.key < b.key;
}

// Stable sort of a run without NaN keys: insertion while the order is nearly right, a merge sort once
// the moves pass a few per entry. Insertion keeps equal keys in their order, so the merge sort may
// take over at any point.
void SortRun(DepthEntry* first, DepthEntry* last)
{
    // The budget is the total number of shifts allowed: 4 per entry plus 32. For example, 100
    // entries allow 432 before the merge sort takes over.
    size_t budget = 4 * static_cast<size_t>(last - first) + 32;
    for (DepthEntry* i = first + (first != last ? 1 : 0); i < last; ++i)
    {
        // Only a strict descent starts a move, so equal keys never pass each other.
        if (!(i[-1].key > i->key))
            continue;
        const DepthEntry moving = *i;
        DepthEntry* j = i;
        do
        {
            *j = j[-1];
            --j;
        } while (j > first && j[-1].key > moving.key);
        *j = moving;
        const size_t moves = static_cast<size_t>(i - j);
        if (moves >= budget)
        {
            // The strict "<" comparison lets stable_sort keep equal keys in the order insertion
            // has already left them.
            std::stable_sort(first, last, ByKey);
            return;
        }
        budget -= moves;
    }
}
} // namespace

void SortParticlesByDepth(const Matrix4x4f& toCamera, std::vector<float>& keys, ParticlePositions& positions,
                          ParticleArray& particles)
{
    const size_t count = std::min(positions.size(), particles.size());
    if (keys.size() < count)
        keys.assign(count, 0.0f);
    // Only the third row's rotation part is used. The translation term adds the same amount to
    // every key, so leaving it out keeps the order.
    const float m20 = toCamera.Get(2, 0);
    const float m21 = toCamera.Get(2, 1);
    const float m22 = toCamera.Get(2, 2);
    for (size_t i = 0; i < count; ++i)
        keys[i] = m20 * positions[i].x + m21 * positions[i].y + m22 * positions[i].z;
    size_t firstOutOfOrder = 0;
    // The scan uses "not greater", the same test as the exchange order. Keys 1, NaN, 0 therefore
    // show no descent and return unchanged, as the exchange sort would leave them.
    while (firstOutOfOrder + 1 < count && !(keys[firstOutOfOrder] > keys[firstOutOfOrder + 1]))
        ++firstOutOfOrder;
    if (firstOutOfOrder + 1 >= count)
        return;

    // The order of the exchange sort, which swaps neighbours on a strict "greater": stable, and a NaN
    // key, greater and smaller than nothing, never moves, so the runs between NaN keys sort apart.
    // Kept across frames so that a warm sort allocates nothing.
    static std::vector<DepthEntry> entries;
    static ParticlePositions sortedPositions;
    static ParticleArray sortedParticles;
    entries.resize(count);
    for (size_t i = 0; i < count; ++i)
        entries[i] = DepthEntry{keys[i], static_cast<uint32_t>(i)};
    size_t runStart = 0;
    // i == count closes the last run. Each NaN entry belongs to neither neighbouring run and stays
    // at its index: keys 3, 1, NaN, 2, 0 become 1, 3, NaN, 0, 2.
    for (size_t i = 0; i <= count; ++i)
        if (i == count || std::isnan(keys[i]))
        {
            SortRun(entries.data() + runStart, entries.data() + i);
            runStart = i + 1;
        }

    sortedPositions.resize(count);
    sortedParticles.resize(count);
    // Keys are rewritten in the new order so that keys[i] matches positions[i] again.
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t from = entries[i].index;
        keys[i] = entries[i].key;
        sortedPositions[i] = positions[from];
        sortedParticles[i] = particles[from];
    }
    // The data is gathered into staging arrays first, because gathering in place would overwrite
    // entries still to be read.
    std::copy(sortedPositions.begin(), sortedPositions.end(), positions.begin());
    std::copy(sortedParticles.begin(), sortedParticles.end(), particles.begin());
}

void WriteParticleQuads(const ParticleQuadSetup& setup, const ParticlePositions& positions,
                        const ParticleArray& particles, ParticleVertex* out)
{
    const CornerFunction corners = SelectCorners(setup);
    // With no frame table, frameCount is 0 and every particle keeps the full 0–1 texture range.
    const int frameCount = setup.frames != nullptr ? setup.frameCount : 0;
    const int32_t cycledFrames = SaturatingInt(setup.cycles * static_cast<float>(frameCount));
    // frameRate turns a particle's energy into the number of frames it has played, scaled by
    // cycles over maxEnergy.
    const float frameRate =
        static_cast<float>(frameCount) / ((setup.maxEnergy / setup.cycles) * 1026.0f);
    const size_t count = std::min(positions.size(), particles.size());
    for (size_t i = 0; i < count; ++i)
    {
        const Particle& p = particles[i];
        float uMin = 0.0f, vMin = 0.0f, uMax = 1.0f, vMax = 1.0f;
        if (frameCount > 0)
        {
            const uint32_t played = static_cast<uint32_t>(SaturatingInt(static_cast<float>(p.energy) * frameRate));
            // The subtraction wraps modulo 2^32 and is then reduced by frameCount. Example: 4
            // frames, cycles 1, played 0 gives (4 − 0 − 1) % 4 = 3, and played 3 gives 0.
            const uint32_t index = (static_cast<uint32_t>(cycledFrames) - played - 1u) % static_cast<uint32_t>(frameCount);
            const Rectf& frame = setup.frames[index];
            uMin = frame.x;
            vMin = frame.y;
            uMax = frame.x + frame.width;
            vMax = frame.y + frame.height;
        }
        ColorRGBA32 color = p.color;
        if (setup.swapRedBlue)
            std::swap(color.r, color.b);
        const Corners c = corners(setup, positions[i], p);
        // out must hold four vertices for each of the count particles.
        ParticleVertex* quad = out + 4 * i;
        // Corner a gets the frame's top-left texture coordinates, with v at vMax, and the rest
        // follow around the quad.
        WriteVertex(quad[0], c.a, color, uMin, vMax);
        WriteVertex(quad[1], c.b, color, uMax, vMax);
        WriteVertex(quad[2], c.c, color, uMax, vMin);
        WriteVertex(quad[3], c.d, color, uMin, vMin);
    }
}
