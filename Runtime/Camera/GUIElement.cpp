/*
 * Holds the process-wide set of GUI elements and the abstract element's shared behaviour. Elements
 * queue their own addition and removal in the set; the GUI layer applies the queue before drawing,
 * and it hit-tests through each element's screen rectangle.
 */
#include "Runtime/Camera/GUIElement.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"

namespace
{
GUIElementSet gElements;
} // namespace

GUIElementSet& GetGUIElements()
{
    return gElements;
}

GUIElement::GUIElement(ObjectCreationMode mode) : Behaviour(mode)
{
}

GUIElement::~GUIElement() = default;

int GUIElement::GetClassID() const
{
    return GetClassIDStatic();
}

void GUIElement::AddToManager()
{
    gElements.add_delayed(PPtr<GUIElement>(this));
}

void GUIElement::RemoveFromManager()
{
    gElements.remove_delayed(PPtr<GUIElement>(this));
}

// Half-open test: with rect.x 10 and width 20, x 10 hits and x 30 misses.
bool GUIElement::HitTest(const Vector2f& position, Camera* camera)
{
    const Rectf rect = GetScreenRect(camera);
    return rect.x <= position.x && position.x < rect.x + rect.width && rect.y <= position.y &&
           position.y < rect.y + rect.height;
}

void GUIElement::RegisterClass()
{
    RegisterClassWithBase<GUIElement>("GUIElement", true);
}

Object* GUIElement::PRODUCE(ObjectCreationMode)
{
    // Produces nothing, because the pure virtual members leave this class abstract.
    return nullptr;
}

void ForceInclude_GUIElement()
{
}

namespace
{
void InitializeGUIElementModule()
{
    RegisterInitializeClassCallback(GUIElement::GetClassIDStatic(), &GUIElement::RegisterClass, nullptr, nullptr);
}

const ModuleInitializerRegistration gGUIElementModule("GUIElement", &InitializeGUIElementModule);
} // namespace
