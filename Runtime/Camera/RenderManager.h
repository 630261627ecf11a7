#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"

#include <list>
#include <map>

class Camera;
class Renderable;

// The global manager that knows every active camera and renders the screen cameras each frame. It
// stores no fields of its own.
class RenderManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    using CameraContainer = std::list<PPtr<Camera>>;
    using Renderables = std::multimap<int, Renderable*>;

    explicit RenderManager(ObjectCreationMode mode);
    ~RenderManager() override;

    int GetClassID() const override;

    // Files the camera in depth order among the screen or the off-screen cameras; deferred while
    // the cameras are walked.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    // The removals requested during the walk, then the additions.
    void AddRemoveCamerasDelayed();
    // Culls and renders every enabled screen camera in depth order.
    void RenderCameras();

    // Equal keys keep insertion order; a renderable may be added more than once.
    void AddCameraRenderable(Renderable* renderable, int renderQueue);
    // Removes every entry of the renderable.
    void RemoveCameraRenderable(Renderable* renderable);
    const Renderables& GetCameraRenderables() const { return m_CameraRenderables; }
    bool HasCameraRenderable(int renderQueue, const Renderable* renderable) const;

    // Stores the window rectangle and the surface rectangle (the window's when null), then lets
    // every screen camera follow the new size.
    void SetWindowRect(const Rectf& window, const Rectf* surface);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    // The window rectangle moved to the origin.
    Rectf GetZeroBaseWindowRect() const { return Rectf(0.0f, 0.0f, m_WindowRect.width, m_WindowRect.height); }
    const Rectf& GetSurfaceRect() const { return m_SurfaceRect; }

    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera);
    // The current camera's viewport in whole pixels: x, y, width, height.
    const int* GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const int viewport[4]);

    // The screen cameras, ascending depth (the script API's list of all cameras).
    const CameraContainer& GetOnscreenCameras() const { return m_Cameras; }
    const CameraContainer& GetOffscreenCameras() const { return m_OffscreenCameras; }
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }

    static int GetClassIDStatic() { return 30; }
    static const char* GetTypeString() { return "RenderManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    // Unfiles by reference, so that an entry whose camera is gone can still be removed.
    void RemoveCameraEntry(const PPtr<Camera>& entry);

    Camera* m_CurrentCamera = nullptr;
    // Identifies the current camera without touching it, since it may be destroyed while current.
    int32_t m_CurrentCameraID = 0;
    CameraContainer m_Cameras;
    CameraContainer m_OffscreenCameras;
    CameraContainer m_CamerasToAdd;
    CameraContainer m_CamerasToRemove;
    bool m_InsideRenderOrCull = false;
    Rectf m_WindowRect{0, 0, 128, 128};
    Rectf m_SurfaceRect{0, 0, 128, 128};
    int m_CurrentViewport[4] = {0, 0, 128, 128};
    Renderables m_CameraRenderables;
};

RenderManager* GetRenderManagerPtr();
RenderManager& GetRenderManager();

void ForceInclude_RenderManager();
