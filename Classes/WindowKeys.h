#pragma once

#include <SDL.h>

// The engine's code of a window key (the codes Runtime/Input/KeyNames.cpp names: characters by their
// own code, then keypad, arrows, function keys and modifiers from 256 on); -1 for a key it has none for.
int EngineKeyCode(SDL_Keycode key);

// Passes a window key press or release to the input manager; a held key's repeats are no new presses.
// Returns true when the event was a key event.
bool HandleKeyEvent(const SDL_Event& event);
