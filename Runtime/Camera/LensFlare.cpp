/*
 * Implements the lens flare component and the flare layer that draws flares for a camera. A
 * LensFlare takes a flare manager handle in AddToManager, pushes its asset, position or direction,
 * brightness, layer mask and colour through UpdateFlare whenever a setter runs or its transform
 * moves, and gives the handle back in RemoveFromManager. A handle of 0 means unregistered and
 * turns UpdateFlare into a no-op. FlareLayer registers its camera with the same manager and draws
 * all flares after that camera's scene. Module initialisation registers both classes, and only
 * LensFlare gets a transform-changed handler.
 */
#include "Runtime/Camera/LensFlare.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Graphics/Transform.h"

template class TransferRedirects<LensFlare, Behaviour>;
template class TransferRedirects<FlareLayer, RenderLayer>;

namespace
{
// The handler is registered for the LensFlare class ID only, so the receiver is always a
// LensFlare.
void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<LensFlare*>(receiver)->UpdateFlare();
}
} // namespace

LensFlare::LensFlare(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

LensFlare::~LensFlare() = default;

void LensFlare::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Disk loads skip the push here; AddToManager pushes once it has a handle.
    if (mode != kDidLoadFromDisk)
        UpdateFlare();
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Brightness = 1.0F;
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Directional = false;
}

int LensFlare::GetClassID() const
{
    return GetClassIDStatic();
}

void LensFlare::AddToManager()
{
    // The handle must be taken before UpdateFlare, which returns early while it is 0.
    m_Handle = FlareManager::Get().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    FlareManager::Get().DeleteFlare(m_Handle);
    // Back to 0 so later setters and transform messages do not touch the deleted entry.
    m_Handle = 0;
}

void LensFlare::UpdateFlare()
{
    if (m_Handle == 0)
        return;
    const Transform* transform = QueryComponent<Transform>();
    Vector3f position(0, 0, 0);
    if (transform != nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    const Tavik::GameObject* gameObject = GetGameObjectPtr();
    // The layer becomes a one-bit mask, e.g. layer 5 gives 32; without a game object layer 0's bit
    // is used.
    FlareManager::Get().UpdateFlare(m_Handle, m_Flare, position, m_Directional, m_Brightness,
                                    gameObject != nullptr ? 1u << gameObject->GetLayer() : 1u, m_Color);
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare = PPtr<Flare>(flare);
    UpdateFlare();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    UpdateFlare();
}

void LensFlare::RegisterClass()
{
    RegisterClassWithBase<LensFlare>("LensFlare", false);
}

void LensFlare::InitializeClass()
{
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &OnTransformChanged,
                                              kTransformChanged.parameterClassName);
}

Object* LensFlare::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<LensFlare>(mode);
}

FlareLayer::FlareLayer(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

FlareLayer::~FlareLayer() = default;

int FlareLayer::GetClassID() const
{
    return GetClassIDStatic();
}

void FlareLayer::AddToManager()
{
    // A FlareLayer on an object without a camera adds nothing to the flare manager but still runs
    // the base registration.
    if (const Camera* camera = QueryComponent<Camera>())
        FlareManager::Get().AddCamera(*camera);
    Super::AddToManager();
}

void FlareLayer::RemoveFromManager()
{
    if (const Camera* camera = QueryComponent<Camera>())
        FlareManager::Get().RemoveCamera(*camera);
    Super::RemoveFromManager();
}

void FlareLayer::PostRender(Shader* replacementShader, const std::string& replacementTag)
{
    // Draws every flare the manager holds, passing the replacement shader and tag on.
    FlareManager::Get().RenderFlares(replacementShader, replacementTag);
}

void FlareLayer::RegisterClass()
{
    RegisterClassWithBase<FlareLayer>("FlareLayer", false);
}

Object* FlareLayer::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<FlareLayer>(mode);
}

void ForceInclude_LensFlare()
{
}

void ForceInclude_FlareLayer()
{
}

namespace
{
void CleanupLensFlareClass()
{
}

void InitializeLensFlareModule()
{
    // LensFlare needs an initialise callback to register its transform handler; FlareLayer has no
    // initialise or cleanup step.
    RegisterInitializeClassCallback(LensFlare::GetClassIDStatic(), &LensFlare::RegisterClass,
                                    &LensFlare::InitializeClass, &CleanupLensFlareClass);
    RegisterInitializeClassCallback(FlareLayer::GetClassIDStatic(), &FlareLayer::RegisterClass, nullptr, nullptr);
}

// Constructing this static registers the module initializer under the name "LensFlare".
const ModuleInitializerRegistration gLensFlareModule("LensFlare", &InitializeLensFlareModule);
} // namespace
