#pragma once

#include "Runtime/Input/InputEvent.h"

// Once per tick before the player loop: stationary fingers, next event frame, emulated mouse.
void InputProcess();
// Level loads and scripts reset input through this; the device keeps its axes and keys.
void ResetInput();

namespace iphone
{
// Drives mouse buttons 0 to 2, the mouse position and delta from the fingers down, and queues GUI events.
void SimulateMouseInput();
// An event at the emulated mouse position in GUI coordinates (origin top left).
void CaptureEventMousePosition(InputEvent& event);
} // namespace iphone

struct TouchInputServices;
// The touch and accelerometer service slot.
TouchInputServices& GetTouchInputServices();
