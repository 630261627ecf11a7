#pragma once

#include <cstdint>

class Mesh;
class Shader;
class VBO;
struct Matrix4x4f;
struct Quaternionf;
struct Vector3f;

// Mesh drawing with the pass that is currently set up on the device.
namespace DrawUtil
{
// One submesh; an index past the last (or negative) draws the last; a mesh without submeshes draws nothing.
void DrawVBOMeshRaw(VBO& vbo, Mesh& mesh, Shader& shader, int subMeshIndex, uint32_t channelMask);
// One submesh through the mesh's shared buffer with the channels the current subshader reads; a mesh
// without indices draws nothing.
void DrawMeshRaw(Mesh& mesh, int subMeshIndex);
// Relative to the camera being rendered; subMeshIndex -1 draws every submesh. Without a rendering
// camera nothing is drawn and the call is reported.
void DrawMesh(Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex);
void DrawMesh(Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMeshIndex);
} // namespace DrawUtil
