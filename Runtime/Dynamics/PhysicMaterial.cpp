/*
 * Keeps a collider surface's frictions, bounciness, combine modes and second friction direction in
 * a kit material of the active scene. Locally it holds only that direction, the kit index, a
 * has-material flag and an owner id. Each getter reads the whole description back with Save. Each
 * setter checks its value, changes one field of a saved copy and writes the copy back through
 * Apply. AwakeFromLoad pushes the normalised direction into the kit and, for the manager's default
 * material, copies every value to kit material 0. The manager calls ReleaseKitMaterial and then
 * CreateKitMaterial around a scene rebuild.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/World/Kit.h"

#include <cmath>

template class TransferRedirects<PhysicMaterial, NamedObject>;

namespace
{
// Reset writes this into both frictions, while the constructor starts from a default-constructed
// description instead.
const float kNewMaterialFriction = 0.4f;
// A direction shorter than this switches anisotropy off instead of being normalised, which also
// keeps the division in UpdateFrictionDirection2 away from zero: (0.05,0,0) gives none, while
// (0,2,0) gives (0,1,0).
const float kMinAnisotropyLength = 0.1f;

// Valid modes are 0 to kCombineModeCount-1; the combine setters refuse negative or larger values.
bool IsCombineMode(int mode)
{
    return mode >= 0 && mode < kit::kCombineModeCount;
}

} // namespace

// One MaterialDesc carries every kit value: Save fills it, the transfer reads or overwrites its
// fields, and on reading it is loaded back into the kit. The direction is only stored here and
// reaches the kit later, in AwakeFromLoad.
template <class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Values the stored data lack keep the kit material's current ones.
    kit::MaterialDesc desc = Save();
    transfer.Transfer(desc.dynamicFriction, "dynamicFriction");
    transfer.Transfer(desc.staticFriction, "staticFriction");
    // The stored keys (bouncyness, bounceCombine) differ from the kit field names and must stay as
    // written, or existing data would no longer match them.
    transfer.Transfer(desc.restitution, "bouncyness");
    transfer.Transfer(desc.frictionCombine, "frictionCombine");
    transfer.Transfer(desc.restitutionCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2");
    transfer.Transfer(desc.dynamicFriction2, "dynamicFriction2");
    transfer.Transfer(desc.staticFriction2, "staticFriction2");
    if constexpr (TransferFunction::IsReading())
    {
        if (kit::Scene* scene = GetDynamicsScene(); scene != nullptr && m_HasKitMaterial)
            kit::LoadMaterial(*scene, m_MaterialIndex, desc);
        // A non-finite direction from the data becomes the zero vector, which
        // UpdateFrictionDirection2 treats as no anisotropy.
        if (!IsFinite(m_FrictionDirection2))
            m_FrictionDirection2 = Vector3f();
    }
}

// Starts physics when no scene exists yet, so the kit material can be made. If there is still no
// scene afterwards, the object has no kit material: getters return default values and setters
// change nothing.
PhysicMaterial::PhysicMaterial(ObjectCreationMode mode) : TransferRedirects(mode)
{
    if (GetDynamicsScene() == nullptr)
        PhysicsManager::InitializeClass();
    CreateKitMaterial(kit::MaterialDesc{});
}

PhysicMaterial::~PhysicMaterial()
{
    ReleaseKitMaterial();
}

int PhysicMaterial::GetClassID() const
{
    return GetClassIDStatic();
}

// Returns the values held before the release so the caller can make them again. Clearing the flag
// turns later Save and Apply calls into defaults and no-ops until CreateKitMaterial, and a second
// call releases nothing.
kit::MaterialDesc PhysicMaterial::ReleaseKitMaterial()
{
    const kit::MaterialDesc desc = Save();
    kit::Scene* scene = GetDynamicsScene();
    if (scene != nullptr && m_HasKitMaterial)
        kit::ReleaseMaterial(*scene, m_MaterialIndex);
    m_HasKitMaterial = false;
    return desc;
}

void PhysicMaterial::CreateKitMaterial(const kit::MaterialDesc& desc)
{
    kit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // Index 0 is the shared default that CopyMaterialToDefault and SetupDefaultMaterial overwrite,
    // so a returned 0 counts as having no material of its own.
    m_MaterialIndex = kit::CreateMaterial(*scene, desc);
    m_HasKitMaterial = m_MaterialIndex != 0;
}

kit::MaterialDesc PhysicMaterial::Save() const
{
    kit::Scene* scene = GetDynamicsScene();
    return scene != nullptr && m_HasKitMaterial ? kit::SaveMaterial(*scene, m_MaterialIndex) : kit::MaterialDesc{};
}

bool PhysicMaterial::IsDefaultMaterial() const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Compares against the pointer the manager resolved in its last SetupDefaultMaterial, not
    // against its stored reference.
    return manager != nullptr && manager->GetDefaultMaterial() == this;
}

void PhysicMaterial::Apply(const kit::MaterialDesc& desc, bool copyToDefault)
{
    kit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || !m_HasKitMaterial)
        return;
    kit::LoadMaterial(*scene, m_MaterialIndex, desc);
    SetDirty();
    if (copyToDefault && IsDefaultMaterial())
        CopyMaterialToDefault();
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    // Only the two frictions differ from a default description; combine modes, bounciness and
    // flags return to the description's defaults. AwakeFromLoad below then clears anisotropy in
    // the kit and refreshes material 0 if this is the default.
    kit::MaterialDesc desc;
    desc.dynamicFriction = kNewMaterialFriction;
    desc.staticFriction = kNewMaterialFriction;
    if (kit::Scene* scene = GetDynamicsScene(); scene != nullptr && m_HasKitMaterial)
        kit::LoadMaterial(*scene, m_MaterialIndex, desc);
    m_FrictionDirection2 = Vector3f();
    AwakeFromLoad(kDefaultAwakeFromLoad);
}

void PhysicMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateFrictionDirection2();
    if (IsDefaultMaterial())
        CopyMaterialToDefault();
}

void PhysicMaterial::UpdateFrictionDirection2()
{
    kit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr || !m_HasKitMaterial)
        return;
    kit::MaterialDesc desc = Save();
    const Vector3f& direction = m_FrictionDirection2;
    // Worked example: a direction of (3,0,4) has length 5 and becomes (0.6,0,0.8) with the
    // anisotropic flag set.
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length < kMinAnisotropyLength)
    {
        desc.dirOfAnisotropy = Vector3f();
        desc.flags &= ~static_cast<uint32_t>(kit::kMaterialAnisotropic);
    }
    else
    {
        desc.dirOfAnisotropy = Vector3f(direction.x / length, direction.y / length, direction.z / length);
        desc.flags |= kit::kMaterialAnisotropic;
    }
    kit::LoadMaterial(*scene, m_MaterialIndex, desc);
}

void PhysicMaterial::CopyMaterialToDefault() const
{
    if (kit::Scene* scene = GetDynamicsScene(); scene != nullptr && m_HasKitMaterial)
        kit::LoadMaterial(*scene, 0, Save());
}

float PhysicMaterial::GetDynamicFriction() const
{
    // Each getter saves the whole description and returns one field, so it reports what the kit
    // holds now.
    return Save().dynamicFriction;
}

float PhysicMaterial::GetStaticFriction() const
{
    return Save().staticFriction;
}

float PhysicMaterial::GetBouncyness() const
{
    return Save().restitution;
}

float PhysicMaterial::GetDynamicFriction2() const
{
    return Save().dynamicFriction2;
}

float PhysicMaterial::GetStaticFriction2() const
{
    return Save().staticFriction2;
}

int PhysicMaterial::GetFrictionCombine() const
{
    return Save().frictionCombine;
}

int PhysicMaterial::GetBounceCombine() const
{
    return Save().restitutionCombine;
}

void PhysicMaterial::SetDynamicFriction(float friction)
{
    if (!std::isfinite(friction))
        return ReportInvalidPhysicsParameter("PhysicMaterial.dynamicFriction");
    // Read-modify-write: Save copies every field, so only the named one changes.
    kit::MaterialDesc desc = Save();
    desc.dynamicFriction = friction;
    Apply(desc, false);
}

void PhysicMaterial::SetStaticFriction(float friction)
{
    if (!std::isfinite(friction))
        return ReportInvalidPhysicsParameter("PhysicMaterial.staticFriction");
    kit::MaterialDesc desc = Save();
    desc.staticFriction = friction;
    Apply(desc, false);
}

void PhysicMaterial::SetBouncyness(float bounciness)
{
    if (!std::isfinite(bounciness))
        return ReportInvalidPhysicsParameter("PhysicMaterial.bouncyness");
    kit::MaterialDesc desc = Save();
    desc.restitution = bounciness;
    Apply(desc, true);
}

void PhysicMaterial::SetDynamicFriction2(float friction)
{
    if (!std::isfinite(friction))
        return ReportInvalidPhysicsParameter("PhysicMaterial.dynamicFriction2");
    kit::MaterialDesc desc = Save();
    desc.dynamicFriction2 = friction;
    Apply(desc, true);
}

void PhysicMaterial::SetStaticFriction2(float friction)
{
    if (!std::isfinite(friction))
        return ReportInvalidPhysicsParameter("PhysicMaterial.staticFriction2");
    kit::MaterialDesc desc = Save();
    desc.staticFriction2 = friction;
    Apply(desc, true);
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    if (!IsCombineMode(mode))
        return ReportInvalidPhysicsParameter("PhysicMaterial.frictionCombine");
    kit::MaterialDesc desc = Save();
    desc.frictionCombine = mode;
    Apply(desc, true);
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    if (!IsCombineMode(mode))
        return ReportInvalidPhysicsParameter("PhysicMaterial.bounceCombine");
    kit::MaterialDesc desc = Save();
    desc.restitutionCombine = mode;
    Apply(desc, true);
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    if (!IsFinite(direction))
        return ReportInvalidPhysicsParameter("PhysicMaterial.frictionDirection2");
    // Stored before the update because UpdateFrictionDirection2 reads the member. A zero or very
    // short vector is accepted and switches anisotropy off.
    m_FrictionDirection2 = direction;
    SetDirty();
    UpdateFrictionDirection2();
    if (IsDefaultMaterial())
        CopyMaterialToDefault();
}

// When owner already owns material, that material is returned unchanged, so repeated calls keep
// one copy per owner. Otherwise a new object is made, filled from material (or from Reset when
// material is null), and stamped with owner's instance id. The source is left untouched.
PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, const Object& owner)
{
    if (material != nullptr && material->m_Owner == owner.GetInstanceID())
        return material;
    PhysicMaterial* copy = static_cast<PhysicMaterial*>(Object::Produce(GetClassIDStatic(), 0, kCreateObjectDefault));
    if (material == nullptr)
    {
        copy->Reset();
        copy->SetName("Default (Instance)");
    }
    else
    {
        copy->SetName(material->GetName() + " (Instance)");
        // The values go in first; the copied direction reaches the kit through the AwakeFromLoad
        // call below.
        copy->Apply(material->Save(), false);
        copy->m_FrictionDirection2 = material->m_FrictionDirection2;
    }
    copy->m_Owner = owner.GetInstanceID();
    copy->AwakeFromLoad(kDefaultAwakeFromLoad);
    return copy;
}

void PhysicMaterial::RegisterClass()
{
    RegisterClassWithBase<PhysicMaterial>("PhysicMaterial", false);
}

Object* PhysicMaterial::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<PhysicMaterial>(mode);
}

void ForceInclude_PhysicMaterial()
{
}

namespace
{
void InitializePhysicMaterialModule()
{
    // Only registration is hooked; this class has no initialise or cleanup callbacks of its own.
    RegisterInitializeClassCallback(PhysicMaterial::GetClassIDStatic(), &PhysicMaterial::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gPhysicMaterialModule("PhysicMaterial", &InitializePhysicMaterialModule);
} // namespace
