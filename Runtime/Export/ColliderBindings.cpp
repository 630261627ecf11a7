// The internal calls of TavikEngine.Collider.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/MonoWrapper.h"

// The body whose actor carries the collider's shape; null without a shape or body.
MonoObject* Collider_GetRigidbody(Reference<Collider> self)
{
    return ObjectToMonoObjectImpl(self.GetReference()->GetRigidbody());
}
