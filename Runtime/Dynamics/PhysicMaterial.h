#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Dynamics/World/KitTypes.h"
#include "Runtime/Math/Vector3.h"

// The surface of colliders: frictions, bounciness, how two touching materials combine them, and
// an optional second friction direction. Its values live in its kit material in the active scene;
// colliders give their shapes its material index.
class PhysicMaterial : public TransferRedirects<PhysicMaterial, NamedObject>
{
public:
    using Super = NamedObject;

    explicit PhysicMaterial(ObjectCreationMode mode);
    ~PhysicMaterial() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetDynamicFriction() const;
    float GetStaticFriction() const;
    float GetBouncyness() const;
    float GetDynamicFriction2() const;
    float GetStaticFriction2() const;
    int GetFrictionCombine() const;
    int GetBounceCombine() const;
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }

    // Values that are not finite numbers (and unknown combine modes) are refused with an error;
    // the old value stays.
    void SetDynamicFriction(float friction);
    void SetStaticFriction(float friction);
    void SetBouncyness(float bounciness);
    void SetDynamicFriction2(float friction);
    void SetStaticFriction2(float friction);
    void SetFrictionCombine(int mode);
    void SetBounceCombine(int mode);
    void SetFrictionDirection2(const Vector3f& direction);

    // This material's values become kit material 0, which shapes without a material use.
    void CopyMaterialToDefault() const;
    // Applies friction direction 2: shorter than 0.1 switches anisotropic friction off.
    void UpdateFrictionDirection2();

    kit::MaterialIndex GetMaterialIndex() const { return m_MaterialIndex; }
    int32_t GetOwner() const { return m_Owner; }
    // Scene rebuilding: the values are saved and the kit material released, then made again in
    // the new scene.
    kit::MaterialDesc ReleaseKitMaterial();
    void CreateKitMaterial(const kit::MaterialDesc& desc);

    // The per-object copy of material (null: a fresh default material) that owner may change alone.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, const Object& owner);

    static int GetClassIDStatic() { return 134; }
    static const char* GetTypeString() { return "PhysicMaterial"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    kit::MaterialDesc Save() const;
    // Writes the values and, for setters other than the frictions, copies them to material 0 when
    // this is the manager's default material.
    void Apply(const kit::MaterialDesc& desc, bool copyToDefault);
    bool IsDefaultMaterial() const;

    Vector3f m_FrictionDirection2;
    kit::MaterialIndex m_MaterialIndex = 0;
    bool m_HasKitMaterial = false;
    int32_t m_Owner = 0;
};

void ForceInclude_PhysicMaterial();
