#pragma once

namespace Tavik
{
class GameObject;

// A change of what a message sent down a transform hierarchy reaches at one game object (its components
// or the messages they handle). The transform module limits it to that game object's own hierarchy;
// without a handler the message-reach version changes (GetMessageReachVersion).
void ChangeMessageReachAt(GameObject& gameObject);
void SetMessageReachChangeHandler(void (*handler)(GameObject& gameObject));
} // namespace Tavik
