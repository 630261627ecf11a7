// The internal calls of the networking classes. This player has no networking: every call answers
// with its fixed neutral value and changes nothing; no socket is opened and no name is resolved.
// Receivers and engine-object arguments are still resolved first, so a null or dead one raises.
#include "Runtime/Export/Generated/InternalCalls.h"

#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"

#include <string>
#include <vector>

namespace
{
// The loopback address is answered as the local, external, proxy and master-server address alike.
const char* const kLocalAddress = "127.0.0.1";
// This text is returned by the NAT facilitator and connection tester address getters.
const char* const kNoSystemAddress = "dummy-system-address";

// Whether this device has an address reachable from outside: it has no network.
bool CheckForPublicAddress()
{
    return false;
}

const char* GetLocalIP()
{
    // MonoStringNew turns this static text into a managed string at each call.
    return kLocalAddress;
}

// A new empty array of a class the script host looked up by name.
MonoArray* EmptyArrayOf(MonoClass* CommonMonoClasses::*entry, const char* name)
{
    const CommonMonoClasses* common = GetCommonMonoClasses();
    // Even an empty answer needs the element class, so a missing cache or entry raises. Otherwise
    // scripts get a zero-length array of the right type that they can loop over without a null
    // check.
    if (common == nullptr || common->*entry == nullptr)
        RaiseMonoException(std::string("The ") + name + " class is not loaded.");
    return mono_array_new(mono_domain_get(), common->*entry, 0);
}
} // namespace

// NetworkPlayer
MonoString* NetworkPlayer_CUSTOM_Internal_GetIPAddress(int32_t)
{
    // The player index is ignored, and every player reads as an empty address.
    return MonoStringNew("");
}

int32_t NetworkPlayer_CUSTOM_Internal_GetPort(int32_t)
{
    return 0;
}

MonoString* NetworkPlayer_CUSTOM_Internal_GetExternalIP()
{
    return MonoStringNew(kLocalAddress);
}

int32_t NetworkPlayer_CUSTOM_Internal_GetExternalPort()
{
    return 0;
}

MonoString* NetworkPlayer_CUSTOM_Internal_GetLocalIP()
{
    return MonoStringNew(GetLocalIP());
}

int32_t NetworkPlayer_CUSTOM_Internal_GetLocalPort()
{
    return 0;
}

int32_t NetworkPlayer_CUSTOM_Internal_GetPlayerIndex()
{
    return 0;
}

// NetworkViewID
NetworkViewID NetworkViewID_Get_Custom_PropUnassigned()
{
    // These are the same three zeros that AllocateViewID and a view's GetViewID write.
    return NetworkViewID{0, 0, 0};
}

MonoBoolean NetworkViewID_CUSTOM_Internal_IsMine(const NetworkViewID&)
{
    return false;
}

void NetworkViewID_CUSTOM_Internal_GetOwner(const NetworkViewID&, NetworkPlayer& player)
{
    // The out parameter is overwritten with player index 0 rather than left as the caller passed
    // it.
    player = NetworkPlayer{0};
}

MonoString* NetworkViewID_CUSTOM_Internal_GetString(const NetworkViewID&)
{
    return MonoStringNew("");
}

// No view has an identity here, so no two compare equal, not even one with itself.
MonoBoolean NetworkViewID_CUSTOM_Internal_Compare(const NetworkViewID&, const NetworkViewID&)
{
    return false;
}

// NetworkView: every instance call resolves its receiver first; none can exist, so they raise.
void NetworkView_CUSTOM_Internal_RPC(Reference<NetworkView> view, MonoString*, int32_t, MonoArray*)
{
    // Resolving the view is the whole body, and the method name, group and argument array are
    // never read.
    view.GetReference();
}

void NetworkView_CUSTOM_Internal_RPC_Target(Reference<NetworkView> view, MonoString*, const NetworkPlayer&,
                                            MonoArray*)
{
    view.GetReference();
}

MonoObject* NetworkView_Get_Custom_PropObserved(Reference<NetworkView> self)
{
    self.GetReference();
    return nullptr;
}

void NetworkView_Set_Custom_PropObserved(Reference<NetworkView> self, Reference<Tavik::Component> value)
{
    self.GetReference();
    // The observed component is resolved only optionally, so null is let through while the view
    // itself must resolve.
    value.GetOptionalReference();
}

int32_t NetworkView_Get_Custom_PropStateSynchronization(Reference<NetworkView> self)
{
    self.GetReference();
    return 0;
}

void NetworkView_Set_Custom_PropStateSynchronization(Reference<NetworkView> self, int32_t)
{
    self.GetReference();
}

void NetworkView_CUSTOM_Internal_GetViewID(Reference<NetworkView> self, NetworkViewID& viewID)
{
    self.GetReference();
    // The caller's id is overwritten with the unassigned value.
    viewID = NetworkViewID{0, 0, 0};
}

void NetworkView_CUSTOM_Internal_SetViewID(Reference<NetworkView> self, const NetworkViewID&)
{
    self.GetReference();
}

int32_t NetworkView_Get_Custom_PropGroup(Reference<NetworkView> self)
{
    self.GetReference();
    return 0;
}

void NetworkView_Set_Custom_PropGroup(Reference<NetworkView> self, int32_t)
{
    self.GetReference();
}

MonoBoolean NetworkView_CUSTOM_SetScope(Reference<NetworkView> self, const NetworkPlayer&, MonoBoolean)
{
    self.GetReference();
    // The scope is never changed, and false comes back for every player.
    return false;
}

MonoObject* NetworkView_CUSTOM_Find(const NetworkViewID&)
{
    // No lookup is made, and null comes back for any id.
    return nullptr;
}

// Network
int32_t Network_CUSTOM_InitializeServer(int32_t, int32_t)
{
    return 0;
}

MonoString* Network_Get_Custom_PropIncomingPassword()
{
    return MonoStringNew("");
}

// The password is discarded, so the getter keeps returning an empty string.
void Network_Set_Custom_PropIncomingPassword(MonoString*)
{
}

void Network_CUSTOM_InitializeSecurity()
{
}

int32_t Network_CUSTOM_Internal_ConnectToSingleIP(MonoString*, int32_t, int32_t, MonoString*)
{
    return 0;
}

// The addresses are copied, as a connection attempt would keep them, and then dropped.
int32_t Network_CUSTOM_Internal_ConnectToIPs(MonoArray* ips, int32_t, int32_t, MonoString*)
{
    std::vector<std::string> addresses;
    // The length is read again on each pass. A null array gives 0, so the loop does not run.
    for (int i = 0; i < mono_array_length_safe(ips); ++i)
        addresses.push_back(MonoStringToCpp(mono_array_get(ips, MonoString*, i)));
    return 0;
}

void Network_CUSTOM_Disconnect(int32_t)
{
}

void Network_CUSTOM_CloseConnection(const NetworkPlayer&, MonoBoolean)
{
}

MonoArray* Network_Get_Custom_PropConnections()
{
    // The list of connections is a fresh zero-length NetworkPlayer array on every call.
    return EmptyArrayOf(&CommonMonoClasses::networkPlayer, "NetworkPlayer");
}

int32_t Network_CUSTOM_Internal_GetPlayer()
{
    return 0;
}

void Network_CUSTOM_Internal_AllocateViewID(NetworkViewID& viewID)
{
    // Every allocation writes the same all-zero id.
    viewID = NetworkViewID{0, 0, 0};
}

MonoObject* Network_CUSTOM_Instantiate(Reference<Object> prefab, const Vector3f&, const Quaternionf&, int32_t)
{
    prefab.GetReference();
    // Position, rotation and group are ignored, and null comes back in place of a clone.
    return nullptr;
}

void Network_CUSTOM_Destroy(const NetworkViewID&)
{
}

void Network_CUSTOM_DestroyPlayerObjects(const NetworkPlayer&)
{
}

void Network_CUSTOM_Internal_RemoveRPCs(const NetworkPlayer&, const NetworkViewID&, uint32_t)
{
}

MonoBoolean Network_Get_Custom_PropIsClient()
{
    return false;
}

MonoBoolean Network_Get_Custom_PropIsServer()
{
    return false;
}

int32_t Network_Get_Custom_PropPeerType()
{
    return 0;
}

void Network_CUSTOM_SetLevelPrefix(int32_t)
{
}

int32_t Network_CUSTOM_GetLastPing(const NetworkPlayer&)
{
    return 0;
}

int32_t Network_CUSTOM_GetAveragePing(const NetworkPlayer&)
{
    return 0;
}

float Network_Get_Custom_PropSendRate()
{
    return 0.0f;
}

void Network_Set_Custom_PropSendRate(float)
{
}

MonoBoolean Network_Get_Custom_PropIsMessageQueueRunning()
{
    return false;
}

void Network_Set_Custom_PropIsMessageQueueRunning(MonoBoolean)
{
}

void Network_CUSTOM_SetReceivingEnabled(const NetworkPlayer&, int32_t, MonoBoolean)
{
}

void Network_CUSTOM_Internal_SetSendingGlobal(int32_t, MonoBoolean)
{
}

void Network_CUSTOM_Internal_SetSendingSpecific(const NetworkPlayer&, int32_t, MonoBoolean)
{
}

// The time comes back through the out pointer and is 0.0 on every call.
void Network_CUSTOM_Internal_GetTime(double* time)
{
    *time = 0.0;
}

int32_t Network_Get_Custom_PropMinimumAllocatableViewIDs()
{
    return 0;
}

void Network_Set_Custom_PropMinimumAllocatableViewIDs(int32_t)
{
}

MonoBoolean Network_Get_Custom_PropUseNat()
{
    return false;
}

void Network_Set_Custom_PropUseNat(MonoBoolean)
{
}

MonoString* Network_Get_Custom_PropNatFacilitatorIP()
{
    return MonoStringNew(kNoSystemAddress);
}

// The address is discarded, so the getter keeps returning the fixed text.
void Network_Set_Custom_PropNatFacilitatorIP(MonoString*)
{
}

int32_t Network_Get_Custom_PropNatFacilitatorPort()
{
    return 0;
}

void Network_Set_Custom_PropNatFacilitatorPort(int32_t)
{
}

int32_t Network_CUSTOM_TestConnection(MonoBoolean)
{
    return 0;
}

int32_t Network_CUSTOM_TestConnectionNAT()
{
    return 0;
}

MonoString* Network_Get_Custom_PropConnectionTesterIP()
{
    return MonoStringNew(kNoSystemAddress);
}

void Network_Set_Custom_PropConnectionTesterIP(MonoString*)
{
}

int32_t Network_Get_Custom_PropConnectionTesterPort()
{
    return 0;
}

void Network_Set_Custom_PropConnectionTesterPort(int32_t)
{
}

MonoBoolean Network_CUSTOM_HavePublicAddress()
{
    // The helper answers false, so no public address is reported.
    return CheckForPublicAddress();
}

int32_t Network_Get_Custom_PropMaxConnections()
{
    return 0;
}

void Network_Set_Custom_PropMaxConnections(int32_t)
{
}

MonoString* Network_Get_Custom_PropProxyIP()
{
    // The proxy address reads as loopback even though UseProxy reads false.
    return MonoStringNew(kLocalAddress);
}

void Network_Set_Custom_PropProxyIP(MonoString*)
{
}

int32_t Network_Get_Custom_PropProxyPort()
{
    return 0;
}

void Network_Set_Custom_PropProxyPort(int32_t)
{
}

MonoBoolean Network_Get_Custom_PropUseProxy()
{
    return false;
}

void Network_Set_Custom_PropUseProxy(MonoBoolean)
{
}

MonoString* Network_Get_Custom_PropProxyPassword()
{
    return MonoStringNew("");
}

void Network_Set_Custom_PropProxyPassword(MonoString*)
{
}

// MasterServer
MonoString* MasterServer_Get_Custom_PropIpAddress()
{
    return MonoStringNew(kLocalAddress);
}

// The address is discarded, so the getter keeps returning loopback.
void MasterServer_Set_Custom_PropIpAddress(MonoString*)
{
}

int32_t MasterServer_Get_Custom_PropPort()
{
    return 0;
}

void MasterServer_Set_Custom_PropPort(int32_t)
{
}

// No request is stored, so later polls have nothing to return.
void MasterServer_CUSTOM_RequestHostList(MonoString*)
{
}

void MasterServer_CUSTOM_RegisterHost(MonoString*, MonoString*, MonoString*)
{
}

void MasterServer_CUSTOM_UnregisterHost()
{
}

void MasterServer_CUSTOM_ClearHostList()
{
}

MonoArray* MasterServer_CUSTOM_PollHostList()
{
    // Each poll returns a fresh empty HostData array.
    return EmptyArrayOf(&CommonMonoClasses::hostData, "HostData");
}

int32_t MasterServer_Get_Custom_PropUpdateRate()
{
    return 0;
}

void MasterServer_Set_Custom_PropUpdateRate(int32_t)
{
}

MonoBoolean MasterServer_Get_Custom_PropDedicatedServer()
{
    return false;
}

void MasterServer_Set_Custom_PropDedicatedServer(MonoBoolean)
{
}
