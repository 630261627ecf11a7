/*
 * Resolves animation curve identities (path, class, attribute, script) into write targets under a
 * root transform, and writes sampled floats through them. BindCurves walks the lookup and finds
 * the game object by path and the component by class and script. It then asks CalculateTargetPtr
 * for either a field address taken from a type tree or a packed material code. Identities that
 * fail are erased and the remaining indices compacted, and material targets are redirected to
 * entries of the bound-material list, which WriteBoundFloat later resolves to a renderer's
 * material instance. CollectTransformRoots uses the transforms' temporary flags to pick which
 * transforms are told of changes after sampling.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformWalk.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Class ids compared against CurveID.classID; a material curve is looked up on the renderer
// component.
constexpr int kTransformClassID = 4;
constexpr int kMaterialClassID = 21;
constexpr int kRendererClassID = 25;
constexpr int kMonoBehaviourClassID = 114;
constexpr int kTypeTreeOptions = 2;

// The channels a transform curve binds to, and the change-mask bit each adds.
struct TransformChannel
{
    const char* name;
    int type;
    int changeBit;
};
// Matched by prefix in ChannelChangeBit, so "m_LocalPosition.x" counts there, but only by whole
// name in CalculateFieldTargetPtr.
const TransformChannel kTransformChannels[] = {
    {"m_LocalRotation", kBindTransformRotation, kRotationChanged},
    {"m_LocalPosition", kBindTransformPosition, kPositionChanged},
    {"m_LocalScale", kBindTransformScale, kScaleChanged},
};

// The letter after a material property's '.', with the code and component it selects.
struct MaterialSuffix
{
    char letter;
    int base;
    int component;
};
// 'r' is absent: ParseMaterialAttribute handles it apart, since it starts both a color's red and
// "rotation". A letter not listed, other than 'r', 's' or 'o', leaves the code unbound.
const MaterialSuffix kMaterialSuffixes[] = {
    {'x', kBindMaterialColor, 0}, {'g', kBindMaterialColor, 1}, {'y', kBindMaterialColor, 1},
    {'b', kBindMaterialColor, 2}, {'z', kBindMaterialColor, 2}, {'a', kBindMaterialColor, 3},
    {'w', kBindMaterialColor, 3},
};

// The slot prefix "[n]." : false for a prefix without '.', or whose index is missing or negative
// (a negative slot would index before the renderer's materials).
bool ParseMaterialSlot(const std::string& attribute, int& slot, std::string& rest)
{
    // An attribute without a leading '[' is slot 0 with the whole text kept as rest.
    slot = 0;
    rest = attribute;
    if (attribute.empty() || attribute[0] != '[')
        return true;
    const size_t dot = attribute.find('.');
    if (dot == std::string::npos)
        return false;
    const char* digits = attribute.c_str() + 1;
    char* end = nullptr;
    errno = 0;
    // strtol reads the digits after '[': "[2]._Color.r" gives slot 2 and rest "_Color.r". errno is
    // cleared first so an out-of-range value shows as ERANGE.
    const long value = std::strtol(digits, &end, 10);
    if (end == digits || errno != 0 || value < 0 || value > INT32_MAX)
        return false;
    slot = static_cast<int>(value);
    rest = attribute.substr(dot + 1);
    return true;
}

// "_Color.a", "[1]._MainTex.offset.y", "_MainTex.rotation", "_Shininess": the slot and the code.
bool ParseMaterialAttribute(const std::string& attribute, int& slot, int& type)
{
    std::string rest;
    if (!ParseMaterialSlot(attribute, slot, rest))
        return false;
    // Only the first '.' splits the name from its suffix, and the suffix is judged by its first
    // letter, so "_Color.a" and "_Color.alpha" give the same code.
    const size_t dot = rest.find('.');
    Brisol::FastPropertyName name;
    name.SetName(rest.substr(0, dot).c_str());

    // No suffix: a plain float property such as "_Shininess", component 0.
    int base = kBindMaterialFloat;
    int component = 0;
    if (dot != std::string::npos)
    {
        const char letter = dot + 1 < rest.size() ? rest[dot + 1] : '\0';
        // For scale and offset the component comes from the attribute's last character, not from
        // the suffix letter.
        const char last = attribute.back();
        base = kUnbound;
        for (const MaterialSuffix& suffix : kMaterialSuffixes)
            if (suffix.letter == letter)
            {
                base = suffix.base;
                component = suffix.component;
            }
        if (letter == 'r')
        {
            // A lone 'r' is a color's red (component stays 0); "rotation" or any longer 'r' suffix
            // is the texture rotation.
            const bool alone = dot + 2 == rest.size();
            base = alone ? kBindMaterialColor : kBindMaterialTextureRotation;
        }
        else if (letter == 's' || letter == 'o')
        {
            base = kBindMaterialScaleAndOffset;
            // "offset.y": 'o' gives 2 and the last 'y' adds 1, so component 3; "scale.x" gives 0.
            // Any last character other than 'x' counts as the second component.
            component = (letter == 's' ? 0 : 2) + (last == 'x' ? 0 : 1);
        }
        if (base == kUnbound)
            return false;
    }
    // "_Color.a" with property index 5 packs as 7 | 5<<4 | 3<<28 = 0x30000057; index bits above
    // the low 20 are masked off.
    type = base | (name.index & 0xFFFFF) << 4 | component << 28;
    return true;
}

Tavik::GameObject* FindAnimatedGameObject(Transform& root, const char* path)
{
    // An empty path animates the root's own object.
    if (path[0] == '\0')
        return root.GetGameObjectPtr();
    Transform* transform = FindRelativeTransformWithPath(root, path);
    // Null when no transform below the root matches the path; BindCurves then drops the curve.
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

int ChannelChangeBit(const char* attribute)
{
    // Prefix match: "m_LocalRotation.w" and similar names yield their channel's bit; other
    // attributes add nothing to the mask.
    for (const TransformChannel& channel : kTransformChannels)
        if (std::strncmp(attribute, channel.name, std::strlen(channel.name)) == 0)
            return channel.changeBit;
    return 0;
}

// Binds one identity on one component; the transform gets its temporary flag.
bool BindOnComponent(AnimationBinder& binder, const CurveID& curveID, Tavik::Component& component, BoundCurve& bound)
{
    // On failure bound is left as it was; BindCurves has already marked it unbound.
    void* target = nullptr;
    int type = kUnbound;
    if (!binder.CalculateTargetPtr(curveID.classID, &component, curveID.attribute, &target, &type))
        return false;
    bound.targetPtr = target;
    bound.targetType = type;
    bound.targetObject = &component;
    return true;
}

size_t FindOrAddBoundMaterial(BoundMaterials& boundMaterials, Renderer* renderer, int slot)
{
    // The linear search keeps one entry per renderer and slot, so curves on several properties of
    // one material share it; a new entry's material is filled lazily by GetInstantiatedMaterial.
    for (size_t i = 0; i < boundMaterials.size(); ++i)
        if (boundMaterials[i].renderer == renderer && boundMaterials[i].materialIndex == slot)
            return i;
    boundMaterials.push_back(BoundMaterial{slot, renderer, nullptr});
    return boundMaterials.size() - 1;
}

// Drops the unbound entries and gives the lookup dense indices again.
void CompactBoundCurves(CurveIDLookup& lookup, BoundCurves& boundCurves)
{
    // Every identity was dropped, so no bound curve is kept.
    if (lookup.empty())
    {
        boundCurves.clear();
        return;
    }
    // Old index to new, -1 for dropped ones: indices 0, 1, 2 with 1 erased give {0, -1, 1}. Every
    // index still in the lookup was bound, so none maps to -1.
    std::vector<int> newIndex(boundCurves.size(), -1);
    BoundCurves compacted;
    compacted.reserve(lookup.size());
    for (size_t j = 0; j < boundCurves.size(); ++j)
    {
        if (boundCurves[j].targetType == kUnbound)
            continue;
        newIndex[j] = static_cast<int>(compacted.size());
        compacted.push_back(boundCurves[j]);
    }
    for (auto& entry : lookup)
        entry.second = newIndex[static_cast<size_t>(entry.second)];
    boundCurves.swap(compacted);
}
} // namespace

bool operator<(const CurveID& a, const CurveID& b)
{
    // A strict ordering for the map: paths and attributes compare by content, so equal texts from
    // different clips are one identity; std::less gives a total order even on unrelated script
    // pointers.
    if (a.classID != b.classID)
        return a.classID < b.classID;
    if (const int byPath = std::strcmp(a.path, b.path); byPath != 0)
        return byPath < 0;
    if (const int byAttribute = std::strcmp(a.attribute, b.attribute); byAttribute != 0)
        return byAttribute < 0;
    return std::less<const MonoScript*>()(a.script, b.script);
}

AnimationBinder::AnimationBinder() = default;
AnimationBinder::~AnimationBinder() = default;

AnimationBinder& GetAnimationBinder()
{
    // Constructed on first use and shared by every caller, so its type-tree cache lives until
    // program exit.
    static AnimationBinder binder;
    return binder;
}

void InsertCurveIDIntoLookup(const CurveID& curveID, CurveIDLookup& lookup, int& counter)
{
    // A duplicate keeps its first index and does not advance the counter: with counter 3, a new
    // identity gets 3 and the counter becomes 4.
    if (lookup.emplace(curveID, counter).second)
        ++counter;
}

void ClearTransformTemporaryFlag(Transform& transform)
{
    // Returning true descends into the children, so every transform of the tree is cleared.
    VisitTransformsDepthFirst(transform, [](Transform& below) {
        below.SetTemporaryFlags(0);
        return true;
    });
}

// The highest flagged transforms, depth first; nothing below a flagged one is looked at.
void CalculateTransformRoots(Transform& transform, TransformRoots& transformRoots)
{
    VisitTransformsDepthFirst(transform, [&](Transform& below) {
        if (below.GetTemporaryFlags() == 0)
            return true;
        transformRoots.push_back(&below);
        return false;
    });
}

void AnimationBinder::BindCurves(CurveIDLookup& lookup, Transform& root, BoundCurves& boundCurves,
                                 BoundMaterials& boundMaterials, TransformRoots& transformRoots,
                                 int& transformChangeMask)
{
    // Sized to the lookup's count, which relies on its indices running 0 to size-1 as
    // InsertCurveIDIntoLookup hands them out.
    boundCurves.resize(lookup.size());
    transformRoots.clear();
    transformChangeMask = 0;

    for (auto it = lookup.begin(); it != lookup.end();)
    {
        const CurveID& curveID = it->first;
        BoundCurve& bound = boundCurves[static_cast<size_t>(it->second)];
        // Reset first, so an identity that fails stays marked unbound for the compaction.
        bound.targetPtr = nullptr;
        bound.targetType = kUnbound;

        Tavik::GameObject* gameObject = FindAnimatedGameObject(root, curveID.path);
        // Material properties are reached through the renderer that holds the material, so the
        // component is looked up by the renderer's class.
        const int componentClassID = curveID.classID == kMaterialClassID ? kRendererClassID : curveID.classID;
        Tavik::Component* component = gameObject != nullptr
                                           ? GetComponentWithScript(*gameObject, componentClassID, curveID.script)
                                           : nullptr;
        if (component == nullptr || !BindOnComponent(*this, curveID, *component, bound))
        {
            // erase returns the next element, keeping the walk valid.
            it = lookup.erase(it);
            continue;
        }
        if (curveID.classID == kTransformClassID)
            transformChangeMask |= ChannelChangeBit(curveID.attribute);
        if (bound.targetType > kBindBool)
        {
            // For material codes targetPtr still holds the slot number from CalculateTargetPtr; it
            // is replaced by the index of the renderer-and-slot entry, which WriteBoundFloat reads
            // back. The cast to Renderer holds because the component was found by the renderer
            // class.
            const int slot = static_cast<int>(reinterpret_cast<intptr_t>(bound.targetPtr));
            const size_t entry = FindOrAddBoundMaterial(boundMaterials, static_cast<Renderer*>(component), slot);
            bound.targetPtr = reinterpret_cast<void*>(static_cast<intptr_t>(entry));
        }
        ++it;
    }

    // Compaction is needed only if something was erased.
    if (lookup.size() < boundCurves.size())
        CompactBoundCurves(lookup, boundCurves);
    CollectTransformRoots(root, boundCurves, transformRoots);
}

// A bound transform outside the root's tree (reached through "..", or moved away since binding) is told
// of its changes on its own, or its kept world values and those of whoever listens there would go stale.
void CollectTransformRoots(Transform& root, const BoundCurves& boundCurves, TransformRoots& transformRoots)
{
    transformRoots.clear();
    // With nothing bound the temporary flags are left untouched.
    if (boundCurves.empty())
        return;
    // Flags are cleared over the whole tree first, so flags left from an earlier call don't
    // produce extra roots.
    ClearTransformTemporaryFlag(root);
    TransformRoots outsideRoots;
    for (const BoundCurve& bound : boundCurves)
    {
        if (bound.targetObject == nullptr || bound.targetObject->GetClassID() != kTransformClassID)
            continue;
        auto& target = static_cast<Transform&>(*bound.targetObject);
        // Inside the tree the flag marks it for CalculateTransformRoots; outside, each transform
        // is kept once however many curves target it.
        if (IsChildOrSameTransform(target, root))
            target.SetTemporaryFlags(1);
        else if (std::find(outsideRoots.begin(), outsideRoots.end(), &target) == outsideRoots.end())
            outsideRoots.push_back(&target);
    }
    CalculateTransformRoots(root, transformRoots);
    // Outside transforms come after the in-tree roots.
    transformRoots.insert(transformRoots.end(), outsideRoots.begin(), outsideRoots.end());
}

bool AnimationBinder::BindCurve(const CurveID& curveID, BoundCurve& bound, Transform& root)
{
    Tavik::GameObject* gameObject = FindAnimatedGameObject(root, curveID.path);
    if (gameObject == nullptr)
        return false;
    // Unlike BindCurves, the component is found by class alone, without the curve's script and
    // without mapping materials to renderers.
    Tavik::Component* component = gameObject->QueryComponentImplementation(curveID.classID);
    return component != nullptr && BindOnComponent(*this, curveID, *component, bound);
}

bool AnimationBinder::CalculateTargetPtr(int classID, Object* targetObject, const char* attribute, void** target,
                                         int* type)
{
    *target = nullptr;
    *type = kUnbound;
    if (targetObject == nullptr)
        return false;
    // Material attributes are parsed, not looked up: target carries the slot number as a
    // pointer-sized integer, not an address.
    if (classID == kMaterialClassID)
    {
        int slot = 0;
        int code = kUnbound;
        if (!ParseMaterialAttribute(attribute, slot, code))
            return false;
        *target = reinterpret_cast<void*>(static_cast<intptr_t>(slot));
        *type = code;
        return true;
    }
    return CalculateFieldTargetPtr(classID, *targetObject, attribute, target, type);
}

const TypeTree& AnimationBinder::GetCachedTypeTree(int classID, Object& targetObject)
{
    // operator[] makes an empty entry on first lookup; the tree is generated from the first object
    // of that class and reused for every later one, and the reference stays valid because the map
    // owns it.
    std::unique_ptr<TypeTree>& cached = m_TypeTreeCache[classID];
    if (cached == nullptr)
    {
        cached = std::make_unique<TypeTree>();
        GenerateTypeTree(targetObject, *cached, kTypeTreeOptions);
    }
    return *cached;
}

// Transform channels and float or bool fields, found by name in the object's type tree.
bool AnimationBinder::CalculateFieldTargetPtr(int classID, Object& targetObject, const char* attribute, void** target,
                                              int* type)
{
    // Script trees are rebuilt on each call because fields differ per script object.
    TypeTree scriptTree;
    const bool isScript = classID == kMonoBehaviourClassID;
    if (isScript)
        GenerateTypeTree(targetObject, scriptTree, kTypeTreeOptions);
    const TypeTree& tree = isScript ? scriptTree : GetCachedTypeTree(classID, targetObject);

    const TypeTree* node = FindAttributeInTypeTree(tree, attribute);
    if (node == nullptr)
        return false;

    int code = kUnbound;
    int size = 0;
    // Transform channels need the exact name; 16 bytes for the rotation's four floats, 12 for
    // position and scale.
    if (classID == kTransformClassID)
        for (const TransformChannel& channel : kTransformChannels)
            if (std::strcmp(attribute, channel.name) == 0)
            {
                code = channel.type;
                size = channel.type == kBindTransformRotation ? 16 : 12;
            }
    if (code == kUnbound)
    {
        // Otherwise only float (4 bytes) and bool (1 byte) fields bind; any other type fails.
        if (node->m_Type == "float")
            code = kBindFloat, size = 4;
        else if (node->m_Type == "bool")
            code = kBindBool, size = 1;
        else
            return false;
    }

    // Without a byte offset, only a direct pointer on a top-level field of a script's own tree is
    // taken.
    if (node->m_ByteOffset == -1)
    {
        if (!isScript || node->m_DirectPtr == nullptr || node->m_Father != &tree)
            return false;
        *target = node->m_DirectPtr;
        *type = code;
        return true;
    }
    // A cached tree must still fit the object it is applied to.
    const Object::RTTI* rtti = Object::ClassIDToRTTI(targetObject.GetClassID());
    // Offset plus size must fit the object's own class size: offset 60 with a 12-byte channel
    // fails on a 64-byte class.
    if (rtti == nullptr || node->m_ByteOffset < 0 || node->m_ByteOffset + size > rtti->size)
        return false;
    *target = reinterpret_cast<uint8_t*>(&targetObject) + node->m_ByteOffset;
    *type = code;
    return true;
}

Tavik::Material* GetInstantiatedMaterial(BoundMaterial& boundMaterial)
{
    // A cached instance is reused; a null result is not cached, so the next call tries again.
    if (boundMaterial.material != nullptr)
        return boundMaterial.material;
    Renderer* renderer = boundMaterial.renderer;
    if (renderer == nullptr || boundMaterial.materialIndex >= renderer->GetMaterialCount())
        return nullptr;
    Tavik::Material* shared = renderer->GetMaterial(boundMaterial.materialIndex);
    Tavik::Material* instance = Tavik::Material::GetInstantiatedMaterial(shared, *renderer);
    // The instance replaces the shared material in the slot only when it is a distinct copy.
    if (instance != nullptr && instance != shared)
        renderer->SetMaterial(PPtr<Tavik::Material>(instance), boundMaterial.materialIndex);
    boundMaterial.material = instance;
    return instance;
}

void WriteBoundFloat(const BoundCurve& bound, float value, BoundMaterials& boundMaterials)
{
    if (bound.targetType == kBindFloat)
    {
        *static_cast<float*>(bound.targetPtr) = value;
        return;
    }
    if (bound.targetType == kBindBool)
    {
        *static_cast<uint8_t*>(bound.targetPtr) = value > 0.001F || value < -0.001F ? 1 : 0;
        return;
    }
    // Transform channel codes (2 to 4) are not written here.
    if (bound.targetType <= kBindBool)
        return;
    const size_t entry = static_cast<size_t>(reinterpret_cast<intptr_t>(bound.targetPtr));
    // An entry index beyond the list writes nothing.
    if (entry >= boundMaterials.size())
        return;
    Tavik::Material* material = GetInstantiatedMaterial(boundMaterials[entry]);
    if (material == nullptr)
        return;
    const uint32_t code = static_cast<uint32_t>(bound.targetType);
    // Unpacks the fields ParseMaterialAttribute packed: low 4 bits the base code, the next 20 the
    // property index, the top 4 the component.
    const Brisol::FastPropertyName name = Brisol::PropertyNameFromIndex(static_cast<int>((code >> 4) & 0xFFFFF));
    const int component = static_cast<int>(code >> 28);
    switch (code & 0xF)
    {
    case kBindMaterialFloat:
        material->SetFloat(name, value);
        break;
    case kBindMaterialColor:
        material->SetColorIndexed(name, component, value);
        break;
    case kBindMaterialTextureRotation:
        material->SetTextureRotation(name, value);
        break;
    case kBindMaterialScaleAndOffset:
        material->SetTextureScaleAndOffsetIndexed(name, component, value);
        break;
    // A base code outside the four material kinds writes nothing.
    default:
        break;
    }
}
