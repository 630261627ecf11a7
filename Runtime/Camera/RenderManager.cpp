/*
 * Keeps the screen and off-screen cameras in depth order and renders the screen cameras each
 * frame. While RenderCameras walks m_Cameras, m_InsideRenderOrCull is set and AddCamera and
 * RemoveCamera only queue their entry. AddRemoveCamerasDelayed applies those queues once the walk
 * ends, so the list never changes under the loop. The current camera is tracked both by pointer
 * and by instance ID, beside the window and surface rectangles, the viewport and a multimap of
 * renderables keyed by render queue.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/Camera/Camera.h"

#include <algorithm>

namespace
{
// Erases every entry equal to the given one, so a camera filed twice leaves completely.
void RemoveAll(RenderManager::CameraContainer& cameras, const PPtr<Camera>& camera)
{
    cameras.remove(camera);
}
} // namespace

RenderManager::RenderManager(ObjectCreationMode mode) : GlobalGameManager(mode)
{
}

RenderManager::~RenderManager() = default;

int RenderManager::GetClassID() const
{
    return GetClassIDStatic();
}

void RenderManager::AddCamera(Camera* camera)
{
    const PPtr<Camera> entry(camera);
    if (m_InsideRenderOrCull)
    {
        m_CamerasToAdd.push_back(entry);
        return;
    }
    // The camera leaves all four lists first so that it is filed once; re-adding a camera whose
    // target texture changed moves it between the screen and off-screen lists.
    RemoveAll(m_CamerasToAdd, entry);
    RemoveAll(m_CamerasToRemove, entry);
    RemoveAll(m_Cameras, entry);
    RemoveAll(m_OffscreenCameras, entry);

    CameraContainer& cameras = camera->GetTargetTexture() != nullptr ? m_OffscreenCameras : m_Cameras;
    const float depth = camera->GetDepth();
    // After every camera of equal depth filed before it.
    const auto before = std::find_if(cameras.begin(), cameras.end(), [depth](const PPtr<Camera>& other) {
        const Camera* filed = other;
        return filed != nullptr && filed->GetDepth() > depth;
    });
    cameras.insert(before, entry);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    RemoveCameraEntry(PPtr<Camera>(camera));
}

void RenderManager::RemoveCameraEntry(const PPtr<Camera>& entry)
{
    // Pending entries go first, so repeated requests during the walk do not pile up.
    RemoveAll(m_CamerasToAdd, entry);
    RemoveAll(m_CamerasToRemove, entry);
    // Erasing from m_Cameras while RenderCameras iterates it would invalidate the loop's iterator.
    if (m_InsideRenderOrCull)
    {
        m_CamerasToRemove.push_back(entry);
    }
    else
    {
        RemoveAll(m_Cameras, entry);
        RemoveAll(m_OffscreenCameras, entry);
    }
    // During the walk the camera is still listed, so it may stay current until the deferred removal.
    // Compared by identity: the camera may be gone already.
    if (m_CurrentCamera != nullptr && m_CurrentCameraID == entry.GetInstanceID())
        SetCurrentCamera(m_Cameras.empty() ? nullptr : static_cast<Camera*>(m_Cameras.front()));
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera;
    m_CurrentCameraID = camera != nullptr ? camera->GetInstanceID() : 0;
}

void RenderManager::AddRemoveCamerasDelayed()
{
    // Cleared after the move, since a moved-from list is left valid but unspecified.
    const CameraContainer removals = std::move(m_CamerasToRemove);
    m_CamerasToRemove.clear();
    // By reference: an entry whose camera is gone still leaves the lists.
    for (const PPtr<Camera>& entry : removals)
        RemoveCameraEntry(entry);
    // Additions run after removals, so a camera both removed and added during the walk ends up
    // filed; entries whose camera no longer exists are dropped.
    const CameraContainer additions = std::move(m_CamerasToAdd);
    m_CamerasToAdd.clear();
    for (const PPtr<Camera>& entry : additions)
        if (Camera* camera = entry)
            AddCamera(camera);
}

void RenderManager::RenderCameras()
{
    m_InsideRenderOrCull = true;
    for (const PPtr<Camera>& entry : m_Cameras)
    {
        Camera* camera = entry;
        // Each entry becomes current even when its camera is gone or disabled.
        SetCurrentCamera(camera);
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        // The ID is read before culling, because the pointer cannot be checked once a script has
        // run.
        const int32_t cameraID = camera->GetInstanceID();
        camera->DoCull(false, camera->GetPosition(), true);
        // A pre-cull script may have disabled or destroyed it.
        if (IsInstanceAlive(cameraID) && camera->GetEnabled())
            camera->RenderCamera(2, nullptr, std::string());
    }
    m_InsideRenderOrCull = false;
    AddRemoveCamerasDelayed();
}

void RenderManager::AddCameraRenderable(Renderable* renderable, int renderQueue)
{
    m_CameraRenderables.emplace(renderQueue, renderable);
}

bool RenderManager::HasCameraRenderable(int renderQueue, const Renderable* renderable) const
{
    const auto [first, last] = m_CameraRenderables.equal_range(renderQueue);
    return std::any_of(first, last, [renderable](const auto& entry) { return entry.second == renderable; });
}

void RenderManager::RemoveCameraRenderable(Renderable* renderable)
{
    std::erase_if(m_CameraRenderables, [renderable](const auto& entry) { return entry.second == renderable; });
}

void RenderManager::SetWindowRect(const Rectf& window, const Rectf* surface)
{
    m_WindowRect = window;
    m_SurfaceRect = surface != nullptr ? *surface : window;
    // Only the screen cameras are told; the off-screen cameras are left as they are.
    for (const PPtr<Camera>& entry : m_Cameras)
        if (Camera* camera = entry)
            camera->WindowSizeHasChanged();
}

void RenderManager::SetCurrentViewport(const int viewport[4])
{
    std::copy(viewport, viewport + 4, m_CurrentViewport);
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

// The context must hold a render manager, since the pointer is dereferenced unchecked.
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
