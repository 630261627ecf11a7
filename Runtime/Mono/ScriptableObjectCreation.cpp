/*
 * Creates a scriptable-object instance from a class name. It looks the runtime script up through
 * the mono manager and refuses, with an error log, when the script is missing, does not derive
 * from ScriptableObject or has no compiled class. Otherwise it produces a new MonoBehaviour, binds
 * the script to it and resets it.
 */
#include "Runtime/Mono/ScriptableObjectCreation.h"

#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char* const kExportFile = "Runtime/Mono/MonoExportUtility";
} // namespace

MonoBehaviour* CreateScriptableObject(const std::string& className)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindRuntimeScript(className) : nullptr;
    const char* refusal = nullptr;
    // The checks run in order, so only the first failing one is reported. A missing manager counts
    // as a missing script.
    if (script == nullptr)
        refusal = "Instance of %s couldn't be created because there is no script with that name.";
    else if (script->GetScriptType() != MonoScript::kScriptTypeScriptableObjectDerived)
        refusal = "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";
    else if (script->GetClass() == nullptr)
        refusal = "Instance of %s couldn't be created. All script needs to successfully compile first!";
    if (refusal != nullptr)
    {
        DebugStringToFile(Format(refusal, className.c_str()), 0, kExportFile, __LINE__, kLogModeError);
        return nullptr;
    }
    auto* behaviour = static_cast<MonoBehaviour*>(
        Object::Produce(MonoBehaviour::GetClassIDStatic(), 0, kCreateObjectDefault));
    // The script is bound first so that ResetObject works on an object that already has its
    // script.
    behaviour->SetScript(PPtr<MonoScript>(script), nullptr);
    ResetObject(*behaviour);
    return behaviour;
}
