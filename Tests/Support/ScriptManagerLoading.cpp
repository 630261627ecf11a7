/*
 * Sets up scripts for tests without a data file. It loads a manager with the engine and one test
 * assembly, binds script assets to classes in it, and attaches them to new game objects.
 * LoadScriptManager must come first, since the other functions find classes and images through the
 * manager it returns. AddRuntimeScripts builds on NewBoundScript.
 */
#include "Tests/Support/ScriptManagerLoading.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kEngineAssemblyIndex = 0;
constexpr int kTestAssemblyIndex = 2;
} // namespace

MonoManager& LoadScriptManager(const std::string& testAssemblyPath, const std::string& identifier)
{
    auto* manager =
        static_cast<MonoManager*>(Object::Produce(MonoManager::GetClassIDStatic(), 0, kCreateObjectDefault));
    manager->Reset();
    manager->SetAssemblyName(kEngineAssemblyIndex, gTavikEngineDLL, "Tavik Engine Special");
    manager->SetAssemblyName(kTestAssemblyIndex, testAssemblyPath, identifier);
    // A three-bit mask with only bits 0 and 2 set loads those two assemblies and leaves index 1
    // unloaded.
    dynamic_bitset mask(kTestAssemblyIndex + 1);
    mask[kEngineAssemblyIndex] = true;
    mask[kTestAssemblyIndex] = true;
    if (manager->ReloadAssembly(mask) != MonoManager::kEverythingLoaded)
    {
        std::fprintf(stderr, "the script manager did not load %s\n", testAssemblyPath.c_str());
        std::abort();
    }
    return *manager;
}

MonoScript* NewBoundScript(MonoManager& manager, const std::string& className, const std::string& identifier,
                           const std::string& classNamespace)
{
    auto* script = new MonoScript(kCreateObjectDefault);
    script->Reset();
    script->Init("", 0, className, identifier, false);
    // The class is looked up in the manager's loaded assemblies under the identifier and
    // namespace; Rebuild binds whatever that lookup returns.
    script->Rebuild(manager.GetMonoClassWithAssemblyIdentifier(className, classNamespace, identifier),
                    mono_domain_get(), manager);
    return script;
}

MonoBehaviour& NewScriptComponent(MonoScript& script, bool activate)
{
    auto* gameObject = new Tavik::GameObject(kCreateObjectDefault);
    gameObject->Reset();
    auto* behaviour = new MonoBehaviour(kCreateObjectDefault);
    behaviour->Reset();
    gameObject->AddComponent(*behaviour);
    // The script is set after the component joins its game object, and activation comes last.
    behaviour->SetScript(PPtr<MonoScript>(&script), nullptr);
    if (activate)
        gameObject->Activate();
    return *behaviour;
}

void AddRuntimeScripts(MonoManager& manager, const std::string& identifier)
{
    const int index = manager.GetAssemblyIndexFromIdentifier(identifier);
    const std::vector<MonoImage*>& images = manager.GetScriptImages();
    // An index outside the image list, negative included, means no image, and nothing is added.
    MonoImage* image = index >= 0 && index < static_cast<int>(images.size()) ? images[index] : nullptr;
    if (image == nullptr)
        return;
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Row 1 is the assembly's module type.
    for (int row = 2; row <= rows; ++row)
    {
        // A type definition token is the table tag ORed with the row number, so row 2 gives
        // 0x02000002.
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row));
        // Only top-level classes of the global namespace are taken; namespaced test helpers and
        // nested types are skipped.
        if (klass == nullptr || mono_class_get_namespace(klass)[0] != '\0' || mono_class_get_nesting_type(klass))
            continue;
        MonoScript* script = NewBoundScript(manager, mono_class_get_name(klass), identifier);
        const int type = script->GetScriptType();
        if (type == MonoScript::kScriptTypeMonoBehaviourDerived ||
            type == MonoScript::kScriptTypeScriptableObjectDerived)
            manager.AddRuntimeScript(PPtr<MonoScript>(script));
        else
            DestroyObject(script);
    }
}
