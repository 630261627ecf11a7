#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Camera/CullingTestSupport.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The classes, and the camera's transform-changed handler in the message tables.
// Destroys the temporary buffers released to the pool, with their device targets: a test that ends
// its device calls it first, so no later test frees a target of a device that is gone.
inline void DestroyFreeTempBuffers()
{
    // A released buffer is kept free for five frames.
    for (int frame = 0; frame < 6; ++frame)
        RenderBufferManager::GarbageCollect();
}

inline void EnsureCameraTestClasses()
{
    EnsureCullingTestClasses();
}

// A camera whose render step records the camera and runs an optional action before drawing.
class RecordingCamera : public Camera
{
public:
    using Camera::Camera;
    void RenderCamera(int renderFlags, Shader* shader, const std::string& tag) override
    {
        if (log != nullptr)
            log->push_back(this);
        lastRenderFlags = renderFlags;
        if (onRender)
            onRender();
        Camera::RenderCamera(renderFlags, shader, tag);
    }

    std::vector<Camera*>* log = nullptr;
    std::function<void()> onRender;
    int lastRenderFlags = 0;
};

// A render manager in its context slot with a 480 x 320 window, and game objects made for the
// test, destroyed with their components afterwards.
class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureCameraTestClasses();
        m_Manager = new RenderManager(kCreateObjectDefault);
        GetManagerContext().m_Managers[ManagerContext::kRenderManager] = m_Manager;
        m_Manager->SetWindowRect(Rectf(0, 0, 480, 320), nullptr);
    }
    void TearDown() override
    {
        for (auto gameObject = m_GameObjects.rbegin(); gameObject != m_GameObjects.rend(); ++gameObject)
            DestroyWithComponents(*gameObject);
        GetManagerContext().m_Managers[ManagerContext::kRenderManager] = nullptr;
        DestroyObject(m_Manager);
    }

    Tavik::GameObject& MakeGameObject(const std::string& name, const std::vector<std::string>& components)
    {
        Tavik::GameObject* gameObject = CreateGameObject(name, components);
        m_GameObjects.push_back(gameObject);
        return *gameObject;
    }
    // A camera made through the class factory on a game object of its own.
    Camera& MakeCamera(const std::string& name = "Camera")
    {
        return *MakeGameObject(name, {"Camera"}).QueryComponent<Camera>();
    }
    // A recording camera of the given depth, filed as it joins its game object.
    RecordingCamera& MakeRecordingCamera(float depth, std::vector<Camera*>* log)
    {
        Tavik::GameObject& gameObject = MakeGameObject("Recording", {"Transform"});
        auto* camera = new RecordingCamera(kCreateObjectDefault);
        camera->Reset();
        camera->SetDepth(depth);
        camera->log = log;
        gameObject.AddComponent(*camera);
        return *camera;
    }

    static void DestroyWithComponents(Tavik::GameObject* gameObject)
    {
        gameObject->Deactivate(Tavik::kNormalDeactivate);
        while (gameObject->GetComponentCount() > 0)
        {
            Tavik::Component* component = gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
            gameObject->RemoveComponentAtIndex(gameObject->GetComponentCount() - 1);
            DestroyObject(component);
        }
        DestroyObject(gameObject);
    }
    // Lets a test destroy one of its game objects early.
    void Forget(Tavik::GameObject& gameObject) { std::erase(m_GameObjects, &gameObject); }

    std::vector<Camera*> Listed(const RenderManager::CameraContainer& cameras) const
    {
        std::vector<Camera*> listed;
        for (const PPtr<Camera>& entry : cameras)
            listed.push_back(entry);
        return listed;
    }

    RenderManager* m_Manager = nullptr;
    std::vector<Tavik::GameObject*> m_GameObjects;
};
