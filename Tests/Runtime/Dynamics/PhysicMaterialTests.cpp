/*
 * Checks PhysicMaterial against the values the kit scene holds for it: defaults, anisotropy,
 * per-object copies, pushing the default material to kit material 0, refusal of non-finite values,
 * and when a freed index is reused. Each test registers the classes and starts physics in SetUp.
 * Materials made through NewMaterial are listed in owned and destroyed in TearDown.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/World/Kit.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
class PhysicMaterialTest : public testing::Test
{
protected:
    // Destroyed in TearDown; a test that destroys one of these itself must first pop it from the
    // list.
    std::vector<Object*> owned;

    void SetUp() override
    {
        EnsureClassesRegistered();
        PhysicsManager::InitializeClass();
    }
    void TearDown() override
    {
        for (Object* object : owned)
            DestroyObject(object);
    }

    PhysicMaterial& NewMaterial(const char* name)
    {
        auto* material =
            static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::GetClassIDStatic(), 0, kCreateObjectDefault));
        // Reset gives the defaults that the first test checks.
        material->Reset();
        material->SetName(name);
        owned.push_back(material);
        return *material;
    }
    // Reads back what the kit scene holds at the material's index, not the material's own fields.
    kit::MaterialDesc KitValues(const PhysicMaterial& material)
    {
        return kit::SaveMaterial(*GetDynamicsScene(), material.GetMaterialIndex());
    }
};

TEST_F(PhysicMaterialTest, ANewMaterialStartsWithTheScriptDefaults)
{
    PhysicMaterial& material = NewMaterial("new");
    EXPECT_FLOAT_EQ(material.GetDynamicFriction(), 0.4f);
    EXPECT_FLOAT_EQ(material.GetStaticFriction(), 0.4f);
    EXPECT_EQ(material.GetBouncyness(), 0.0f);
    EXPECT_EQ(material.GetFrictionCombine(), kit::kCombineAverage);
    EXPECT_EQ(material.GetBounceCombine(), kit::kCombineAverage);
    // Indices 0 to 2 are taken by the default and the two built-in kit materials.
    EXPECT_GE(material.GetMaterialIndex(), 3);
}

TEST_F(PhysicMaterialTest, OnlyADirectionOfAtLeastATenthSwitchesAnisotropyOn)
{
    PhysicMaterial& material = NewMaterial("grain");
    const struct
    {
        Vector3f direction;
        bool anisotropic;
        Vector3f unit;
    } cases[] = {{Vector3f(0.05f, 0, 0), false, Vector3f()}, {Vector3f(0, 2, 0), true, Vector3f(0, 1, 0)}};
    for (const auto& c : cases)
    {
        material.SetFrictionDirection2(c.direction);
        EXPECT_EQ((KitValues(material).flags & kit::kMaterialAnisotropic) != 0, c.anisotropic);
        EXPECT_EQ(KitValues(material).dirOfAnisotropy, c.unit);
        // The material keeps the direction as given, unnormalised.
        EXPECT_EQ(material.GetFrictionDirection2(), c.direction);
    }
}

TEST_F(PhysicMaterialTest, PerObjectCopiesAreMadeOnceAndLeaveTheSourceAlone)
{
    auto* owner = static_cast<Tavik::GameObject*>(
        Object::Produce(Tavik::GameObject::GetClassIDStatic(), 0, kCreateObjectDefault));
    owned.push_back(owner);
    // With no source, a copy of the defaults is made and owned by the game object.
    PhysicMaterial* fresh = PhysicMaterial::GetInstantiatedMaterial(nullptr, *owner);
    owned.push_back(fresh);
    EXPECT_EQ(fresh->GetName(), "Default (Instance)");
    EXPECT_FLOAT_EQ(fresh->GetDynamicFriction(), 0.4f);
    EXPECT_EQ(fresh->GetOwner(), owner->GetInstanceID());
    // Handing in a copy that the same owner already has returns it unchanged instead of copying
    // again.
    EXPECT_EQ(PhysicMaterial::GetInstantiatedMaterial(fresh, *owner), fresh);

    PhysicMaterial& rubber = NewMaterial("Rubber");
    rubber.SetDynamicFriction(0.9f);
    rubber.SetBouncyness(0.8f);
    rubber.SetFrictionDirection2(Vector3f(0, 0, 1));
    PhysicMaterial* copy = PhysicMaterial::GetInstantiatedMaterial(&rubber, *owner);
    owned.push_back(copy);
    EXPECT_NE(copy, &rubber);
    EXPECT_EQ(copy->GetName(), "Rubber (Instance)");
    EXPECT_FLOAT_EQ(copy->GetDynamicFriction(), 0.9f);
    EXPECT_FLOAT_EQ(copy->GetBouncyness(), 0.8f);
    EXPECT_EQ(copy->GetFrictionDirection2(), Vector3f(0, 0, 1));
    EXPECT_NE(KitValues(*copy).flags & kit::kMaterialAnisotropic, 0u);
    // Changing the copy leaves the source's value as it was.
    copy->SetDynamicFriction(0.1f);
    EXPECT_FLOAT_EQ(rubber.GetDynamicFriction(), 0.9f);
}

TEST_F(PhysicMaterialTest, TheDefaultMaterialPassesAllButItsFrictionsOnAtOnce)
{
    auto* manager = static_cast<PhysicsManager*>(
        Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    Object* previous = GetManagerContext().m_Managers[ManagerContext::kPhysicsManager];
    // A fresh manager is put in the physics slot for this test; the previous one is restored at
    // the end.
    GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = manager;
    PhysicMaterial& material = NewMaterial("ground");
    manager->SetDefaultMaterialReference(&material);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    material.SetBouncyness(0.5f);
    material.SetDynamicFriction(0.9f);
    const kit::MaterialDesc material0 = kit::SaveMaterial(*GetDynamicsScene(), 0);
    // A bounce change reaches material 0 at once, while dynamic friction there stays 0.4 until the
    // material is woken from load.
    EXPECT_FLOAT_EQ(material0.restitution, 0.5f);
    EXPECT_FLOAT_EQ(material0.dynamicFriction, 0.4f);
    material.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(kit::SaveMaterial(*GetDynamicsScene(), 0).dynamicFriction, 0.9f);

    // Clearing the default and setting it up again leaves material 0 free of this material before
    // the manager goes.
    manager->SetDefaultMaterialReference(PPtr<PhysicMaterial>());
    manager->SetupDefaultMaterial();
    GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = previous;
    DestroyObject(manager);
}

TEST_F(PhysicMaterialTest, ValuesThatAreNotFiniteAreRefusedWithTheOldOnesKept)
{
    PhysicMaterial& material = NewMaterial("kept");
    material.SetFrictionDirection2(Vector3f(1, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string output = CaptureStdout([&] {
        material.SetDynamicFriction(nan);
        material.SetStaticFriction(std::numeric_limits<float>::infinity());
        material.SetFrictionDirection2(Vector3f(nan, 0, 0));
        // 7 is out of the range of combine modes.
        material.SetFrictionCombine(7);
    });
    EXPECT_NE(output.find("invalid parameter"), std::string::npos) << output;
    // Each refused setter kept its old value.
    EXPECT_FLOAT_EQ(material.GetDynamicFriction(), 0.4f);
    EXPECT_FLOAT_EQ(material.GetStaticFriction(), 0.4f);
    EXPECT_EQ(material.GetFrictionDirection2(), Vector3f(1, 0, 0));
    EXPECT_EQ(material.GetFrictionCombine(), kit::kCombineAverage);
}

TEST_F(PhysicMaterialTest, ADestroyedMaterialsIndexWaitsForItsShapes)
{
    PhysicMaterial* material = &NewMaterial("gone");
    const kit::MaterialIndex index = material->GetMaterialIndex();
    kit::ActorDesc desc;
    kit::ShapeDesc shape;
    // The actor's shape uses the material's index.
    shape.material = index;
    desc.shapes.push_back(shape);
    const kit::ActorId actor = kit::CreateActor(*GetDynamicsScene(), desc);
    // Taken off the list because it is destroyed here and must not be destroyed again.
    owned.pop_back();
    DestroyObject(material);
    PhysicMaterial& next = NewMaterial("next");
    // The index is still held by the actor's shape, so a new material gets a different one.
    EXPECT_NE(next.GetMaterialIndex(), index);
    kit::ReleaseActor(*GetDynamicsScene(), actor);
}
} // namespace
