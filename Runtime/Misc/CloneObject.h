#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <map>
#include <vector>

class Object;

// Source instance ID to copy instance ID, in source-ID order.
using CloneMap = std::map<int32_t, int32_t>;

// A copy of the object with everything it strongly references (a game object with its components
// and descendants), named with "(Clone)" appended, activated and awoken; null when the object
// cannot be copied. References inside the copied set point to the copies; references out of it
// are kept.
Object* CloneObject(Object& object);
// As CloneObject, with the copy's root transform placed at the world position and rotation before
// any copied component is activated.
Object* InstantiateObject(Object& object, const Vector3f& position, const Quaternionf& rotation);

// Copies every non-null object of the array with its island, replaces each entry by its copy and
// fills the map. The copies are left inactive and not awoken.
void CloneObjectImpl(std::vector<Object*>& objects, CloneMap& map);
// Activates every copied game object, then clears the copies' hide flags and awakes them.
void AwakeAndActivateClonedObjects(const CloneMap& map);
