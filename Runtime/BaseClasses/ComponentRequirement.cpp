/*
 * Builds the component requirement tables lazily, on the first query, from fixed name-based rules.
 * Each name is resolved through the class registry, so the tables reflect the classes registered
 * at that moment, and an unknown name becomes ID -1. A requirement rule is copied onto every
 * registered class derived from the named class. The catalogue takes the listed groups in order
 * and then a Miscellaneous group holding every remaining non-abstract component class in ascending
 * ID order. The tables are file-level globals, built once under gInitialized.
 */
#include "Runtime/BaseClasses/ComponentRequirement.h"

#include "Runtime/BaseClasses/BaseObject.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
struct RequirementRule
{
    const char* className;
    const char* requiredClassName;
};

// Each rule also applies to every registered class derived from the named class, through
// AddRequiredClassIMPL.
const RequirementRule kRequirementRules[] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"Rigidbody", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"TextMesh", "Transform"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"RenderLayer", "Camera"},
    {"ConstantForce", "Rigidbody"},
    {"Halo", "Transform"},
};

// Derived classes do not inherit this flag.
const char* const kMultipleInclusionClasses[] = {
    "HingeJoint", "FixedJoint", "CharacterJoint", "ConfigurableJoint",
    "AudioSource", "Skybox", "MonoBehaviour", "NetworkView",
};

// Null stands for a separator entry.
struct GroupTemplate
{
    const char* name;
    std::vector<const char*> entries;
};

const GroupTemplate kComponentGroups[] = {
    {"Mesh", {"MeshFilter", "TextMesh", nullptr, "MeshRenderer"}},
    {"Particles",
     {"EllipsoidParticleEmitter", "MeshParticleEmitter", nullptr, "ParticleAnimator", "WorldParticleCollider", nullptr,
      "ParticleRenderer", "TrailRenderer"}},
    {"Physics",
     {"Rigidbody", "CharacterController", nullptr, "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
      "WheelCollider", "RaycastCollider", nullptr, "HingeJoint", "FixedJoint", "SpringJoint", "CharacterJoint",
      "ConfigurableJoint", nullptr, "ConstantForce"}},
    {"Audio", {"AudioListener", "AudioSource"}},
    {"Rendering",
     {"Camera", "Light", "Projector", nullptr, "Halo", "LensFlare", nullptr, "GUITexture", "GUIText", nullptr, "Skybox",
      "GUILayer", "FlareLayer", "HaloLayer"}},
};

// Root class whose non-abstract descendants make up the catalogue.
constexpr int kComponentClassID = 2;

// Keyed by class ID; each value is sorted and holds no duplicates.
std::map<int, std::vector<int>> gRequiredClasses;
std::map<int, bool> gAllowsMultipleInclusion;
std::set<int> gDoesComponentAllowReplacement;
std::vector<ComponentGroup> gComponentHierarchy;
bool gInitialized = false;

// Keeps the vector sorted and unique. Inserting 5 into {3, 9} gives {3, 5, 9}, and inserting 9
// again leaves it unchanged.
void InsertSorted(std::vector<int>& set, int classID)
{
    const auto position = std::lower_bound(set.begin(), set.end(), classID);
    if (position == set.end() || *position != classID)
        set.insert(position, classID);
}

// An unregistered required name puts -1 into the lists; an unregistered class name keys its rule
// under -1.
void AddRequiredClassIMPL(const char* className, const char* requiredClassName)
{
    const int classID = Object::StringToClassID(className);
    const int requiredClassID = Object::StringToClassID(requiredClassName);
    std::vector<int> derived;
    Object::FindAllDerivedClasses(classID, &derived, false);
    // The class itself is added explicitly; if the search already returned it, InsertSorted drops
    // the duplicate.
    derived.push_back(classID);
    for (int derivedID : derived)
        InsertSorted(gRequiredClasses[derivedID], requiredClassID);
}
} // namespace

void InitComponentRequirements()
{
    // Later calls return at once, so classes registered after the first query never enter the
    // tables.
    if (gInitialized)
        return;
    gInitialized = true;

    gRequiredClasses.clear();
    gAllowsMultipleInclusion.clear();
    gComponentHierarchy.clear();

    std::vector<int> componentClasses;
    // Only non-abstract classes are listed, so abstract classes never appear under Miscellaneous.
    Object::FindAllDerivedClasses(kComponentClassID, &componentClasses, true);
    std::set<int> remaining(componentClasses.begin(), componentClasses.end());

    for (const RequirementRule& rule : kRequirementRules)
        AddRequiredClassIMPL(rule.className, rule.requiredClassName);

    // Only the Collider class itself is entered; its derived classes are not.
    gDoesComponentAllowReplacement.insert(Object::StringToClassID("Collider"));

    for (const char* name : kMultipleInclusionClasses)
        gAllowsMultipleInclusion[Object::StringToClassID(name)] = true;

    for (const GroupTemplate& group : kComponentGroups)
    {
        ComponentGroup& built = gComponentHierarchy.emplace_back();
        built.name = group.name;
        for (const char* name : group.entries)
        {
            if (name == nullptr)
            {
                // A separator is a default entry: class ID 0 and an empty name.
                built.entries.push_back(GOComponentDescription{});
                continue;
            }
            const int classID = Object::StringToClassID(name);
            built.entries.push_back(GOComponentDescription{classID, name});
            // Whatever a group lists is removed from Miscellaneous; erasing an absent ID, such as
            // -1, changes nothing.
            remaining.erase(classID);
        }
    }

    ComponentGroup& miscellaneous = gComponentHierarchy.emplace_back();
    miscellaneous.name = "Miscellaneous";
    for (int classID : remaining)
        miscellaneous.entries.push_back(GOComponentDescription{classID, Object::ClassIDToString(classID)});
}

const std::vector<int>& FindRequiredComponentsForComponent(int classID)
{
    InitComponentRequirements();
    // operator[] inserts an empty list for a class without rules. The returned reference stays
    // valid because map nodes do not move.
    return gRequiredClasses[classID];
}

bool DoesComponentAllowMultipleInclusion(int classID)
{
    InitComponentRequirements();
    // An unlisted class gets a false entry inserted and returns false.
    return gAllowsMultipleInclusion[classID];
}

const std::vector<ComponentGroup>& GetComponentHierarchy()
{
    InitComponentRequirements();
    return gComponentHierarchy;
}
