#pragma once

#include "PlatformDependent/Linux/EntryPoints.h"

#include <map>

union SDL_Event;

// Turns window mouse and finger events into touches and forwards them to the engine: the left
// mouse button is touch 1, each finger a touch of its own (only the first one down while multiple
// touches are off). Holds the set of current touches.
class EAGLView
{
public:
    // Returns true when the event was a touch event.
    bool HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight);
    // Forwards one touch change as the platform would; keeps the set of current touches.
    void SendTouch(TouchPhase phase, int identity, float x, float y, int tapCount);

private:
    std::map<int, TouchRecord> m_Touches;
    std::map<long long, int> m_FingerIdentities;
    int m_NextFingerIdentity = 2;
};
