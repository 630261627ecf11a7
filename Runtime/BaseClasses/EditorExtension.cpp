/*
 * Implements EditorExtension. Its class is registered with base Object through
 * RegisterClassWithBase. A namespace-scope module registration records only the register callback,
 * so InitializeAllClasses registers the class later and no initialize or cleanup callback runs.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

EditorExtension::EditorExtension(ObjectCreationMode mode) : Object(mode)
{
}

EditorExtension::~EditorExtension() = default;

int EditorExtension::GetClassID() const
{
    return GetClassIDStatic();
}

bool EditorExtension::IsDataTemplate() const
{
    return false;
}

void EditorExtension::RegisterClass()
{
    RegisterClassWithBase<EditorExtension>("EditorExtension", false);
}

Object* EditorExtension::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<EditorExtension>(mode);
}

void ForceInclude_EditorExtension()
{
}

namespace
{
void InitializeEditorExtensionModule()
{
    RegisterInitializeClassCallback(EditorExtension::GetClassIDStatic(), &EditorExtension::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gEditorExtensionModule("EditorExtension", &InitializeEditorExtensionModule);
} // namespace
