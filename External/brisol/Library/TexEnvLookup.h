#pragma once

#include <cstdint>

class Matrix4x4f;

namespace Brisol
{
class TexEnv;

// Where a texture stage last found its matrix property: the matrix-table stamps of the sheets looked
// in (the shader's own, then the two global ones; 0 for none), the property asked for and the answer,
// which holds while the stamps do. The value itself is read at every use.
struct MatrixLookup
{
    uint64_t stamps[3] = {};
    int name = -1;
    const Matrix4x4f* matrix = nullptr;
};

// Where a texture stage last found its texture property: the texture-table stamps of the sheets looked
// in (the shader's own, then the two global ones; 0 for none) and the answer, which holds while the
// stamps do. An answer from the own sheet also needs its texture still bound. The stage's matrix
// property is remembered alongside.
struct TexEnvLookup
{
    uint64_t stamps[3] = {};
    TexEnv* texEnv = nullptr;
    bool fromOwnSheet = false;
    MatrixLookup matrix;
};
} // namespace Brisol
