#include "Runtime/Camera/RenderManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Misc/EngineServices.h"

RenderManager::RenderManager(ObjectCreationMode mode) : GlobalGameManager(mode)
{
}

RenderManager::~RenderManager() = default;

int RenderManager::GetClassID() const
{
    return GetClassIDStatic();
}

void RenderManager::SetWindowRect(const Rectf& window, const Rectf* surface)
{
    m_WindowRect = window;
    m_SurfaceRect = surface != nullptr ? *surface : window;
}

void RenderManager::RegisterClass()
{
    RegisterClassWithBase<RenderManager>("RenderManager", false);
}

Object* RenderManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<RenderManager>(mode);
}

RenderManager* GetRenderManagerPtr()
{
    return static_cast<RenderManager*>(GetManagerPtrFromContext(ManagerContext::kRenderManager));
}

RenderManager& GetRenderManager()
{
    return *GetRenderManagerPtr();
}

void ForceInclude_RenderManager()
{
}

namespace
{
void InitializeRenderManagerModule()
{
    RegisterInitializeClassCallback(RenderManager::GetClassIDStatic(), &RenderManager::RegisterClass, nullptr,
                                    nullptr);
}

const ModuleInitializerRegistration gRenderManagerModule("RenderManager", &InitializeRenderManagerModule);
} // namespace
