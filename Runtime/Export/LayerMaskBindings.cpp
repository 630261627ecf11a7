// The internal calls of TavikEngine.LayerMask: layer numbers and names of the tag manager.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Mono/MonoUtility.h"

MonoString* LayerMask_CUSTOM_LayerToName(int32_t layer)
{
    return MonoStringNew(LayerToString(layer));
}

int32_t LayerMask_CUSTOM_NameToLayer(MonoString* layerName)
{
    return StringToLayer(MonoStringToCpp(layerName));
}
