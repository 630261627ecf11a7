#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

// The vertex layout halos and flares write into the per-frame buffer: position, colour and one
// texture coordinate (channel mask 13, 24 bytes).
struct EffectVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};

constexpr uint32_t kEffectChannelMask = 13;
