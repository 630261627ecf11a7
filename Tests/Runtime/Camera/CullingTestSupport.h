#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Support/DrawNothingRenderer.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/FakeComponentClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A drawable with a box and a layer that the test sets, recording what the scene index and the
// cullers tell it. A component, so that will-render messages reach its game object.
class BoxRenderer : public Tavik::Component, public BaseRenderer
{
public:
    using Super = Tavik::Component;

    explicit BoxRenderer(ObjectCreationMode mode) : Component(mode) {}
    int GetClassID() const override { return GetClassIDStatic(); }

    void Render(int) override {}
    void GetRenderData(Matrix4x4f& objectToWorld, Matrix4x4f& worldToObject) override
    {
        objectToWorld.SetIdentity();
        worldToObject.SetIdentity();
    }
    void GetObjectToWorldMatrix(Matrix4x4f& matrix) const override { matrix.SetIdentity(); }
    void GetWorldAABB(AABB& bounds) override { bounds = box; }
    void GetLocalAABB(AABB& bounds) override { bounds = box; }
    void FillSceneInfo(RendererNode* node, SceneSlot* slot, int flags) override
    {
        m_SceneNode = node;
        slot->m_SendWillRender = wantsWillRender ? 1 : 0;
        fills.push_back(flags);
    }
    void RendererBecameVisible() override
    {
        Events().push_back("visible " + label);
        if (onVisible)
            onVisible();
    }
    void RendererBecameInvisible() override { Events().push_back("invisible " + label); }
    uint32_t GetLayerMask() const override { return 1u << layer; }
    int GetLayer() const override { return layer; }
    int GetRendererType() const override { return 0; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    PPtr<Tavik::Material> GetMaterial(int index) const override { return materials[static_cast<size_t>(index)]; }

    // Files the renderer in the current scene.
    void Add() { m_SceneNode = Tavik::GetScene()->AddIntoSpatialIndex(this); }
    void Moved() { Tavik::GetScene()->BoundingVolumeChanged(m_SceneNode); }

    static std::vector<std::string>& Events()
    {
        static std::vector<std::string> events;
        return events;
    }

    std::string label;
    AABB box{Vector3f::zero, Vector3f(0.5F, 0.5F, 0.5F)};
    int layer = 0;
    bool wantsWillRender = false;
    std::vector<PPtr<Tavik::Material>> materials;
    std::vector<int> fills;
    std::function<void()> onVisible;

    // An ID no engine class uses, below the engine's component IDs: message handlers are accepted only
    // up to the highest component class ID, which the first registration caches.
    static int GetClassIDStatic() { return 19; }
    static void RegisterClass() {}
    static Object* PRODUCE(ObjectCreationMode mode) { return ProduceObject<BoxRenderer>(mode); }
};

inline void RecordWillRender(Object* receiver, int, MessageData&)
{
    BoxRenderer::Events().push_back("will-render " + static_cast<BoxRenderer*>(receiver)->label);
}

// A box renderer on the game object of a renderer component hears the component's visibility messages.
template <int kVisible>
void RecordVisibilityMessage(Object* receiver, int, MessageData&)
{
    BoxRenderer::Events().push_back(std::string(kVisible ? "OnBecameVisible " : "OnBecameInvisible ") +
                                    static_cast<BoxRenderer*>(receiver)->label);
}

// A renderer component under test: registered under an ID no engine class uses (below the highest
// component ID, see BoxRenderer), deriving from the real renderer.
using TestRenderer = FakeComponentClass<22, DrawNothingRenderer>;

// The box renderer's handlers, registered again whenever the message tables are rebuilt.
inline void RegisterBoxRendererHandlers()
{
    const int box = BoxRenderer::GetClassIDStatic();
    Tavik::GameObject::RegisterMessageHandler(box, Tavik::kOnWillRenderObject, &RecordWillRender, nullptr);
    Tavik::GameObject::RegisterMessageHandler(box, Tavik::kBecameVisible, &RecordVisibilityMessage<1>, nullptr);
    Tavik::GameObject::RegisterMessageHandler(box, Tavik::kBecameInvisible, &RecordVisibilityMessage<0>, nullptr);
}

// The classes of this folder's tests, and the message tables with the handlers of the camera, the
// light, the renderer and the box renderer (building the tables drops every registration made
// before, so there is one place).
inline void EnsureCullingTestClasses()
{
    static const bool registered = [] {
        EnsureClassesRegistered();
        RegisterFakeClass<BoxRenderer>("BoxRenderer");
        RegisterFakeClass<TestRenderer>("TestRenderer");
        Object::InitializeAllClasses();
        Tavik::GameObject::InitializeMessageIdentifiers();
        Camera::InitializeClass();
        Light::InitializeClass();
        Renderer::InitializeClass();
        MeshRenderer::InitializeClass();
        RegisterBoxRendererHandlers();
        Tavik::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)registered;
}

// A scene installed in its context slot, and renderers filed in it, for a test's lifetime.
class TestScene
{
public:
    TestScene()
    {
        EnsureCullingTestClasses();
        BoxRenderer::Events().clear();
        m_Scene = new Tavik::Scene(kCreateObjectDefault);
        GetManagerContext().m_Managers[ManagerContext::kScene] = m_Scene;
    }
    ~TestScene()
    {
        for (BoxRenderer* renderer : m_Renderers)
        {
            renderer->RemoveFromScene();
            if (renderer->GetGameObjectPtr() == nullptr)
                DestroyObject(renderer);
        }
        for (Tavik::GameObject* gameObject : m_GameObjects)
            DestroyObject(gameObject);
        DestroyObject(m_Scene);
    }
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    Tavik::Scene& Get() { return *m_Scene; }

    // A renderer with a box of that centre and half size, not filed yet.
    BoxRenderer& MakeRenderer(const std::string& label, const Vector3f& center,
                              const Vector3f& extent = Vector3f(0.5F, 0.5F, 0.5F), int layer = 0)
    {
        auto* renderer = new BoxRenderer(kCreateObjectDefault);
        renderer->label = label;
        renderer->box = AABB(center, extent);
        renderer->layer = layer;
        m_Renderers.push_back(renderer);
        return *renderer;
    }
    // The same on a game object of its own, so that messages reach it.
    BoxRenderer& MakeRendererOnGameObject(const std::string& label, const Vector3f& center)
    {
        BoxRenderer& renderer = MakeRenderer(label, center);
        auto* gameObject = new Tavik::GameObject(kCreateObjectDefault);
        gameObject->Reset();
        gameObject->AddComponent(renderer);
        m_GameObjects.push_back(gameObject);
        return renderer;
    }

private:
    Tavik::Scene* m_Scene = nullptr;
    std::vector<BoxRenderer*> m_Renderers;
    std::vector<Tavik::GameObject*> m_GameObjects;
};

class SceneTest : public ::testing::Test
{
protected:
    BoxRenderer& MakeRenderer(const std::string& label, const Vector3f& center,
                              const Vector3f& extent = Vector3f(0.5F, 0.5F, 0.5F), int layer = 0)
    {
        return m_TestScene.MakeRenderer(label, center, extent, layer);
    }
    BoxRenderer& MakeRendererOnGameObject(const std::string& label, const Vector3f& center)
    {
        return m_TestScene.MakeRendererOnGameObject(label, center);
    }

    TestScene m_TestScene;
    Tavik::Scene* m_Scene = &m_TestScene.Get();
};

// World-to-clip matrix of a camera at the origin looking down -z, seeing x and y in [-10, 10] and
// z from -1 to -100.
inline Matrix4x4f TestWorldToClip()
{
    Matrix4x4f matrix;
    matrix.SetOrtho(-10, 10, -10, 10, 1, 100);
    return matrix;
}

inline KDTreeNode TreeNode(const Vector3f& minimum, const Vector3f& maximum, int32_t child0 = -1, int32_t child1 = -1)
{
    KDTreeNode node;
    node.m_Bounds = AABB(MinMaxAABB(minimum, maximum));
    node.m_Children[0] = child0;
    node.m_Children[1] = child1;
    return node;
}
