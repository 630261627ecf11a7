#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <string>

class Camera;
class Shader;

// A screen-space GUI component (texture or text): while enabled and active it sits in the global
// element set, which the GUI layer of each camera draws after the camera's scene and hit-tests.
class GUIElement : public Behaviour
{
public:
    using Super = Behaviour;

    explicit GUIElement(ObjectCreationMode mode);
    ~GUIElement() override;

    int GetClassID() const override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws the element for the camera being rendered.
    virtual void RenderGUIElement(Shader* replacementShader, const std::string& replacementTag) = 0;
    // The element's rectangle in screen pixels for that camera (or the window without one).
    virtual Rectf GetScreenRect(Camera* camera) = 0;
    // Whether the position lies in the screen rectangle: x <= p.x < x + width, likewise for y.
    bool HitTest(const Vector2f& position, Camera* camera);

    static int GetClassIDStatic() { return 133; }
    static const char* GetTypeString() { return "GUIElement"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);
};

// Every registered element by instance ID; additions and removals wait in its queue until the next
// GUI layer draw applies them.
using GUIElementSet = delayed_set<PPtr<GUIElement>>;
GUIElementSet& GetGUIElements();

void ForceInclude_GUIElement();
