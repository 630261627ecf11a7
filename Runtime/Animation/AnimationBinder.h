#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class MonoScript;
class Object;
class Renderer;
class Transform;
class TypeTree;
namespace Tavik
{
class Material;
}

// The identity of one animated property; the texts belong to the clip records it was taken from.
struct CurveID
{
    const char* path = "";
    int32_t classID = 0;
    const char* attribute = "";
    MonoScript* script = nullptr;

    CurveID() = default;
    CurveID(const char* curvePath, int32_t curveClassID, const char* curveAttribute, MonoScript* curveScript)
        : path(curvePath), classID(curveClassID), attribute(curveAttribute), script(curveScript)
    {
    }
};

// Class, then path, then attribute, then script address.
bool operator<(const CurveID& a, const CurveID& b);

// Identity to dense index, handed out in order of first insertion.
using CurveIDLookup = std::map<CurveID, int>;

// What a bound target holds and how a value is written to it. Codes above kBindBool are material
// properties: base code in bits 0-3, property id in bits 4-23, component in bits 28-31.
enum BoundCurveType
{
    kUnbound = 0,
    kBindFloat = 1,
    kBindTransformRotation = 2,
    kBindTransformPosition = 3,
    kBindTransformScale = 4,
    kBindBool = 5,
    kBindMaterialFloat = 6,
    kBindMaterialColor = 7,
    kBindMaterialTextureRotation = 8,
    kBindMaterialScaleAndOffset = 9,
};

struct BoundCurve
{
    // An address, or for material properties the index of a BoundMaterial.
    void* targetPtr = nullptr;
    int32_t targetType = kUnbound;
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;
};

// One material slot of one renderer written by material curves; the instance is kept for one update.
struct BoundMaterial
{
    int32_t materialIndex = 0;
    Renderer* renderer = nullptr;
    Tavik::Material* material = nullptr;
};

using BoundCurves = std::vector<BoundCurve>;
using BoundMaterials = std::vector<BoundMaterial>;
using TransformRoots = std::vector<Transform*>;

// Turns curve identities into write targets below a root transform. Keeps the type tree of every
// native class it has searched; script components get a fresh tree per call, their fields differ
// per object.
class AnimationBinder
{
public:
    AnimationBinder();
    ~AnimationBinder();
    AnimationBinder(const AnimationBinder&) = delete;
    AnimationBinder& operator=(const AnimationBinder&) = delete;

    // Drops the identities that do not bind (renumbering the rest densely) and leaves one bound
    // curve per remaining index. Bound materials are only appended to.
    void BindCurves(CurveIDLookup& lookup, Transform& root, BoundCurves& boundCurves, BoundMaterials& boundMaterials,
                    TransformRoots& transformRoots, int& transformChangeMask);
    // One identity on the first component of its class; material properties never bind here.
    bool BindCurve(const CurveID& curveID, BoundCurve& bound, Transform& root);
    // On failure target is null and type 0.
    bool CalculateTargetPtr(int classID, Object* targetObject, const char* attribute, void** target, int* type);

private:
    bool CalculateFieldTargetPtr(int classID, Object& targetObject, const char* attribute, void** target, int* type);
    const TypeTree& GetCachedTypeTree(int classID, Object& targetObject);

    std::map<int, std::unique_ptr<TypeTree>> m_TypeTreeCache;
};

AnimationBinder& GetAnimationBinder();

void InsertCurveIDIntoLookup(const CurveID& curveID, CurveIDLookup& lookup, int& counter);
void ClearTransformTemporaryFlag(Transform& transform);
void CalculateTransformRoots(Transform& transform, TransformRoots& transformRoots);
// The transforms the change message goes to after sampling: the highest bound transforms of the root's
// tree, and every bound transform outside it.
void CollectTransformRoots(Transform& root, const BoundCurves& boundCurves, TransformRoots& transformRoots);

// The material that this slot's curves write to in the current update: the renderer's own copy of
// the slot's material. Null for a slot at or beyond the renderer's material count.
Tavik::Material* GetInstantiatedMaterial(BoundMaterial& boundMaterial);

// Writes a float value through a bound float, bool or material target; other types are ignored.
void WriteBoundFloat(const BoundCurve& bound, float value, BoundMaterials& boundMaterials);
