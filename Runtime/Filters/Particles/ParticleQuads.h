#pragma once

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <vector>

enum ParticleRenderMode : int
{
    kParticleBillboard = 0,
    kParticleStretchForward = 1,
    kParticleSortedBillboard = 2,
    kParticleStretched = 3,
    kParticleHorizontalBillboard = 4,
    kParticleVerticalBillboard = 5,
};

// One quad corner as the dynamic buffer's channel mask 15 lays it out.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 36);

constexpr uint32_t kParticleChannelMask = 15;

// Everything one draw of a particle system needs besides the particles.
struct ParticleQuadSetup
{
    int mode = kParticleBillboard;
    // Particle space to camera space.
    Matrix4x4f toCamera;
    // The camera's velocity in particle space.
    Vector3f cameraVelocity = Vector3f::zero;
    // Across and up axes of the axis-aligned modes, in particle space.
    Vector3f across = Vector3f(1, 0, 0);
    Vector3f up = Vector3f(0, 0, 1);
    // The size limit at camera depth z is sizeFactor × z.
    float sizeFactor = 0.0f;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float cameraVelocityScale = 0.0f;
    float maxEnergy = 0.0f;
    float cycles = 1.0f;
    const Rectf* frames = nullptr;
    int frameCount = 0;
    const AnimationCurve* widthCurve = nullptr;
    const AnimationCurve* heightCurve = nullptr;
    const AnimationCurve* rotationCurve = nullptr;
    bool swapRedBlue = false;
};

// Sorts the positions and particles farthest first by the depth row of toCamera, in the order an
// exchange sort of neighbours gives (stable; NaN depths stay in place and split the sort), in about
// one pass over an array that is nearly sorted already and O(n log n) otherwise. keys only grows.
void SortParticlesByDepth(const Matrix4x4f& toCamera, std::vector<float>& keys, ParticlePositions& positions,
                          ParticleArray& particles);

// Writes four vertices (corners a, b, c, d) per particle in camera space.
void WriteParticleQuads(const ParticleQuadSetup& setup, const ParticlePositions& positions,
                        const ParticleArray& particles, ParticleVertex* out);
