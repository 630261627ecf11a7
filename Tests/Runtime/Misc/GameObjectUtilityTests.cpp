/*
 * Tests the game-object utilities against the doubles. It covers adding components by class ID,
 * class name or script, with the exact error text for each refusal, and required components being
 * added first and recursively. It also covers removal being refused while others depend on a
 * component, plus CreateGameObject, CreatePrimitive, tag lookup, script lookups, ResetObject and
 * SendMessageToEveryone. The fixture can install a BuildSettings with a content version in the
 * manager context, which changes whether abstract script classes are accepted, and clears that
 * slot again in TearDown. Failures inside nested additions are logged rather than returned, so
 * those tests capture stdout.
 */
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Runtime/Misc/GameObjectTestDoubles.h"
#include "Tests/Support/CaptureOutput.h"

#include <algorithm>
#include <functional>

namespace
{
using Tavik::Component;
using Tavik::GameObject;

class GameObjectUtilityTest : public GameObjectTestWithDoubles
{
protected:
    void TearDown() override
    {
        // The slot is cleared before the base TearDown destroys the owned BuildSettings, so the
        // context never holds a destroyed object.
        GetManagerContext().m_Managers[ManagerContext::kBuildSettings] = nullptr;
        GameObjectTestWithDoubles::TearDown();
    }

    void SetContentVersion(const std::string& version)
    {
        // Each call makes a new owned BuildSettings and replaces the context's pointer, so a loop
        // over cases can set a version for each case.
        auto* settings = Own(new BuildSettings(kCreateObjectDefault));
        settings->m_Version = version;
        settings->AwakeFromLoad(kDefaultAwakeFromLoad);
        GetManagerContext().m_Managers[ManagerContext::kBuildSettings] = settings;
    }
};

const int kTransformID = Transform::GetClassIDStatic();

TEST_F(GameObjectUtilityTest, AddingNativeComponentsFailsWithTheseTexts)
{
    // label names the case in failure output, add makes the attempt with an optional error text,
    // error is the exact expected text, and componentsAfter lists the components left on the
    // object.
    struct Case
    {
        const char* label;
        std::function<Component*(GameObject&, std::string*)> add;
        const char* error;
        std::vector<std::string> componentsAfter;
    };
    // In the third case the engine prefix is dropped, so only 'Nonexistent' appears in the text.
    const Case cases[] = {
        {"class that is not a component, by ID",
         [](GameObject& go, std::string* e) { return AddComponent(go, TextAsset::GetClassIDStatic(), nullptr, e); },
         "Can't add component because 'TextAsset' is not derived from Component.", {"Transform"}},
        {"class that is not a component, by name",
         [](GameObject& go, std::string* e) { return AddComponent(go, "TextAsset", e); },
         "Can't add component because 'TextAsset' is not derived from Component.", {"Transform"}},
        {"name of no class or script",
         [](GameObject& go, std::string* e) { return AddComponent(go, "TavikEngine.Nonexistent", e); },
         "Can't add component because class 'Nonexistent' doesn't exist!", {"Transform"}},
        {"second single-instance component",
         [](GameObject& go, std::string* e) { return AddComponent(go, kTransformID, nullptr, e); },
         "Can't add component 'Transform' to Hero because such a component is already added to the game object!",
         {"Transform"}},
        {"subclass of a present single-instance class",
         [](GameObject& go, std::string* e) { return AddComponent(go, "Transform", e); },
         "Can't add component 'Transform' to Hero because such a component is already added to the game object!",
         {"Transform"}},
        {"abstract class",
         [](GameObject& go, std::string* e) { return AddComponent(go, "Behaviour", e); },
         "Can't add component because the component 'Behaviour' can't be produced.", {"Transform"}},
        // The required components are added before the class turns out to be abstract.
        {"abstract class with requirements",
         [](GameObject& go, std::string* e) { return AddComponent(go, "Joint", e); },
         "Can't add component because the component 'Joint' can't be produced.", {"Transform", "Rigidbody"}},
    };
    for (const Case& entry : cases)
    {
        // Each case gets a fresh object that already has a Transform, so the single-instance cases
        // run into that Transform.
        GameObject& gameObject = MakeGameObject("Hero");
        ASSERT_NE(AddComponent(gameObject, kTransformID, nullptr, nullptr), nullptr);
        // Filled in beforehand so the expectation proves the failing call writes its text.
        std::string error = "untouched";
        EXPECT_EQ(entry.add(gameObject, &error), nullptr) << entry.label;
        EXPECT_EQ(error, entry.error) << entry.label;
        EXPECT_EQ(ComponentClassNames(gameObject), entry.componentsAfter) << entry.label;
        // Without an error text the same failure is silent.
        EXPECT_EQ(entry.add(gameObject, nullptr), nullptr) << entry.label;
    }
}

TEST_F(GameObjectUtilityTest, AddingScriptsFailsWithTheseTexts)
{
    // Both fake classes share one name and differ only in being abstract, so that is the only
    // difference between the abstract cases and the usable one.
    FakeMonoClass plain{"Player", "", nullptr, false, {}};
    FakeMonoClass abstract{"Player", "", nullptr, true, {}};
    struct Case
    {
        const char* label;
        FakeScriptHost::ScriptInfo info;
        bool compileErrors;
        const char* version;
        const char* error;
    };
    // Each ScriptInfo is {type, isEditorScript, klass}. Cases that differ only in compileErrors or
    // in version show which of those inputs changes the text. An empty expected error means the
    // addition must succeed.
    const Case cases[] = {
        {"class not found", {4, false, nullptr}, false, "2.1.0f1",
         "Can't add script behaviour Player. The scripts file name does not match the name of the class defined in the "
         "script!"},
        {"class not found after compile errors", {4, false, nullptr}, true, "2.1.0f1",
         "Can't add script behaviour Player. You need to fix all compile errors in all scripts first!"},
        {"editor script", {2, true, nullptr}, false, "2.1.0f1",
         "Can't add script behaviour Player because it is an editor script. To attach a script it needs to be outside "
         "the 'Editor' folder."},
        {"editor script not compiled yet", {-1, true, nullptr}, false, "2.1.0f1",
         "Can't add script behaviour Player because it is an editor script. To attach a script it needs to be outside "
         "the 'Editor' folder."},
        {"not compiled yet", {-1, false, nullptr}, false, "2.1.0f1",
         "Script Player has not finished compilation yet. Please wait until compilation of the script has finished and "
         "try again."},
        {"not a script behaviour", {3, false, nullptr}, false, "2.1.0f1",
         "Can't add script behaviour Player. The script needs to derive from MonoBehaviour!"},
        {"attachable without class", {0, false, nullptr}, false, "2.1.0f1",
         "Can't add script behaviour 'Player'. The script needs to derive from MonoBehaviour!"},
        {"attachable without class after compile errors", {0, false, nullptr}, true, "2.1.0f1",
         "Can't add script behaviour 'Player'. All scripts need to successfully compile first!"},
        {"abstract class", {0, false, AsMonoClass(abstract)}, false, "2.1a1",
         "Can't add script behaviour 'Player'. The script class can't be abstract!"},
        {"abstract class in later content", {0, false, AsMonoClass(abstract)}, false, "2.1.0f1",
         "Can't add script behaviour 'Player'. The script class can't be abstract!"},
        // Older content may attach abstract script classes.
        {"abstract class in older content", {0, false, AsMonoClass(abstract)}, false, "2.0.2f1", ""},
        {"usable script", {0, false, AsMonoClass(plain)}, false, "2.1.0f1", ""},
    };
    for (const Case& entry : cases)
    {
        GameObject& gameObject = MakeGameObject("Hero");
        // Compile state and version are set before the script is made, since the addition reads
        // both.
        m_Scripts.compileErrors = entry.compileErrors;
        SetContentVersion(entry.version);
        Object* script = MakeScript("Player", entry.info);
        std::string error;
        Component* added = AddComponent(gameObject, kScriptComponentClassID, script, &error);
        EXPECT_EQ(error, entry.error) << entry.label;
        // The addition succeeds exactly when the expected text is empty.
        EXPECT_EQ(added != nullptr, entry.error[0] == '\0') << entry.label;
        // A successful Player addition adds exactly one component, since these classes require
        // nothing; a refusal adds none.
        EXPECT_EQ(gameObject.GetComponentCount(), added != nullptr ? 1 : 0) << entry.label;
    }

    GameObject& gameObject = MakeGameObject("Hero");
    std::string error;
    // With no script at all, the refusal names no script.
    EXPECT_EQ(AddComponent(gameObject, kScriptComponentClassID, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour because the script couldn't be found.");
}

TEST_F(GameObjectUtilityTest, EnginePrefixIsDroppedFromClassNames)
{
    GameObject& gameObject = MakeGameObject("Hero");
    // The "TavikEngine." prefix is stripped, so this resolves to the native Transform class.
    Component* added = AddComponent(gameObject, "TavikEngine.Transform", nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetClassID(), kTransformID);
    // The prefix is compared with its letter case.
    std::string error;
    // With the prefix in lower case nothing is stripped, and the whole name appears in the error.
    EXPECT_EQ(AddComponent(gameObject, "tavikengine.Rigidbody", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'tavikengine.Rigidbody' doesn't exist!");
}

TEST_F(GameObjectUtilityTest, RequiredComponentsAreAddedFirstAndRecursively)
{
    GameObject& joint = MakeGameObject("Joint");
    ASSERT_NE(AddComponent(joint, "FixedJoint", nullptr), nullptr);
    // Each requirement lands before the class that asked for it, so FixedJoint itself comes last.
    EXPECT_EQ(ComponentClassNames(joint), (std::vector<std::string>{"Transform", "Rigidbody", "FixedJoint"}));

    // A derived class satisfies the requirement.
    GameObject& derived = MakeGameObject("Derived");
    ASSERT_NE(AddComponent(derived, "DerivedTestTransform", nullptr), nullptr);
    ASSERT_NE(AddComponent(derived, "MeshRenderer", nullptr), nullptr);
    // DerivedTestTransform meets MeshRenderer's Transform requirement, so no plain Transform is
    // added.
    EXPECT_EQ(ComponentClassNames(derived), (std::vector<std::string>{"DerivedTestTransform", "MeshRenderer"}));

    // Classes that allow it are added more than once; their requirements only once.
    GameObject& audio = MakeGameObject("Audio");
    ASSERT_NE(AddComponent(audio, "AudioSource", nullptr), nullptr);
    ASSERT_NE(AddComponent(audio, "AudioSource", nullptr), nullptr);
    // The second AudioSource finds its Transform already present and adds no second one.
    EXPECT_EQ(ComponentClassNames(audio), (std::vector<std::string>{"Transform", "AudioSource", "AudioSource"}));
}

TEST_F(GameObjectUtilityTest, NativeComponentIsResetBeforeAndAfterAttaching)
{
    GameObject& gameObject = MakeGameObject("Hero");
    // Cleared after MakeGameObject so that only the addition's calls are counted.
    gDoubleCalls.clear();
    Component* behaviour = AddComponent(gameObject, "RecordingBehaviour", nullptr);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(std::count(gDoubleCalls.begin(), gDoubleCalls.end(), "Reset"), 2);
    EXPECT_EQ(behaviour->GetGameObjectPtr(), &gameObject);
    EXPECT_TRUE(behaviour->GetFlagByte() & Object::kDirtyFlag);
}

TEST_F(GameObjectUtilityTest, ScriptComponentGetsItsScriptAwakeAndReset)
{
    FakeMonoClass playerClass{"Player", "", nullptr, false, {}};
    Object* script = MakeScript("Player", {0, false, AsMonoClass(playerClass)});
    GameObject& gameObject = MakeGameObject("Hero");

    gDoubleCalls.clear();
    // Adding by the class name "Player" finds the script through the host's FindRuntimeScript by
    // name, and the result is a script component.
    Component* added = AddComponent(gameObject, "Player", nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetClassID(), kScriptComponentClassID);
    EXPECT_NE(dynamic_cast<MonoBehaviour*>(added), nullptr);
    EXPECT_EQ(m_Scripts.assigned[added], script);
    // The log order shows the script is assigned before SetupAwake runs.
    EXPECT_EQ(gDoubleCalls, (std::vector<std::string>{"SetScript Player", "SetupAwake"}));
}

TEST_F(GameObjectUtilityTest, ScriptRequirementsAddNativeClassesAndScripts)
{
    FakeMonoClass rigidbody{"Rigidbody", "tavikengine", nullptr, false, {}};
    FakeMonoClass transform{"Transform", "TavikEngine", nullptr, false, {}};
    FakeMonoClass helper{"Helper", "", nullptr, false, {}};
    FakeMonoClass unknown{"Unknown", "", nullptr, false, {}};
    // Player's requirements mix a null entry, two native classes whose namespaces differ in letter
    // case, a script class, and a class that no script or native class stands for.
    FakeMonoClass player{"Player", "", nullptr, false,
                         {nullptr, AsMonoClass(rigidbody), AsMonoClass(unknown), AsMonoClass(helper),
                          AsMonoClass(transform)}};
    // These maps let the code under test tie the fake Transform and Rigidbody classes to native
    // class IDs.
    m_Scripts.nativeClasses[kTransformID] = AsMonoClass(transform);
    m_Scripts.nativeClasses[Rigidbody::GetClassIDStatic()] = AsMonoClass(rigidbody);
    Object* playerScript = MakeScript("Player", {0, false, AsMonoClass(player)});
    Object* helperScript = MakeScript("Helper", {0, false, AsMonoClass(helper)});

    GameObject& gameObject = MakeGameObject("Hero");
    Component* added = AddComponent(gameObject, kScriptComponentClassID, playerScript, nullptr);
    ASSERT_NE(added, nullptr);
    // Traced result: Transform and Rigidbody come from the native requirements, then Helper's
    // script component, then Player's; the null and Unknown entries add nothing.
    EXPECT_EQ(ComponentClassNames(gameObject),
              (std::vector<std::string>{"Transform", "Rigidbody", "MonoBehaviour", "MonoBehaviour"}));
    EXPECT_EQ(m_Scripts.GetScript(*gameObject.GetComponentAtIndex(2)), helperScript);
    EXPECT_EQ(m_Scripts.GetScript(*gameObject.GetComponentAtIndex(3)), playerScript);
}

TEST_F(GameObjectUtilityTest, FailedNestedAdditionIsLoggedAndTheOuterOneGoesOn)
{
    FakeMonoClass broken{"Broken", "", nullptr, false, {}};
    // Broken has the same type as the "not a script behaviour" case above, so its nested addition
    // is refused.
    FakeMonoClass player{"Player", "", nullptr, false, {AsMonoClass(broken)}};
    MakeScript("Player", {0, false, AsMonoClass(player)});
    MakeScript("Broken", {3, false, AsMonoClass(broken)});

    GameObject& gameObject = MakeGameObject("Hero");
    Component* added = nullptr;
    // The nested refusal goes to stdout rather than to the outer call, which still returns Player.
    const std::string output = CaptureStdout([&] { added = AddComponent(gameObject, "Player", nullptr); });
    EXPECT_NE(added, nullptr);
    EXPECT_NE(output.find("Can't add script behaviour Broken. The script needs to derive from MonoBehaviour!"),
              std::string::npos)
        << output;
    // Only Player is on the object; the refused Broken left nothing behind.
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

TEST_F(GameObjectUtilityTest, ScriptsRequiringEachOtherAreAddedOnce)
{
    FakeMonoClass first{"First", "", nullptr, false, {}};
    FakeMonoClass second{"Second", "", nullptr, false, {AsMonoClass(first)}};
    // Set after construction, since each class needs the other's address; now the two require each
    // other.
    first.required = {AsMonoClass(second)};
    MakeScript("First", {0, false, AsMonoClass(first)});
    MakeScript("Second", {0, false, AsMonoClass(second)});

    GameObject& gameObject = MakeGameObject("Hero");
    Component* added = nullptr;
    const std::string output = CaptureStdout([&] { added = AddComponent(gameObject, "First", nullptr); });
    ASSERT_NE(added, nullptr);
    // There are two components, one per class. The nested attempt to add First again, while
    // First's requirement is being added, is refused with the logged text, and the outer addition
    // goes on.
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
    EXPECT_NE(output.find("Can't add component 'First' to Hero because its required components require it in turn!"),
              std::string::npos)
        << output;
}

TEST_F(GameObjectUtilityTest, AScriptsAwakeMayAddAnotherOfItsClass)
{
    FakeMonoClass builder{"Builder", "", nullptr, false, {}};
    MakeScript("Builder", {0, false, AsMonoClass(builder)});
    // A bounded builder: each Awake adds the next one, three in all.
    int built = 0;
    std::vector<Component*> nested;
    // Traced: the first Awake makes built 1 and adds a second Builder, whose Awake makes built 2
    // and adds a third; the third Awake makes built 3 and adds nothing.
    m_Scripts.awake = [&](Component& behaviour) {
        if (++built < 3)
            nested.push_back(AddComponent(*behaviour.GetGameObjectPtr(), "Builder", nullptr));
    };

    GameObject& gameObject = MakeGameObject("Hero");
    Component* added = nullptr;
    const std::string output = CaptureStdout([&] { added = AddComponent(gameObject, "Builder", nullptr); });
    // The hook captures locals by reference, so it is cleared before they go out of scope while
    // the fixture's host lives on.
    m_Scripts.awake = nullptr;
    EXPECT_NE(added, nullptr);
    EXPECT_EQ(std::count(nested.begin(), nested.end(), nullptr), 0);
    EXPECT_EQ(ComponentClassNames(gameObject),
              (std::vector<std::string>{"MonoBehaviour", "MonoBehaviour", "MonoBehaviour"}));
    // Adding the same class from its own Awake is not taken for a requirement cycle, so nothing is
    // logged.
    EXPECT_EQ(output, "");
}

TEST_F(GameObjectUtilityTest, RemovingAComponentOthersDependOnIsRefused)
{
    FakeMonoClass transformClass{"Transform", "TavikEngine", nullptr, false, {}};
    FakeMonoClass player{"Player", "", nullptr, false, {AsMonoClass(transformClass)}};
    // Maps Player's required class to the native Transform, so the script depends on the Transform
    // too.
    m_Scripts.nativeClasses[kTransformID] = AsMonoClass(transformClass);
    MakeScript("Player", {0, false, AsMonoClass(player)});

    GameObject& gameObject = MakeGameObject("Hero");
    ASSERT_NE(AddComponent(gameObject, "MeshRenderer", nullptr), nullptr);
    ASSERT_NE(AddComponent(gameObject, "Rigidbody", nullptr), nullptr);
    ASSERT_NE(AddComponent(gameObject, "Player", nullptr), nullptr);
    Component& transform = *gameObject.GetComponentAtIndex(0);

    std::string error;
    EXPECT_FALSE(RemoveComponent(transform, &error));
    // Dependants are listed in component order; script components appear by script name with "
    // (Script)" after it.
    EXPECT_EQ(error, "Can't remove Transform because MeshRenderer, Rigidbody, Player (Script) depend on it!");
    EXPECT_EQ(gameObject.GetComponentCount(), 4);
    EXPECT_EQ(transform.GetGameObjectPtr(), &gameObject);

    // A second transform, attached directly as loaded data may hold it, can take over.
    auto* second = new Transform(kCreateObjectDefault);
    // This attaches the Transform without going through the utility AddComponent, which would
    // refuse a second Transform.
    gameObject.AddComponent(*second);
    EXPECT_TRUE(RemoveComponent(transform, &error));
    EXPECT_EQ(error, "");
    // The removed Transform is detached, and the second one takes its place for lookups.
    EXPECT_EQ(transform.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(gameObject.QueryComponentImplementation(kTransformID), second);
    // The detached Transform is handed to Own so that TearDown destroys it.
    Own(&transform);
}

TEST_F(GameObjectUtilityTest, RemovingAScriptOthersRequireNeedsASecondOfTheSameClass)
{
    FakeMonoClass helper{"Helper", "", nullptr, false, {}};
    FakeMonoClass player{"Player", "", nullptr, false, {AsMonoClass(helper)}};
    MakeScript("Player", {0, false, AsMonoClass(player)});
    Object* helperScript = MakeScript("Helper", {0, false, AsMonoClass(helper)});

    GameObject& gameObject = MakeGameObject("Hero");
    ASSERT_NE(AddComponent(gameObject, "Player", nullptr), nullptr);
    // Index 0 is Helper, since Player's requirement was added before Player.
    Component& firstHelper = *gameObject.GetComponentAtIndex(0);
    ASSERT_EQ(m_Scripts.GetScript(firstHelper), helperScript);

    std::string error;
    EXPECT_FALSE(RemoveComponent(firstHelper, &error));
    EXPECT_EQ(error, "Can't remove Helper (Script) because Player (Script) depend on it!");

    // A second Helper can meet Player's requirement, so the first one may then go; the two
    // components left are Player and the new Helper.
    ASSERT_NE(AddComponent(gameObject, "Helper", nullptr), nullptr);
    EXPECT_TRUE(RemoveComponent(firstHelper, &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
    Own(&firstHelper);
}

TEST_F(GameObjectUtilityTest, RemovingWithoutDependantsOrGameObjectSucceeds)
{
    GameObject& gameObject = MakeGameObject("Hero");
    Component* rigidbody = AddComponent(gameObject, "Rigidbody", nullptr);
    ASSERT_NE(rigidbody, nullptr);
    std::string error = "stale";
    // Nothing depends on the Rigidbody, and a successful removal empties the error text.
    EXPECT_TRUE(RemoveComponent(*rigidbody, &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(ComponentClassNames(gameObject), std::vector<std::string>{"Transform"});
    EXPECT_EQ(rigidbody->GetGameObjectPtr(), nullptr);

    error = "stale";
    // Removing a component that is already on no game object succeeds again and clears the text.
    EXPECT_TRUE(RemoveComponent(*rigidbody, &error));
    EXPECT_EQ(error, "");
    Own(rigidbody);
}

TEST_F(GameObjectUtilityTest, CreateGameObjectLogsFailedNamesAndGoesOn)
{
    GameObject* gameObject = nullptr;
    // Each name is tried in turn: the unknown one is logged, and the AudioSource after it is still
    // added.
    const std::string output = CaptureStdout(
        [&] { gameObject = Own(CreateGameObject("Thing", {"Rigidbody", "NoSuchClass", "AudioSource"})); });
    ASSERT_NE(gameObject, nullptr);
    EXPECT_EQ(gameObject->GetName(), "Thing");
    EXPECT_TRUE(gameObject->IsActive());
    EXPECT_EQ(ComponentClassNames(*gameObject), (std::vector<std::string>{"Transform", "Rigidbody", "AudioSource"}));
    EXPECT_NE(output.find("Can't add component because class 'NoSuchClass' doesn't exist!"), std::string::npos)
        << output;
}

TEST_F(GameObjectUtilityTest, PrimitivesGetMeshColliderAndRenderer)
{
    struct Case
    {
        int type;
        const char* name;
        const char* collider;
    };
    // Cylinders get a capsule collider; only the plane gets a mesh collider.
    const Case cases[] = {
        {kPrimitiveSphere, "Sphere", "SphereCollider"},   {kPrimitiveCapsule, "Capsule", "CapsuleCollider"},
        {kPrimitiveCylinder, "Cylinder", "CapsuleCollider"}, {kPrimitiveCube, "Cube", "BoxCollider"},
        {kPrimitivePlane, "Plane", "MeshCollider"},
    };
    for (const Case& entry : cases)
    {
        gDoubleCalls.clear();
        GameObject* primitive = Own(CreatePrimitive(entry.type));
        ASSERT_NE(primitive, nullptr);
        EXPECT_EQ(primitive->GetName(), entry.name);
        EXPECT_EQ(ComponentClassNames(*primitive),
                  (std::vector<std::string>{"Transform", "MeshFilter", entry.collider, "MeshRenderer"}));
        // The built-in mesh and material are missing here: null references, handed on to the renderer.
        EXPECT_TRUE(primitive->QueryComponent<MeshFilter>()->GetSharedMesh().IsNull()) << entry.name;
        const auto* meshRenderer = primitive->QueryComponent<MeshRenderer>();
        ASSERT_NE(meshRenderer, nullptr) << entry.name;
        EXPECT_TRUE(meshRenderer->GetSharedMesh().IsNull()) << entry.name;
        const Renderer* renderer = primitive->QueryComponent<Renderer>();
        ASSERT_NE(renderer, nullptr) << entry.name;
        ASSERT_EQ(renderer->GetMaterialCount(), 1) << entry.name;
        EXPECT_TRUE(renderer->GetMaterial(0).IsNull()) << entry.name;
        const Collider* collider = primitive->QueryComponent<Collider>();
        ASSERT_NE(collider, nullptr) << entry.name;
        EXPECT_EQ(Object::ClassIDToString(collider->GetClassID()), entry.collider);
        // The plane's collider was reset to fit the filter's mesh.
        if (const auto* meshCollider = dynamic_cast<const MeshCollider*>(collider))
        {
            // Both are null references here, so this checks that the collider was given the
            // filter's reference.
            EXPECT_EQ(meshCollider->GetSharedMesh(), primitive->QueryComponent<MeshFilter>()->GetSharedMesh());
        }
    }
}

TEST_F(GameObjectUtilityTest, UnknownPrimitiveTypesCreateNothing)
{
    std::vector<Object*> before;
    // Counting game objects before and after shows that an unknown type makes no object at all,
    // not even a bare one.
    Object::FindObjectsOfType(GameObject::GetClassIDStatic(), &before);
    EXPECT_EQ(CreatePrimitive(5), nullptr);
    EXPECT_EQ(CreatePrimitive(-1), nullptr);
    std::vector<Object*> after;
    Object::FindObjectsOfType(GameObject::GetClassIDStatic(), &after);
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(GameObjectUtilityTest, FindByTagReturnsTheMostRecentlyFiledActiveOne)
{
    GameObject& first = MakeGameObject("First");
    GameObject& second = MakeGameObject("Second");
    GameObject& inactive = MakeGameObject("Inactive");
    GameObject& other = MakeGameObject("Other");
    // Deactivated before tagging; neither lookup returns it afterwards.
    inactive.Deactivate(Tavik::kNormalDeactivate);
    first.SetTag(kPlayerTag);
    second.SetTag(kPlayerTag);
    inactive.SetTag(kPlayerTag);
    other.SetTag(kFinishTag);

    // Of the active objects tagged Player, the one tagged last is returned.
    EXPECT_EQ(FindGameObjectWithTag(kPlayerTag), &second);
    // Filled with an unrelated object beforehand to show that the list is replaced rather than
    // appended to.
    std::vector<GameObject*> found{&other};
    FindGameObjectsWithTag(kPlayerTag, found);
    // The most recently tagged object comes first, and the inactive one is left out.
    EXPECT_EQ(found, (std::vector<GameObject*>{&second, &first}));

    // Re-filing moves a game object to the front.
    first.SetTag(kPlayerTag);
    EXPECT_EQ(FindGameObjectWithTag(kPlayerTag), &first);

    EXPECT_EQ(FindGameObjectWithTag(kUntagged), nullptr);
    // A tag number with nothing filed under it gives null and an empty list, as Respawn does
    // below.
    EXPECT_EQ(FindGameObjectWithTag(kPlayerTag + 65536), nullptr);
    FindGameObjectsWithTag(kPlayerTag + 65536, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(FindGameObjectWithTag(kRespawnTag), nullptr);
}

TEST_F(GameObjectUtilityTest, GetComponentWithScriptFindsInstancesOfTheClassOrSubclasses)
{
    FakeMonoClass base{"Enemy", "", nullptr, false, {}};
    FakeMonoClass derived{"Boss", "", &base, false, {}};
    FakeMonoClass unrelated{"Door", "", nullptr, false, {}};
    Object* enemyScript = MakeScript("Enemy", {0, false, AsMonoClass(base)});
    MakeScript("Boss", {0, false, AsMonoClass(derived)});
    Object* doorScript = MakeScript("Door", {0, false, AsMonoClass(unrelated)});
    Object* unboundScript = MakeScript("Unbound", {0, false, nullptr});

    GameObject& gameObject = MakeGameObject("Hero");
    ASSERT_NE(AddComponent(gameObject, "Transform", nullptr), nullptr);
    Component* boss = AddComponent(gameObject, "Boss", nullptr);
    Component* enemy = AddComponent(gameObject, "Enemy", nullptr);
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(enemy, nullptr);

    // Boss was added before Enemy and its class derives from Enemy, so the lookup for the Enemy
    // script returns Boss.
    EXPECT_EQ(GetComponentWithScript(gameObject, kScriptComponentClassID, enemyScript), boss);
    EXPECT_EQ(GetComponentWithScript(gameObject, kScriptComponentClassID, doorScript), nullptr);
    // A script without a class, or no script at all, finds nothing.
    EXPECT_EQ(GetComponentWithScript(gameObject, kScriptComponentClassID, unboundScript), nullptr);
    EXPECT_EQ(GetComponentWithScript(gameObject, kScriptComponentClassID, nullptr), nullptr);
    // With a native class ID and no script, the match is by class: the Transform at index 0.
    EXPECT_EQ(GetComponentWithScript(gameObject, kTransformID, nullptr), gameObject.GetComponentAtIndex(0));
    // A base class ID matches subclasses: the first Behaviour on the object is Boss.
    EXPECT_EQ(GetComponentWithScript(gameObject, Behaviour::GetClassIDStatic(), nullptr), boss);

    EXPECT_TRUE(IsComponentSubclassOfMonoClass(*boss, AsMonoClass(base)));
    // The base class is not a subclass of the derived one, and a null class matches nothing.
    EXPECT_FALSE(IsComponentSubclassOfMonoClass(*enemy, AsMonoClass(derived)));
    EXPECT_FALSE(IsComponentSubclassOfMonoClass(*enemy, nullptr));
    // A native class without a bound managed class is no subclass of anything.
    EXPECT_FALSE(IsComponentSubclassOfMonoClass(*gameObject.GetComponentAtIndex(0), AsMonoClass(base)));
}

TEST_F(GameObjectUtilityTest, ComponentOrScriptName)
{
    FakeMonoClass player{"PlayerClass", "", nullptr, false, {}};
    MakeScript("PlayerScript", {0, false, AsMonoClass(player)});
    GameObject& gameObject = MakeGameObject("Hero");
    Component* script = AddComponent(gameObject, "PlayerClass", nullptr);
    Component* transform = AddComponent(gameObject, "Transform", nullptr);
    ASSERT_NE(script, nullptr);
    ASSERT_NE(transform, nullptr);
    // The script asset's name is used, not its class name, with " (Script)" after it.
    EXPECT_EQ(GetComponentOrScriptName(*script), "PlayerScript (Script)");
    EXPECT_EQ(GetComponentOrScriptName(*transform), "Transform");
    m_Scripts.assigned[script] = nullptr;
    // With no script assigned, the name falls back to the component's class name.
    EXPECT_EQ(GetComponentOrScriptName(*script), "MonoBehaviour");
}

TEST_F(GameObjectUtilityTest, ResetObjectResetsAwakesAndMarksDirty)
{
    auto* component = Own(static_cast<RecordingBehaviour*>(
        Object::Produce(RecordingBehaviour::GetClassIDStatic(), 0, kCreateObjectDefault)));
    ASSERT_NE(component, nullptr);
    gDoubleCalls.clear();
    // Clears the flags so that the dirty bit set afterwards can only come from ResetObject.
    component->ClearLoadStateFlags();
    ASSERT_FALSE(component->GetFlagByte() & Object::kDirtyFlag);
    ResetObject(*component);
    // Reset comes before AwakeFromLoad, and the mode is 0.
    EXPECT_EQ(gDoubleCalls, (std::vector<std::string>{"Reset", "AwakeFromLoad0"}));
    EXPECT_TRUE(component->GetFlagByte() & Object::kDirtyFlag);
}

// Two game objects; the first of them to receive a message destroys the other one.
GameObject* gPair[2] = {nullptr, nullptr};

// Records the message, then destroys the first gPair member that is not the receiver's own object
// and clears both entries. That way only the first receiver destroys anything, and when both
// entries are null the handler only records.
void RecordAndDestroy(Object* receiver, int messageID, MessageData& data)
{
    MessageLog::Record<1>(receiver, messageID, data);
    GameObject* own = static_cast<Component*>(receiver)->GetGameObjectPtr();
    for (GameObject*& member : gPair)
    {
        if (member == nullptr || member == own)
            continue;
        DestroyObject(member);
        gPair[0] = gPair[1] = nullptr;
        return;
    }
}

// Adds message handling on top of the utility fixture: a handler for AudioSource on the
// layer-changed message, and listeners built as objects that carry an AudioSource.
class SendMessageToEveryoneTest : public GameObjectUtilityTest
{
protected:
    void SetUp() override
    {
        GameObjectUtilityTest::SetUp();
        EnsureMessagesNumbered();
        // Registers the handler for AudioSource on the layer-changed message; the rebuild makes
        // the registration take effect before the log is cleared.
        GameObject::RegisterMessageHandler(AudioSource::GetClassIDStatic(), Tavik::kLayerChanged,
                                           &RecordAndDestroy, nullptr);
        RebuildMessageHandlers();
        MessageLog::received.clear();
    }
    void TearDown() override
    {
        // The handlers are rebuilt again before the owned objects are destroyed.
        RebuildMessageHandlers();
        GameObjectUtilityTest::TearDown();
    }

    GameObject& MakeListener(const std::string& name)
    {
        GameObject& gameObject = MakeGameObject(name);
        EXPECT_NE(AddComponent(gameObject, "AudioSource", nullptr), nullptr);
        return gameObject;
    }
};

TEST_F(SendMessageToEveryoneTest, EveryActiveGameObjectReceivesTheMessage)
{
    GameObject& first = MakeListener("First");
    GameObject& second = MakeListener("Second");
    GameObject& inactive = MakeListener("Inactive");
    inactive.Deactivate(Tavik::kNormalDeactivate);
    // Drops any messages logged while the listeners were being built.
    MessageLog::received.clear();

    SendMessageToEveryone(Tavik::kLayerChanged, MessageData::With<int>(7));
    std::vector<Object*> receivers;
    for (const ReceivedMessage& message : MessageLog::received)
    {
        receivers.push_back(static_cast<Component*>(message.receiver)->GetGameObjectPtr());
        EXPECT_EQ(message.payload, 7);
        EXPECT_EQ(message.messageID, Tavik::kLayerChanged.messageID);
    }
    // Both lists are sorted by address, since the test does not check delivery order.
    std::sort(receivers.begin(), receivers.end());
    std::vector<Object*> expected{&first, &second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(receivers, expected);
}

TEST_F(SendMessageToEveryoneTest, GameObjectDestroyedByAnEarlierReceiverIsSkipped)
{
    GameObject* pair[2];
    for (GameObject*& member : pair)
    {
        // Made without MakeGameObject, so neither object is owned: one is destroyed by the
        // handler, and only the survivor is handed to Own.
        member = new GameObject(kCreateObjectDefault);
        member->Reset();
        ASSERT_NE(AddComponent(*member, "AudioSource", nullptr), nullptr);
    }
    gPair[0] = pair[0];
    gPair[1] = pair[1];
    MessageLog::received.clear();

    SendMessageToEveryone(Tavik::kLayerChanged, MessageData::With<int>(1));
    // There is only one delivery: the object destroyed by the first receiver is skipped.
    ASSERT_EQ(MessageLog::received.size(), 1u);
    GameObject* survivor = static_cast<Component*>(MessageLog::received[0].receiver)->GetGameObjectPtr();
    ASSERT_TRUE(survivor == pair[0] || survivor == pair[1]);
    // The survivor still resolves by instance ID, so it was not the one destroyed.
    EXPECT_EQ(Object::IDToPointer(survivor->GetInstanceID()), survivor);
    Own(survivor);
}
} // namespace
