// The internal calls of TavikEngine.Object that copy, name and keep engine objects.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"

MonoObject* Object_CUSTOM_Internal_CloneSingle(Reference<Object> data)
{
    // The original is resolved before CloneObject sees it, and the copy is wrapped as a managed
    // object for the script.
    return ObjectToMonoObjectImpl(CloneObject(*data.GetReference()));
}

MonoObject* Object_CUSTOM_Internal_InstantiateSingle(Reference<Object> data, const Vector3f& position,
                                                     const Quaternionf& rotation)
{
    // The original is resolved first, and the object InstantiateObject returns is wrapped for the
    // script.
    return ObjectToMonoObjectImpl(InstantiateObject(*data.GetReference(), position, rotation));
}

MonoString* Object_Get_Custom_PropName(Reference<Object> self)
{
    return MonoStringNew(self.GetReference()->GetName());
}

void Object_Set_Custom_PropName(Reference<Object> self, MonoString* value)
{
    // The managed string is converted to a C++ string before SetName receives it.
    self.GetReference()->SetName(MonoStringToCpp(value));
}

// A null or destroyed target is ignored.
void Object_CUSTOM_DontDestroyOnLoad(Reference<Object> target)
{
    if (Object* object = target.GetOptionalReference())
        DontDestroyOnLoad(*object);
}

int32_t Object_GetHideFlags(Reference<Object> self)
{
    return self.GetReference()->GetHideFlags();
}

void Object_SetHideFlags(Reference<Object> self, int32_t value)
{
    // The flags are stored as given, and no bits are masked here.
    self.GetReference()->SetHideFlags(value);
}
