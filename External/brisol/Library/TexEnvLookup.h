#pragma once

#include <cstdint>

namespace Brisol
{
class TexEnv;

// Where a texture stage last found its texture property: the texture-table stamps of the sheets looked
// in (the shader's own, then the two global ones; 0 for none) and the answer, which holds while the
// stamps do. An answer from the own sheet also needs its texture still bound.
struct TexEnvLookup
{
    uint64_t stamps[3] = {};
    TexEnv* texEnv = nullptr;
    bool fromOwnSheet = false;
};
} // namespace Brisol
