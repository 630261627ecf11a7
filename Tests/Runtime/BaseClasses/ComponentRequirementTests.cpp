/*
 * Tests the component requirement tables. These record which components a component class needs,
 * which classes may appear more than once on a game object, and how components are grouped into a
 * named hierarchy. RegisterRequirementTestClasses registers and initialises all classes once per
 * process, before any test queries the tables. The last test shows that the tables are built at
 * first use from the classes registered at that time. A class added later stays out of them,
 * repeated InitComponentRequirements calls leave them as they are, and the returned vectors keep
 * their addresses.
 */
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/FakeComponentClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Tavik::Component;

using Tavik::FixedJoint;
using Tavik::HingeJoint;
using Tavik::Joint;
using Tavik::SpringJoint;
using FakeLateComponent = FakeComponentClass<908, Component>;

void RegisterRequirementTestClasses()
{
    // A function-local static is initialised only once, so registering and initialising happen on
    // the first SetUp and every later test reuses the result.
    static const bool registered = [] {
        EnsureClassesRegistered();
        Object::InitializeAllClasses();
        return true;
    }();
    (void)registered;
}

class ComponentRequirementTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterRequirementTestClasses(); }
};

// Read once at namespace scope and shared by all the cases below.
const int kTransform = Transform::GetClassIDStatic();

TEST_F(ComponentRequirementTest, RequiredClassesFollowTheRulesThroughDerivedClassesOnly)
{
    struct Case
    {
        int classID;
        std::vector<int> required;
    };
    // Each case gives the exact expected vector. A rule applies to the class it names and to
    // classes derived from it, never to its bases: SkinnedMeshRenderer needs Transform through
    // Renderer, while Component needs nothing. An unknown ID such as 12345 gives an empty list.
    const Case cases[] = {
        {SkinnedMeshRenderer::GetClassIDStatic(), {kTransform}},
        {MeshRenderer::GetClassIDStatic(), {kTransform}},
        {Renderer::GetClassIDStatic(), {kTransform}},
        {BoxCollider::GetClassIDStatic(), {kTransform}},
        {Rigidbody::GetClassIDStatic(), {kTransform}},
        {ConstantForce::GetClassIDStatic(), {Rigidbody::GetClassIDStatic()}},
        // Not transitive: a joint needs a rigidbody, not a transform.
        {FixedJoint::GetClassIDStatic(), {Rigidbody::GetClassIDStatic()}},
        {SpringJoint::GetClassIDStatic(), {Rigidbody::GetClassIDStatic()}},
        {GUILayer::GetClassIDStatic(), {Camera::GetClassIDStatic()}},
        {Skybox::GetClassIDStatic(), {Camera::GetClassIDStatic()}},
        {Light::GetClassIDStatic(), {kTransform}},
        {EllipsoidParticleEmitter::GetClassIDStatic(), {kTransform}},
        {WorldParticleCollider::GetClassIDStatic(), {kTransform}},
        // The emitter rule names the ellipsoid emitter only.
        {MeshParticleEmitter::GetClassIDStatic(), {}},
        {kTransform, {}},
        {Component::GetClassIDStatic(), {}},
        {12345, {}},
    };
    // Whole vectors are compared, so an extra, missing or repeated requirement fails the case.
    for (const Case& entry : cases)
        EXPECT_EQ(FindRequiredComponentsForComponent(entry.classID), entry.required)
            << Object::ClassIDToString(entry.classID) << " (" << entry.classID << ")";
}

TEST_F(ComponentRequirementTest, EveryRuleNamesARegisteredClass)
{
    // A rule naming a class that is not registered would fill the entry of class -1.
    EXPECT_TRUE(FindRequiredComponentsForComponent(-1).empty());
}

TEST_F(ComponentRequirementTest, MultipleInclusionIsAllowedForTheListedClassesOnly)
{
    struct Case
    {
        int classID;
        bool allowed;
    };
    // Each case gives whether the class may appear more than once on one game object; true comes
    // only from the class itself being listed.
    const Case cases[] = {
        {AudioSource::GetClassIDStatic(), true},
        {HingeJoint::GetClassIDStatic(), true},
        {FixedJoint::GetClassIDStatic(), true},
        {Skybox::GetClassIDStatic(), true},
        {SpringJoint::GetClassIDStatic(), false},
        // The flag is not inherited.
        {Joint::GetClassIDStatic(), false},
        {BoxCollider::GetClassIDStatic(), false},
        {kTransform, false},
        {Component::GetClassIDStatic(), false},
        {MonoBehaviour::GetClassIDStatic(), true},
        // The listed names the player registers no class for (CharacterJoint, ConfigurableJoint and
        // NetworkView) land under -1.
        {-1, true},
    };
    // The class name in the failure message is there to identify the failing case; for -1 it is
    // whatever ClassIDToString returns for an unregistered ID.
    for (const Case& entry : cases)
        EXPECT_EQ(DoesComponentAllowMultipleInclusion(entry.classID), entry.allowed)
            << Object::ClassIDToString(entry.classID) << " (" << entry.classID << ")";
}

// Turns each group entry into "name:id" and each entry with class ID 0 into "-", so a whole group
// can be compared as one list; group 0, for example, shows its separator as the third entry.
std::vector<std::string> EntryNames(const ComponentGroup& group)
{
    std::vector<std::string> names;
    for (const GOComponentDescription& entry : group.entries)
        names.push_back(entry.classID == 0 ? "-" : entry.name + ":" + std::to_string(entry.classID));
    return names;
}

TEST_F(ComponentRequirementTest, GroupsListTheirEntriesAndMiscellaneousTheRest)
{
    const std::vector<ComponentGroup>& groups = GetComponentHierarchy();
    // There are exactly six groups in a fixed order, with Miscellaneous last.
    ASSERT_EQ(groups.size(), 6u);
    const char* const names[] = {"Mesh", "Particles", "Physics", "Audio", "Rendering", "Miscellaneous"};
    for (size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i].name, names[i]);

    EXPECT_EQ(EntryNames(groups[0]), (std::vector<std::string>{"MeshFilter:33", "TextMesh:102", "-", "MeshRenderer:23"}));
    EXPECT_EQ(EntryNames(groups[3]), (std::vector<std::string>{"AudioListener:81", "AudioSource:82"}));
    // Physics and Rendering are checked by entry count only.
    EXPECT_EQ(groups[2].entries.size(), 17u);
    EXPECT_EQ(groups[4].entries.size(), 14u);
    // Every non-abstract component class named in no group, ascending, under its registered name.
    EXPECT_EQ(EntryNames(groups[5]),
              (std::vector<std::string>{"Component:2", "Transform:4", "Pipeline:17", "Animation:111",
                                        "MonoBehaviour:114", "LineRenderer:120", "SkinnedMeshRenderer:137"}));
}

TEST_F(ComponentRequirementTest, TablesAreBuiltOnceFromTheClassesRegisteredThen)
{
    // The reference is kept so the table's address can be compared after the late registration.
    const std::vector<int>& before = FindRequiredComponentsForComponent(MeshRenderer::GetClassIDStatic());
    ASSERT_EQ(before, std::vector<int>{kTransform});

    // A class registered after the first query is not taken into the tables.
    RegisterFakeClass<FakeLateComponent>("LateComponent");
    Object::InitializeAllClasses();
    // Repeating InitComponentRequirements three times still leaves the late class with no
    // requirements and no multiple-inclusion flag.
    for (int i = 0; i < 3; ++i)
    {
        InitComponentRequirements();
        EXPECT_TRUE(FindRequiredComponentsForComponent(FakeLateComponent::GetClassIDStatic()).empty());
        EXPECT_FALSE(DoesComponentAllowMultipleInclusion(FakeLateComponent::GetClassIDStatic()));
    }
    // The same address proves the vector for MeshRenderer was neither rebuilt nor moved.
    EXPECT_EQ(&FindRequiredComponentsForComponent(MeshRenderer::GetClassIDStatic()), &before);
    // Miscellaneous still has its seven entries; the late component class was not added to it.
    EXPECT_EQ(GetComponentHierarchy().back().entries.size(), 7u);
}
} // namespace
