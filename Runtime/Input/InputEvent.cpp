/*
 * Builds, copies and destroys the GUI event record around the command name, the one field it owns.
 * Copies take their own malloc'd name, so each event frees only its own. Assignment and
 * SetCommandName copy the new name before freeing the old one, so passing the event's own name
 * still works.
 */
#include "Runtime/Input/InputEvent.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Command names live on the C heap: a managed event that received a copy releases it from its finalizer
// with the runtime's FreeHGlobal, which is free() there.
char* DuplicateName(const char* name)
{
    // A null name stays null, so a copy of an event without a command has none either.
    if (name == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    // Allocation failure is thrown rather than stored as null, which would read as having no
    // command.
    if (copy == nullptr)
        throw std::bad_alloc();
    std::memcpy(copy, name, length + 1);
    return copy;
}
} // namespace

// The rays are zeroed here because Init leaves them untouched.
InputEvent::InputEvent() : ray{}, secondRay{}, commandName(nullptr)
{
    Init();
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), ray(other.ray),
      secondRay(other.secondRay), button(other.button), modifiers(other.modifiers), pressure(other.pressure),
      clickCount(other.clickCount), spare(other.spare), character(other.character), keycode(other.keycode),
      commandName(DuplicateName(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    ray = other.ray;
    secondRay = other.secondRay;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    spare = other.spare;
    character = other.character;
    keycode = other.keycode;
    SetCommandName(other.commandName);
    return *this;
}

InputEvent::~InputEvent()
{
    std::free(commandName);
}

void InputEvent::Init()
{
    type = kIgnore;
    mousePosition = Vector2f(0.0f, 0.0f);
    delta = Vector2f(0.0f, 0.0f);
    button = 0;
    modifiers = 0;
    pressure = 0.0f;
    clickCount = 0;
    spare = 0;
    character = 0;
    keycode = 0;
    commandName = nullptr;
}

void InputEvent::SetCommandName(const char* name)
{
    char* copy = DuplicateName(name);
    std::free(commandName);
    commandName = copy;
}

InputEvent* InputEvent::EmptyRepaintEvent(void* storage)
{
    // The event is built with placement new, so the caller owns the storage and must call the
    // destructor explicitly to free a command name later set on it.
    InputEvent* event = new (storage) InputEvent();
    event->type = kRepaint;
    return event;
}
