#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <cstdint>
#include <set>
#include <vector>

// The instance IDs of every live object.
inline std::set<int32_t> LiveObjectIDs()
{
    std::vector<int32_t> live;
    Object::FindAllDerivedObjects(0, &live);
    return std::set<int32_t>(live.begin(), live.end());
}

// Destroys every object made since `before` was taken and still alive (what a test left behind),
// game objects first, which take their components along.
inline void DestroyObjectsMadeSince(const std::set<int32_t>& before)
{
    for (const int classID : {Tavik::GameObject::GetClassIDStatic(), 0})
    {
        std::vector<int32_t> live;
        Object::FindAllDerivedObjects(classID, &live);
        for (const int32_t instanceID : live)
            if (before.count(instanceID) == 0)
                if (Object* object = Object::IDToPointer(instanceID))
                    DestroyObject(object);
    }
}
