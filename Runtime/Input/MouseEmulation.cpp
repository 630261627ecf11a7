/*
 * Emulates a mouse from touches. Each tick it advances the touch event frame, presses mouse
 * buttons 0 to 2 for the first three fingers, moves the mouse to the fingers' average position,
 * and queues matching move, drag, down and up events for the GUI. Button state goes through the
 * input manager's SetKeyState and is read back with GetMouseButton. Function-local statics
 * remember the previous finger count, position and button states between calls, and platform touch
 * and accelerometer callbacks reach the iphone functions through a service slot.
 */
#include "Runtime/Input/MouseEmulation.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
// Key codes of mouse buttons 0, 1 and 2.
const int kMouseButtonKeys[] = {323, 324, 325};

void QueueEvent(const InputEvent& event)
{
    GetEngineServices().gui->QueueEvent(event);
}

// Queues a down or up event only when the held state differs from the last one seen, then records
// the new state, so each transition is sent once.
void QueueButtonTransition(InputManager& input, int button, bool& lastState)
{
    const bool held = input.GetMouseButton(button);
    if (held == lastState)
        return;
    InputEvent event;
    iphone::CaptureEventMousePosition(event);
    event.button = button;
    event.type = held ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    QueueEvent(event);
    lastState = held;
}
} // namespace

void InputProcess()
{
    // Runs with the current frame number before the counter is advanced.
    iphone::UpdateStationaryTouches(iphone::gEventFrame);
    ++iphone::gEventFrame;
    iphone::SimulateMouseInput();
}

void ResetInput()
{
}

namespace iphone
{
void CaptureEventMousePosition(InputEvent& event)
{
    event.Init();
    event.ray = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    event.secondRay = event.ray;
    if (const InputManager* input = GetInputManagerPtr())
    {
        event.mousePosition.x = input->m_MousePosition[0];
        // GUI y grows downwards, so it is the screen height minus the mouse y: height 480 and
        // mouse y 100 give 380.
        event.mousePosition.y = static_cast<float>(GetScreenManager().GetHeight()) - input->m_MousePosition[1];
    }
    else
        ReportEmptyManagerSlot(ManagerContext::kInputManager, "CaptureEventMousePosition");
    event.pressure = 1.0f;
    event.clickCount = 1;
    event.spare = 0;
}

void SimulateMouseInput()
{
    static uint32_t prevTouchPointCount = 0;
    static float prevPos[2] = {0.0f, 0.0f};
    static bool lastMouseB0 = false;
    static bool lastMouseB1 = false;

    InputManager* inputPtr = GetInputManagerPtr();
    if (inputPtr == nullptr)
        return;
    InputManager& input = *inputPtr;

    uint32_t fingers = 0;
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (const TouchSlot& slot : gTouches)
    {
        if (!IsActive(slot))
            continue;
        ++fingers;
        sumX += slot.touch.positionX;
        sumY += slot.touch.positionY;
    }

    // Finger i holds button i. Buttons past the finger count are released only if they were held
    // on the last call. Going from two fingers to one releases button 1 and keeps button 0, and a
    // fourth finger holds no extra button.
    for (uint32_t i = 0; i < 3; ++i)
    {
        if (i < fingers)
            input.SetKeyState(kMouseButtonKeys[i], true);
        else if (i < prevTouchPointCount)
            input.SetKeyState(kMouseButtonKeys[i], false);
    }
    prevTouchPointCount = fingers;

    // With fingers down, the mouse moves to their average position, and the delta is taken from
    // the previous average; (100,200) and (300,400) give (200,300). prevPos keeps the last average
    // across frames with no fingers, and with no fingers the deltas are left as they are.
    if (fingers > 0)
    {
        const float x = sumX / static_cast<float>(fingers);
        const float y = sumY / static_cast<float>(fingers);
        input.m_MousePosition[0] = x;
        input.m_MousePosition[1] = y;
        input.m_MouseDelta[0] = x - prevPos[0];
        input.m_MouseDelta[1] = y - prevPos[1];
        input.m_MouseDelta[2] = 0.0f;
        prevPos[0] = x;
        prevPos[1] = y;
    }

    const double dx = input.m_MouseDelta[0];
    const double dy = input.m_MouseDelta[1];
    const double dz = input.m_MouseDelta[2];
    // When the squared motion exceeds 1e-6, that is, motion above 0.001, a move event is queued.
    // It becomes a drag while button 0 or 1 is held, and bit 0 of the button field is set for
    // button 1.
    if (dx * dx + dy * dy + dz * dz > 1e-6)
    {
        InputEvent event;
        CaptureEventMousePosition(event);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (input.GetMouseButton(0))
            event.type = InputEvent::kMouseDrag;
        if (input.GetMouseButton(1))
        {
            event.type = InputEvent::kMouseDrag;
            event.button |= 1;
        }
        QueueEvent(event);
    }

    // Only buttons 0 and 1 produce down and up events; button 2 is pressed but sends none.
    QueueButtonTransition(input, 0, lastMouseB0);
    QueueButtonTransition(input, 1, lastMouseB1);
}
} // namespace iphone

namespace
{
struct TouchInputSlot final : TouchInputServices
{
    void InputInit() override { iphone::InputInit(); }
    void InputProcess() override { ::InputProcess(); }
    void OnProcessTouchEvents(const TouchRecord* touches, int touchCount, const TouchRecord* allTouches,
                              int allTouchCount) override
    {
        iphone::OnProcessTouchEvents(touches, touchCount, allTouches, allTouchCount);
    }
    void OnDidAccelerate(float x, float y, float z, double timestamp) override
    {
        iphone::OnDidAccelerate(Vector3f(x, y, z), timestamp);
    }
    void ResetInput() override { ::ResetInput(); }
};
TouchInputSlot gTouchInputSlot;

} // namespace

TouchInputServices& GetTouchInputServices()
{
    return gTouchInputSlot;
}
