#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

#include <cstdint>

// A network view's identity as scripts pass it: three 32-bit integers, compared and hashed as a whole.
struct NetworkViewID
{
    int32_t a;
    int32_t b;
    int32_t c;
};

// A connected player as scripts pass it: the player's index alone.
struct NetworkPlayer
{
    int32_t index;
};

// The network view component (class 148). This player has no networking: the class is never
// registered and no object of it exists; bindings name it only to resolve their receivers.
class NetworkView : public Behaviour
{
public:
    static int GetClassIDStatic() { return 148; }
};
