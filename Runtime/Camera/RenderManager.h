#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Rect.h"

// The global manager that drives the rendering of the cameras. It stores no fields of its own.
// Cameras arrive with the rendering pipeline; until then it keeps the window rectangle.
class RenderManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;

    explicit RenderManager(ObjectCreationMode mode);
    ~RenderManager() override;

    int GetClassID() const override;

    // Stores the window rectangle and the surface rectangle (the window's when null).
    void SetWindowRect(const Rectf& window, const Rectf* surface);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    // The window rectangle moved to the origin.
    Rectf GetZeroBaseWindowRect() const { return Rectf(0.0f, 0.0f, m_WindowRect.width, m_WindowRect.height); }
    const Rectf& GetSurfaceRect() const { return m_SurfaceRect; }

    static int GetClassIDStatic() { return 30; }
    static const char* GetTypeString() { return "RenderManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

private:
    Rectf m_WindowRect{0, 0, 128, 128};
    Rectf m_SurfaceRect{0, 0, 128, 128};
};

RenderManager* GetRenderManagerPtr();
RenderManager& GetRenderManager();

void ForceInclude_RenderManager();
