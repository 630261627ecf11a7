#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// A ray carried by an event; the engine only copies it.
struct InputEventRay
{
    Vector3f origin;
    Vector3f direction;
};

// The GUI event record. The managed event mirrors these bytes, so field order and widths are fixed.
struct InputEvent
{
    enum Type : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kIgnore = 11,
        kUsed = 12,
    };

    int32_t type;
    Vector2f mousePosition; // pixels from the top-left corner, y downwards
    Vector2f delta;
    InputEventRay ray;
    InputEventRay secondRay;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    int32_t spare;
    uint16_t character;
    int16_t keycode;
    char* commandName; // owned, on the C heap (malloc); null or a NUL-terminated copy

    InputEvent();
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Every field but the rays to its idle value; the command name becomes null without being released.
    void Init();
    // Replaces the command name with a copy of `name` (null clears it).
    void SetCommandName(const char* name);

    // Builds an empty repaint event in raw storage of sizeof(InputEvent) bytes.
    static InputEvent* EmptyRepaintEvent(void* storage);
};

static_assert(offsetof(InputEvent, mousePosition) == 4);
static_assert(offsetof(InputEvent, delta) == 12);
static_assert(offsetof(InputEvent, ray) == 20);
static_assert(offsetof(InputEvent, secondRay) == 44);
static_assert(offsetof(InputEvent, button) == 68);
static_assert(offsetof(InputEvent, modifiers) == 72);
static_assert(offsetof(InputEvent, pressure) == 76);
static_assert(offsetof(InputEvent, clickCount) == 80);
static_assert(offsetof(InputEvent, spare) == 84);
static_assert(offsetof(InputEvent, character) == 88);
static_assert(offsetof(InputEvent, keycode) == 90);
static_assert(offsetof(InputEvent, commandName) == (sizeof(void*) == 4 ? 92 : 96));
