// The graphics managers of the managed test host, and TavikTests.NativeObjectState: what the graphics
// calls leave in the engine that scripts cannot read back themselves.
#include "Tests/Support/ManagedHost/GraphicsHost.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>

namespace
{
// The flag byte of the object behind a wrapper; -1 for a null or unbound wrapper.
int32_t NativeObjectState_FlagByte(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return -1;
    const Object* object = Object::IDToPointer(GetManagedObjectFields(wrapper).instanceID);
    return object != nullptr ? object->GetFlagByte() : -1;
}
} // namespace

void InstallGraphicsManagers()
{
    ManagerContext& context = GetManagerContext();
    context.m_Managers[ManagerContext::kRenderManager] = new RenderManager(kCreateObjectDefault);
    context.m_Managers[ManagerContext::kRenderSettings] = new RenderSettings(kCreateObjectDefault);
    context.m_Managers[ManagerContext::kQualitySettings] = new QualitySettings(kCreateObjectDefault);
    // The window of the render manager follows the screen, upright as the player starts.
    GetScreenManager().SetResolution(kDeviceScreenWidth, kDeviceScreenHeight, true, 0);
    mono_add_internal_call("TavikTests.NativeObjectState::FlagByte", reinterpret_cast<const void*>(&NativeObjectState_FlagByte));
}
