/*
 * Keeps each Halo component's entry in the level's halo manager in step with its object.
 * AddToManager takes a handle, UpdateEntry pushes position, colour, size and layer bit, and
 * RemoveFromManager drops the entry and zeroes the handle. A transform-changed handler, registered
 * once for the class at module start-up, calls UpdateEntry whenever the object moves. Handle 0
 * means no entry, so UpdateEntry does nothing before AddToManager or after RemoveFromManager.
 */
#include "Runtime/Camera/Halo.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Graphics/Transform.h"

template class TransferRedirects<Halo, Behaviour>;
template class TransferRedirects<HaloLayer, RenderLayer>;

namespace
{
// The receiver can be cast to Halo because InitializeClass registers this handler under Halo's
// class ID.
void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Halo*>(receiver)->UpdateEntry();
}
} // namespace

Halo::Halo(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Halo::~Halo() = default;

void Halo::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Any awake other than a load from disk pushes the current values at once; UpdateEntry returns
    // early while no handle is held.
    if (mode != kDidLoadFromDisk)
        UpdateEntry();
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0F;
}

int Halo::GetClassID() const
{
    return GetClassIDStatic();
}

void Halo::AddToManager()
{
    HaloManager* manager = GetHaloManager();
    // Without a manager the handle keeps its old value, so if it is 0 the later updates are
    // skipped.
    if (manager == nullptr)
        return;
    m_Handle = manager->AddHalo();
    UpdateEntry();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = GetHaloManager())
        manager->DeleteHalo(m_Handle);
    // Cleared even when no manager exists, so later UpdateEntry calls become no-ops.
    m_Handle = 0;
}

void Halo::UpdateEntry()
{
    HaloManager* manager = GetHaloManager();
    if (m_Handle == 0 || manager == nullptr)
        return;
    const Transform* transform = QueryComponent<Transform>();
    const Tavik::GameObject* gameObject = GetGameObjectPtr();
    // The layer is sent as a one-bit mask for the camera's culling mask, e.g. layer 4 gives 16.
    // With no game object bit 1 (layer 0) is used, and with no transform the position falls back
    // to the origin.
    manager->UpdateHalo(m_Handle, transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0), m_Color,
                        m_Size, gameObject != nullptr ? 1u << gameObject->GetLayer() : 1u);
}

void Halo::RegisterClass()
{
    RegisterClassWithBase<Halo>("Halo", false);
}

void Halo::InitializeClass()
{
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, &OnTransformChanged,
                                              kTransformChanged.parameterClassName);
}

Object* Halo::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Halo>(mode);
}

HaloLayer::HaloLayer(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

HaloLayer::~HaloLayer() = default;

int HaloLayer::GetClassID() const
{
    return GetClassIDStatic();
}

void HaloLayer::RegisterClass()
{
    RegisterClassWithBase<HaloLayer>("HaloLayer", false);
}

Object* HaloLayer::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<HaloLayer>(mode);
}

void ForceInclude_Halo()
{
}

void ForceInclude_HaloLayer()
{
}

namespace
{
void CleanupHaloClass()
{
}

void InitializeHaloModule()
{
    RegisterInitializeClassCallback(Halo::GetClassIDStatic(), &Halo::RegisterClass, &Halo::InitializeClass,
                                    &CleanupHaloClass);
    RegisterInitializeClassCallback(HaloLayer::GetClassIDStatic(), &HaloLayer::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gHaloModule("Halo", &InitializeHaloModule);
} // namespace
