// The internal calls of TavikEngine.MeshFilter, Mesh and SkinnedMeshRenderer: meshes built and edited
// by scripts, channel by channel. Every length and index check is the mesh's own; it logs and refuses.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Export/ContainerToMonoObjectArray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"
#include "Runtime/Utilities/Word.h"

#include <cstddef>

namespace
{
// The managed element class the script host caches for a value array.
MonoClass* ElementClass(MonoClass* CommonMonoClasses::*entry, const char* name)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    // The pointer-to-member picks one cached entry, so one helper serves every element type. A
    // missing cache and an unset entry both raise with the class name, so array creation is not
    // handed a null class.
    MonoClass* klass = common != nullptr ? common->*entry : nullptr;
    if (klass == nullptr)
        RaiseMonoException(Format("The %s class is not loaded.", name));
    return klass;
}

// The elements of a managed value array in place; null for a null or empty array.
template <class T>
const T* ArrayElements(MonoArray* array)
{
    // The length is checked first, so a null array and a zero-length one both come back as null.
    // Setters then receive (nullptr, 0) for either.
    if (mono_array_length_safe(array) == 0)
        return nullptr;
    // The element size is passed so the address returned is that of element 0, and the managed
    // elements are read in place as T. T must share the managed element's layout, for example
    // Vector3f for Vector3.
    return reinterpret_cast<const T*>(mono_array_addr_with_size(array, static_cast<int>(sizeof(T)), 0));
}

// A channel as a new array of vertex-count elements; empty when the channel is.
template <class Channel>
MonoArray* VertexCountArray(const Mesh& mesh, const Channel& channel, MonoClass* elementClass)
{
    // An empty channel gives a zero-length array. A non-empty channel is read for GetVertexCount
    // elements, so it must hold at least that many.
    if (channel.empty())
        return CreateStructArray(nullptr, 0, elementClass);
    return CreateStructArray(channel.data(), mesh.GetVertexCount(), elementClass);
}

// The part of every tangent record that starts at offset, as a vertex-count array.
MonoArray* TangentRecordArray(const Mesh& mesh, size_t offset, MonoClass* elementClass)
{
    if (mesh.m_TangentSpace.empty())
        return CreateStructArray(nullptr, 0, elementClass);
    // Normals and tangents share one interleaved m_TangentSpace of Tangent records, and offset
    // picks the member. Vertex i is read from data + offset + i * sizeof(Tangent).
    const char* first = reinterpret_cast<const char*>(mesh.m_TangentSpace.data()) + offset;
    // The stride of one whole record skips the other members between consecutive vertices.
    return CreateStructArrayStride(first, mesh.GetVertexCount(), elementClass, static_cast<int>(sizeof(Tangent)));
}

MonoArray* IndexArray(const TemporaryIndexContainer& indices)
{
    // The result is a new managed int[] with one element per index in the container. An empty
    // container gives an empty array.
    return CreateStructArray(indices.data(), static_cast<int>(indices.size()),
                             ElementClass(&CommonMonoClasses::systemInt32, "System.Int32"));
}

// The triangle form of the managed int[]: its elements are 32-bit indices.
void SetTrianglesFromArray(Mesh& mesh, MonoArray* triangles, int submesh, bool strip)
{
    // A null or empty array reaches SetTriangles as (nullptr, 0). A negative submesh such as -1
    // reaches the mesh as 4294967295 after the unsigned cast, and the mesh's own check judges it.
    mesh.SetTriangles(ArrayElements<uint32_t>(triangles), static_cast<unsigned>(mono_array_length_safe(triangles)),
                      static_cast<unsigned>(submesh), strip);
}

// Only the vertex and tangent setters call this. The other channel setters pass a null array on as
// (nullptr, 0).
void RaiseForNullArray(MonoArray* array)
{
    if (array == nullptr)
        RaiseNullException("");
}
} // namespace

MonoObject* MeshFilter_GetInstantiatedMesh(Reference<MeshFilter> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetInstantiatedMesh());
}

void MeshFilter_SetInstantiatedMesh(Reference<MeshFilter> self, Reference<Mesh> value)
{
    MeshFilter* filter = self.GetReference();
    // GetOptionalReference lets a null mesh through, so a script can clear the filter's
    // instantiated mesh. Only the filter itself must resolve.
    filter->SetInstantiatedMesh(value.GetOptionalReference());
}

MonoObject* MeshFilter_GetSharedMesh(Reference<MeshFilter> self)
{
    return ObjectToMonoObjectImpl(static_cast<Mesh*>(self.GetReference()->GetSharedMesh()));
}

void MeshFilter_SetSharedMesh(Reference<MeshFilter> self, Reference<Mesh> value)
{
    // The mesh argument is stored as a persistent pointer built from its instance ID. It is not
    // resolved to an object here.
    self.GetReference()->SetSharedMesh(PPtr<Mesh>::FromInstanceID(value.GetInstanceID()));
}

void Mesh_CUSTOM_Internal_Create(MonoObject* mono)
{
    // CreationReceiver runs before the mesh is allocated, so anything it raises leaves no native
    // mesh behind.
    CreationReceiver(mono);
    Mesh* mesh = new Mesh(kCreateObjectDefault);
    // From here the managed object and the new native mesh are tied through the wrapped pointer.
    SetWrappedPtr(mono, mesh);
}

void Mesh_Clear(Reference<Mesh> self)
{
    self.GetReference()->Clear();
}

MonoArray* Mesh_Get_Custom_PropVertices(Reference<Mesh> self)
{
    const Mesh& mesh = *self.GetReference();
    // Unlike the other channels there is no empty check. GetVertexCount positions are read
    // straight from m_Vertices, so the count and the positions must agree.
    return CreateStructArray(mesh.m_Vertices.data(), mesh.GetVertexCount(),
                             ElementClass(&CommonMonoClasses::vector3, "Vector3"));
}

void Mesh_Set_Custom_PropVertices(Reference<Mesh> self, MonoArray* value)
{
    // A null array raises here. An empty one goes on to SetVertices as (nullptr, 0).
    RaiseForNullArray(value);
    // The array's length is the vertex count handed to the mesh.
    self.GetReference()->SetVertices(ArrayElements<Vector3f>(value),
                                     static_cast<unsigned>(mono_array_length_safe(value)));
}

MonoArray* Mesh_Get_Custom_PropNormals(Reference<Mesh> self)
{
    // Normals come out of the shared tangent-space records at the normal member's offset, one
    // Vector3 per vertex.
    return TangentRecordArray(*self.GetReference(), offsetof(Tangent, normal),
                              ElementClass(&CommonMonoClasses::vector3, "Vector3"));
}

void Mesh_Set_Custom_PropNormals(Reference<Mesh> self, MonoArray* value)
{
    // A null array and an empty one both reach SetNormals as (nullptr, 0). Comparing the length
    // with the vertex count is left to the mesh.
    self.GetReference()->SetNormals(ArrayElements<Vector3f>(value), mono_array_length_safe(value));
}

MonoArray* Mesh_Get_Custom_PropTangents(Reference<Mesh> self)
{
    // The tangent member of each record is returned as a Vector4 per vertex.
    return TangentRecordArray(*self.GetReference(), offsetof(Tangent, tangent),
                              ElementClass(&CommonMonoClasses::vector4, "Vector4"));
}

void Mesh_Set_Custom_PropTangents(Reference<Mesh> self, MonoArray* value)
{
    RaiseForNullArray(value);
    // The managed Vector4 elements are handed over as a flat run of floats, while the count is in
    // Vector4 elements. Ten tangents pass count 10 over 40 floats.
    self.GetReference()->SetTangents(ArrayElements<float>(value), mono_array_length_safe(value));
}

MonoArray* Mesh_Get_Custom_PropUv(Reference<Mesh> self)
{
    const Mesh& mesh = *self.GetReference();
    // The first texture-coordinate channel; an empty m_UV gives an empty array.
    return VertexCountArray(mesh, mesh.m_UV, ElementClass(&CommonMonoClasses::vector2, "Vector2"));
}

void Mesh_Set_Custom_PropUv(Reference<Mesh> self, MonoArray* value)
{
    self.GetReference()->SetUV(ArrayElements<Vector2f>(value), mono_array_length_safe(value));
}

MonoArray* Mesh_Get_Custom_PropUv2(Reference<Mesh> self)
{
    const Mesh& mesh = *self.GetReference();
    // The managed uv2 property is backed by the mesh's m_UV1 channel.
    return VertexCountArray(mesh, mesh.m_UV1, ElementClass(&CommonMonoClasses::vector2, "Vector2"));
}

void Mesh_Set_Custom_PropUv2(Reference<Mesh> self, MonoArray* value)
{
    self.GetReference()->SetUV1(ArrayElements<Vector2f>(value), mono_array_length_safe(value));
}

AABB Mesh_GetBounds(Reference<Mesh> self)
{
    return self.GetReference()->GetBounds();
}

void Mesh_SetBounds(Reference<Mesh> self, AABB value)
{
    self.GetReference()->SetBounds(value);
}

MonoArray* Mesh_Get_Custom_PropColors(Reference<Mesh> self)
{
    const Mesh& mesh = *self.GetReference();
    MonoClass* colorClass = ElementClass(&CommonMonoClasses::color, "Color");
    // An empty colour channel gives an empty array before any vertex is read.
    if (mesh.m_Colors.empty())
        return CreateStructArray(nullptr, 0, colorClass);
    const int count = mesh.GetVertexCount();
    // A fresh Color[] of vertex-count length is filled element by element instead of being copied
    // as one block.
    MonoArray* array = mono_array_new(mono_domain_get(), colorClass, static_cast<uintptr_t>(count));
    for (int i = 0; i < count; ++i)
        mono_array_set(array, ColorRGBAf, i, static_cast<ColorRGBAf>(mesh.m_Colors[static_cast<size_t>(i)]));
    return array;
}

void Mesh_Set_Custom_PropColors(Reference<Mesh> self, MonoArray* value)
{
    // The managed Color elements are read in place as ColorRGBAf. A null array reaches SetColors
    // as (nullptr, 0).
    self.GetReference()->SetColors(ArrayElements<ColorRGBAf>(value), mono_array_length_safe(value));
}

void Mesh_RecalculateBounds(Reference<Mesh> self)
{
    self.GetReference()->RecalculateBounds();
}

void Mesh_RecalculateNormals(Reference<Mesh> self)
{
    self.GetReference()->RecalculateNormals();
}

void Mesh_Optimize(Reference<Mesh> self)
{
    self.GetReference()->Optimize();
}

MonoArray* Mesh_Get_Custom_PropTriangles(Reference<Mesh> self)
{
    TemporaryIndexContainer triangles;
    // The temporary container lives only for this call, and IndexArray builds the managed result
    // from it before it goes out of scope.
    self.GetReference()->GetTriangles(triangles);
    return IndexArray(triangles);
}

void Mesh_Set_Custom_PropTriangles(Reference<Mesh> self, MonoArray* value)
{
    Mesh& mesh = *self.GetReference();
    // The submesh count is set to 1 before the indices go in. Index 0 is then in range and the
    // mesh ends with a single submesh.
    mesh.SetSubMeshCount(1);
    // The indices go in as a triangle list, not a strip.
    SetTrianglesFromArray(mesh, value, 0, false);
}

MonoArray* Mesh_CUSTOM_GetTriangles(Reference<Mesh> self, int32_t submesh)
{
    TemporaryIndexContainer triangles;
    // The script's submesh goes to the mesh as an unsigned value, so -1 arrives as 4294967295.
    self.GetReference()->GetTriangles(triangles, static_cast<unsigned>(submesh));
    return IndexArray(triangles);
}

void Mesh_CUSTOM_SetTriangles(Reference<Mesh> self, MonoArray* triangles, int32_t submesh)
{
    // Only the named submesh changes, and the submesh count is left as it is.
    SetTrianglesFromArray(*self.GetReference(), triangles, submesh, false);
}

int32_t Mesh_GetVertexCount(Reference<Mesh> self)
{
    return self.GetReference()->GetVertexCount();
}

int32_t Mesh_GetSubMeshCount(Reference<Mesh> self)
{
    return self.GetReference()->GetSubMeshCount();
}

void Mesh_SetSubMeshCount(Reference<Mesh> self, int32_t value)
{
    self.GetReference()->SetSubMeshCount(value);
}

void Mesh_CUSTOM_SetTriangleStrip(Reference<Mesh> self, MonoArray* triangles, int32_t submesh)
{
    // The same path as SetTriangles, with the strip flag set, so the indices are taken as a
    // triangle strip.
    SetTrianglesFromArray(*self.GetReference(), triangles, submesh, true);
}

MonoArray* Mesh_CUSTOM_GetTriangleStrip(Reference<Mesh> self, int32_t submesh)
{
    TemporaryIndexContainer strip;
    // Strip indices come back through GetStrips, not GetTriangles.
    self.GetReference()->GetStrips(strip, static_cast<unsigned>(submesh));
    return IndexArray(strip);
}

MonoArray* Mesh_Get_Custom_PropBoneWeights(Reference<Mesh> self)
{
    const Mesh& mesh = *self.GetReference();
    // Bone weights come from the m_Skin channel, one BoneWeight per vertex, or an empty array when
    // m_Skin is empty.
    return VertexCountArray(mesh, mesh.m_Skin, ElementClass(&CommonMonoClasses::boneWeight, "BoneWeight"));
}

void Mesh_Set_Custom_PropBoneWeights(Reference<Mesh> self, MonoArray* value)
{
    // The managed BoneWeight elements are read in place as BoneInfluence records.
    self.GetReference()->SetBoneWeights(ArrayElements<BoneInfluence>(value), mono_array_length_safe(value));
}

MonoArray* Mesh_Get_Custom_PropBindposes(Reference<Mesh> self)
{
    const Mesh& mesh = *self.GetReference();
    // The bind poses are sized by the m_BindPose list itself, not by the vertex count.
    return CreateStructArray(mesh.m_BindPose.data(), static_cast<int>(mesh.m_BindPose.size()),
                             ElementClass(&CommonMonoClasses::matrix4x4, "Matrix4x4"));
}

void Mesh_Set_Custom_PropBindposes(Reference<Mesh> self, MonoArray* value)
{
    self.GetReference()->SetBindposes(ArrayElements<Matrix4x4f>(value), mono_array_length_safe(value));
}

MonoArray* SkinnedMeshRenderer_Get_Custom_PropBones(Reference<SkinnedMeshRenderer> self)
{
    // The renderer's bone list is turned into a managed array of Transform objects.
    return ContainerToMonoObjectArray(self.GetReference()->GetBones(), Transform::GetClassIDStatic());
}

void SkinnedMeshRenderer_Set_Custom_PropBones(Reference<SkinnedMeshRenderer> self, MonoArray* value)
{
    SkinnedMeshRenderer::BoneArray bones;
    // A null array has length 0, so it sets an empty bone list.
    const int count = mono_array_length_safe(value);
    // Reserving the full count up front means the loop does not reallocate as it pushes.
    bones.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        MonoObject* element = mono_array_get(value, MonoObject*, i);
        // Each bone is stored by instance ID, not as a resolved pointer.
        bones.push_back(PPtr<Transform>::FromInstanceID(Reference<Transform>(element).GetInstanceID()));
    }
    self.GetReference()->SetBones(bones);
}

int32_t SkinnedMeshRenderer_GetQuality(Reference<SkinnedMeshRenderer> self)
{
    return self.GetReference()->GetQuality();
}

void SkinnedMeshRenderer_SetQuality(Reference<SkinnedMeshRenderer> self, int32_t value)
{
    self.GetReference()->SetQuality(value);
}

MonoObject* SkinnedMeshRenderer_GetMesh(Reference<SkinnedMeshRenderer> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetMesh());
}

void SkinnedMeshRenderer_SetMesh(Reference<SkinnedMeshRenderer> self, Reference<Mesh> value)
{
    SkinnedMeshRenderer* renderer = self.GetReference();
    // As with the mesh filter, a null mesh is allowed and only the renderer must resolve.
    renderer->SetMesh(value.GetOptionalReference());
}

MonoBoolean SkinnedMeshRenderer_GetSkinNormals(Reference<SkinnedMeshRenderer> self)
{
    return self.GetReference()->GetSkinNormals() ? 1 : 0;
}

void SkinnedMeshRenderer_SetSkinNormals(Reference<SkinnedMeshRenderer> self, MonoBoolean value)
{
    // Any nonzero byte from the managed side counts as true.
    self.GetReference()->SetSkinNormals(value != 0);
}

MonoBoolean SkinnedMeshRenderer_GetUpdateWhenOffscreen(Reference<SkinnedMeshRenderer> self)
{
    return self.GetReference()->GetUpdateWhenOffscreen() ? 1 : 0;
}

void SkinnedMeshRenderer_SetUpdateWhenOffscreen(Reference<SkinnedMeshRenderer> self, MonoBoolean value)
{
    self.GetReference()->SetUpdateWhenOffscreen(value != 0);
}
