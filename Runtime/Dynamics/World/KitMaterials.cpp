/*
 * Keeps the scene's material table and combines two materials for one contact. Materials live in
 * scene.materials and are addressed by index. Slot 0 is the fallback that reads of a released or
 * unknown index return, and ReleaseMaterial refuses to release it. CreateMaterial hands a released
 * slot out again only once no shape counts it as used, and AddMaterialUse and RemoveMaterialUse
 * keep that count. CombineMaterials merges a pair of descriptions through CombineValues into the
 * values a contact uses.
 */
#include "Runtime/Dynamics/World/KitInternal.h"

#include <algorithm>
#include <cmath>

namespace kit
{
namespace
{
// Accepts only finite numbers and combine modes from 0 to kCombineModeCount - 1.
bool IsValid(const MaterialDesc& desc)
{
    const bool finite = std::isfinite(desc.dynamicFriction) && std::isfinite(desc.staticFriction) &&
                        std::isfinite(desc.restitution) && std::isfinite(desc.dynamicFriction2) &&
                        std::isfinite(desc.staticFriction2) && IsFinite(desc.dirOfAnisotropy);
    const bool modes = desc.frictionCombine >= 0 && desc.frictionCombine < kCombineModeCount &&
                       desc.restitutionCombine >= 0 && desc.restitutionCombine < kCombineModeCount;
    return finite && modes;
}

// Returns null both for an index past the table and for a released slot, so every caller treats
// the two cases alike.
MaterialSlot* FindSlot(Scene& scene, MaterialIndex index)
{
    return index < scene.materials.size() && scene.materials[index].live ? &scene.materials[index] : nullptr;
}

// Anisotropic friction needs a direction of unit length.
Vector3f UnitOr(const Vector3f& direction, const Vector3f& fallback)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Example: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8); a near-zero vector has no usable
    // direction and takes the fallback.
    return length > 1e-6f ? Vector3f(direction.x / length, direction.y / length, direction.z / length) : fallback;
}
} // namespace

MaterialIndex CreateMaterial(Scene& scene, const MaterialDesc& desc)
{
    // An invalid description yields index 0, the fallback material, after the error is reported.
    if (!IsValid(desc))
    {
        ReportInvalidParameter(*scene.sdk, "CreateMaterial");
        return 0;
    }
    // Reuse starts at 1, so slot 0 is never handed out here. A released slot that shapes still
    // name stays out of reuse, and ShapeMaterial resolves those shapes to slot 0 for as long as it
    // stays released.
    for (size_t index = 1; index < scene.materials.size(); ++index)
    {
        MaterialSlot& slot = scene.materials[index];
        if (!slot.live && slot.shapeUses == 0)
        {
            slot.desc = desc;
            slot.live = true;
            return static_cast<MaterialIndex>(index);
        }
    }
    // Caps the table: at 65,535 slots the new index is 65,535, and at 65,536 slots the call fails
    // and returns 0.
    if (scene.materials.size() > 0xFFFF)
    {
        ReportError(*scene.sdk, kErrorOutOfMemory, "CreateMaterial: the material table is full", __FILE__, __LINE__);
        return 0;
    }
    scene.materials.push_back(MaterialSlot{desc, true, 0});
    return static_cast<MaterialIndex>(scene.materials.size() - 1);
}

void ReleaseMaterial(Scene& scene, MaterialIndex index)
{
    MaterialSlot* slot = FindSlot(scene, index);
    // Index 0 is refused, which keeps the fallback slot live.
    if (slot == nullptr || index == 0)
    {
        ReportInvalidParameter(*scene.sdk, "ReleaseMaterial");
        return;
    }
    // Only marks the slot; its description and use count stay, and the slot waits in the table for
    // reuse.
    slot->live = false;
}

bool IsMaterialLive(const Scene& scene, MaterialIndex index)
{
    return index < scene.materials.size() && scene.materials[index].live;
}

void LoadMaterial(Scene& scene, MaterialIndex index, const MaterialDesc& desc)
{
    MaterialSlot* slot = FindSlot(scene, index);
    // Unlike ReleaseMaterial, this accepts index 0, so the fallback's values can be replaced.
    if (slot == nullptr || !IsValid(desc))
    {
        ReportInvalidParameter(*scene.sdk, "LoadMaterial");
        return;
    }
    slot->desc = desc;
}

MaterialDesc SaveMaterial(const Scene& scene, MaterialIndex index)
{
    // A released or unknown index reads as the fallback in slot 0.
    return IsMaterialLive(scene, index) ? scene.materials[index].desc : scene.materials[0].desc;
}

int GetMaterialCount(const Scene& scene)
{
    // Counts live slots, slot 0 included when it is live; released slots waiting for reuse are
    // left out.
    return static_cast<int>(std::count_if(scene.materials.begin(), scene.materials.end(),
                                          [](const MaterialSlot& slot) { return slot.live; }));
}

const MaterialDesc& ShapeMaterial(const Scene& scene, const Shape& shape)
{
    const MaterialIndex index = shape.desc.material;
    return IsMaterialLive(scene, index) ? scene.materials[index].desc : scene.materials[0].desc;
}

// Counts the shapes that name the slot, whether it is released or not, so CreateMaterial will not
// reuse it under them; an out-of-range index is ignored.
void AddMaterialUse(Scene& scene, MaterialIndex index)
{
    if (index < scene.materials.size())
        ++scene.materials[index].shapeUses;
}

void RemoveMaterialUse(Scene& scene, MaterialIndex index)
{
    // The count stops at zero.
    if (index < scene.materials.size() && scene.materials[index].shapeUses > 0)
        --scene.materials[index].shapeUses;
}

float CombineValues(float a, int modeA, float b, int modeB)
{
    // Differing modes: the higher mode wins.
    switch (std::max(modeA, modeB))
    {
    case kCombineMin:
        return std::min(a, b);
    case kCombineMultiply:
        // Example: with both sides at kCombineMultiply, 0.5 and 0.4 give 0.2.
        return a * b;
    case kCombineMax:
        return std::max(a, b);
    // Any other mode value averages: 0.4 and 0.6 give 0.5.
    default:
        return (a + b) * 0.5f;
    }
}

CombinedMaterial CombineMaterials(const MaterialDesc& a, const MaterialDesc& b)
{
    const int fa = a.frictionCombine;
    const int fb = b.frictionCombine;
    const bool anisotropicA = (a.flags & kMaterialAnisotropic) != 0;
    const bool anisotropicB = (b.flags & kMaterialAnisotropic) != 0;
    // Along the second direction an isotropic material acts with its ordinary frictions.
    const float static2A = anisotropicA ? a.staticFriction2 : a.staticFriction;
    const float dynamic2A = anisotropicA ? a.dynamicFriction2 : a.dynamicFriction;
    const float static2B = anisotropicB ? b.staticFriction2 : b.staticFriction;
    const float dynamic2B = anisotropicB ? b.dynamicFriction2 : b.dynamicFriction;

    CombinedMaterial combined;
    combined.staticFriction = CombineValues(a.staticFriction, fa, b.staticFriction, fb);
    combined.dynamicFriction = CombineValues(a.dynamicFriction, fa, b.dynamicFriction, fb);
    combined.staticFriction2 = CombineValues(static2A, fa, static2B, fb);
    combined.dynamicFriction2 = CombineValues(dynamic2A, fa, dynamic2B, fb);
    // Restitution follows its own pair of modes, independent of the friction modes.
    combined.restitution = CombineValues(a.restitution, a.restitutionCombine, b.restitution, b.restitutionCombine);
    combined.anisotropic = anisotropicA || anisotropicB;
    combined.anisotropyDirection = Vector3f(1, 0, 0);
    if (combined.anisotropic)
        combined.anisotropyDirection = UnitOr(anisotropicA ? a.dirOfAnisotropy : b.dirOfAnisotropy, Vector3f(1, 0, 0));
    // The flag on either material turns friction off for the pair.
    combined.frictionDisabled = ((a.flags | b.flags) & kMaterialDisableFriction) != 0;
    return combined;
}
} // namespace kit
