// The internal calls of TavikEngine.BitStream. The engine hands scripts a stream only while it
// synchronises networked state, which this player never does: a stream a script made has no native
// stream and raises; one with a native stream reads and writes nothing.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/ManagedObjectLayout.h"


namespace
{
void RequireNativeStream(MonoObject* self)
{
    if (self == nullptr || GetHandleRecord<void>(self) == nullptr)
        RaiseNullException(self);
}
} // namespace

// A bool travels as an int: any value but 0 is written as 1.
void BitStream_CUSTOM_Serializeb(MonoObject* self, int32_t* value)
{
    RequireNativeStream(self);
    *value = *value != 0 ? 1 : 0;
}

void BitStream_CUSTOM_Serializec(MonoObject* self, mono_unichar2*)
{
    RequireNativeStream(self);
}

void BitStream_CUSTOM_Serializes(MonoObject* self, int16_t*)
{
    RequireNativeStream(self);
}

void BitStream_CUSTOM_Serializei(MonoObject* self, int32_t*)
{
    RequireNativeStream(self);
}

void BitStream_CUSTOM_Serializef(MonoObject* self, float*, float)
{
    RequireNativeStream(self);
}

void BitStream_CUSTOM_Serializeq(MonoObject* self, const Quaternionf&, float)
{
    RequireNativeStream(self);
}

void BitStream_CUSTOM_Serializev(MonoObject* self, const Vector3f&, float)
{
    RequireNativeStream(self);
}

void BitStream_CUSTOM_Serializen(MonoObject* self, const NetworkViewID&)
{
    RequireNativeStream(self);
}

MonoBoolean BitStream_Get_Custom_PropIsReading(MonoObject* self)
{
    RequireNativeStream(self);
    return false;
}

MonoBoolean BitStream_Get_Custom_PropIsWriting(MonoObject* self)
{
    RequireNativeStream(self);
    return false;
}

void BitStream_CUSTOM_Serialize(MonoObject* self, MonoString**)
{
    RequireNativeStream(self);
}
