// The internal calls of TavikEngine.Ping: the managed ping owns a native record in its first field,
// from its constructor until DestroyPing (which its finaliser calls). No ping is ever sent.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Export/Ping.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoUtility.h"


namespace
{
Ping* GetPing(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullException(self);
    return GetHandleRecord<Ping>(self);
}

// The record of a ping that still has one; a destroyed one raises instead of reading freed memory.
Ping& GetPingChecked(MonoObject* self)
{
    Ping* ping = GetPing(self);
    if (ping == nullptr)
        RaiseNullException(self);
    return *ping;
}
} // namespace

void Ping_CUSTOM_Ping(MonoObject* self, MonoString* address)
{
    GetPing(self);
    SetHandleRecord<Ping>(self, new Ping(MonoStringToCpp(address)));
}

// Also runs on the finaliser thread, once no script can reach the ping.
void Ping_CUSTOM_DestroyPing(MonoObject* self)
{
    Ping* ping = GetPing(self);
    if (ping == nullptr)
        return;
    SetHandleRecord<Ping>(self, nullptr);
    delete ping;
}

MonoBoolean Ping_Get_Custom_PropIsDone(MonoObject* self)
{
    const Ping* ping = GetPing(self);
    return ping != nullptr && ping->GetIsDone();
}

int32_t Ping_Get_Custom_PropTime(MonoObject* self)
{
    return GetPingChecked(self).GetTime();
}

MonoString* Ping_Get_Custom_PropIp(MonoObject* self)
{
    return MonoStringNew(GetPingChecked(self).GetIP());
}
