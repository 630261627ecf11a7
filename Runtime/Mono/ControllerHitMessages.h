#pragma once

#include "Runtime/Misc/EngineServices.h"

// Sends the message with a new managed ControllerColliderHit, pinned while the scripts hold it;
// true when a handler set its push flag.
bool SendControllerColliderHit(Tavik::Component& controller, const MessageIdentifier& message,
                               const ControllerColliderHitRecord& hit);
