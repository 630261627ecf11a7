#pragma once

#include <cstdint>

struct Matrix4x4f;
struct Vector4f;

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

// Where a texture stage last found its constant colour's property: the vector-table stamps of the
// sheets looked in, the property and the answer, held while the stamps do; the value is read at use.
struct VectorLookup
{
    uint64_t stamps[3] = {};
    int name = -1;
    const Vector4f* vector = nullptr;
};

// Where a texture stage last found its texture property: the texture-table stamps of the sheets looked
// in (the shader's own, then the two global ones; 0 for none) and the answer, which holds while the
// stamps do. An answer from the own sheet also needs its texture still bound. The stage's matrix and
// constant-colour properties are remembered alongside.
struct TexEnvLookup
{
    uint64_t stamps[3] = {};
    TexEnv* texEnv = nullptr;
    bool fromOwnSheet = false;
    MatrixLookup matrix;
    VectorLookup color;
};
} // namespace Brisol
