/*
 * Draws and hit-tests the global GUI element set for the camera on the same game object. Drawing
 * first applies the set's queued changes, copies the live elements into a reused vector and sorts
 * them by local z. It then draws those whose layer is in the camera's culling mask. Hit-testing
 * maps the screen point through the camera's viewport into window pixels and keeps the highest-z
 * element whose rectangle contains it.
 */
#include "Runtime/Camera/GUILayer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <limits>

template class TransferRedirects<GUILayer, RenderLayer>;

namespace
{
// Elements on this layer are drawn but never hit.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

// Without a transform, an element sorts at z 0.
float LocalZ(const GUIElement& element)
{
    const Transform* transform = element.QueryComponent<Transform>();
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0F;
}

bool InMask(const GUIElement& element, uint32_t mask)
{
    const Tavik::GameObject* gameObject = element.GetGameObjectPtr();
    // The layer is masked to 0..31 so the shift stays within 32 bits. An element without a game
    // object is never in any mask.
    return gameObject != nullptr && (mask & (1u << (gameObject->GetLayer() & 31))) != 0;
}
} // namespace

GUILayer::GUILayer(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

GUILayer::~GUILayer() = default;

int GUILayer::GetClassID() const
{
    return GetClassIDStatic();
}

void GUILayer::PostRender(Shader* replacementShader, const std::string& replacementTag)
{
    const Camera* camera = QueryComponent<Camera>();
    // Without a camera the mask is 0, so the loop below draws nothing.
    const uint32_t mask = camera != nullptr ? camera->GetCullingMask() : 0;
    GUIElementSet& elements = GetGUIElements();
    elements.apply_delayed();

    m_Sorted.clear();
    for (const PPtr<GUIElement>& reference : elements.members())
        if (GUIElement* element = reference)
            m_Sorted.push_back(element);
    // The sort is stable, so elements with equal z keep the set's order. Higher z draws later and
    // so on top: z values 2, -1, 2 draw as -1 and then the two 2s.
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                     [](const GUIElement* a, const GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    for (GUIElement* element : m_Sorted)
        if (InMask(*element, mask))
            element->RenderGUIElement(replacementShader, replacementTag);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    Camera* camera = QueryComponent<Camera>();
    if (camera == nullptr)
        return nullptr;
    const Vector3f viewport =
        camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    if (viewport.x < 0.0F || viewport.x >= 1.0F || viewport.y < 0.0F || viewport.y >= 1.0F)
        return nullptr;
    const Rectf window = GetRenderManager().GetWindowRect();
    // Viewport point (0.25, 0.5) in an 800 by 600 window gives (200, 300), the pixel space that
    // GetScreenRect answers in.
    const Vector2f position(viewport.x * window.width, viewport.y * window.height);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;

    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    // Reads the set as last applied, so elements queued since the last draw are not hit until the
    // next one.
    for (const PPtr<GUIElement>& reference : GetGUIElements().members())
    {
        GUIElement* element = reference;
        if (element == nullptr || !InMask(*element, mask) || !element->HitTest(position, camera))
            continue;
        const float z = LocalZ(*element);
        // The comparison is strictly greater, so among equal z the first element in set order
        // wins.
        if (bestZ < z)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

void GUILayer::RegisterClass()
{
    RegisterClassWithBase<GUILayer>("GUILayer", false);
}

Object* GUILayer::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<GUILayer>(mode);
}

void ForceInclude_GUILayer()
{
}

namespace
{
void InitializeGUILayerModule()
{
    RegisterInitializeClassCallback(GUILayer::GetClassIDStatic(), &GUILayer::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gGUILayerModule("GUILayer", &InitializeGUILayerModule);
} // namespace
