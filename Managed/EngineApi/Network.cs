namespace TavikEngine
{
    // Servers, connections and networked objects. This player has no networking: every member answers
    // as a device that is connected to nothing, and no socket is opened.
    public sealed partial class Network
    {
        // Passed where a caller gives no password.
        const string NoPassword = "";

        public Network()
        {
        }

        public static NetworkConnectionError InitializeServer(int connections, int listenPort)
        {
            return INTERNAL_CALL_InitializeServer(connections, listenPort);
        }

        public static void InitializeSecurity()
        {
            INTERNAL_CALL_InitializeSecurity();
        }

        public static NetworkConnectionError Connect(string IP, int remotePort)
        {
            return Connect(IP, remotePort, NoPassword);
        }

        public static NetworkConnectionError Connect(string IP, int remotePort, string password)
        {
            return Internal_ConnectToSingleIP(IP, remotePort, 0, password);
        }

        public static NetworkConnectionError Connect(string[] IPs, int remotePort)
        {
            return Connect(IPs, remotePort, NoPassword);
        }

        public static NetworkConnectionError Connect(string[] IPs, int remotePort, string password)
        {
            return Internal_ConnectToIPs(IPs, remotePort, 0, password);
        }

        static NetworkConnectionError Internal_ConnectToSingleIP(string IP, int remotePort, int localPort)
        {
            return Internal_ConnectToSingleIP(IP, remotePort, localPort, NoPassword);
        }

        static NetworkConnectionError Internal_ConnectToSingleIP(string IP, int remotePort, int localPort, string password)
        {
            return INTERNAL_CALL_Internal_ConnectToSingleIP(IP, remotePort, localPort, password);
        }

        static NetworkConnectionError Internal_ConnectToIPs(string[] IPs, int remotePort, int localPort)
        {
            return Internal_ConnectToIPs(IPs, remotePort, localPort, NoPassword);
        }

        static NetworkConnectionError Internal_ConnectToIPs(string[] IPs, int remotePort, int localPort, string password)
        {
            return INTERNAL_CALL_Internal_ConnectToIPs(IPs, remotePort, localPort, password);
        }

        public static void Disconnect()
        {
            Disconnect(200);
        }

        public static void Disconnect(int timeout)
        {
            INTERNAL_CALL_Disconnect(timeout);
        }

        public static void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification)
        {
            INTERNAL_CALL_CloseConnection(ref target, sendDisconnectionNotification);
        }

        public static NetworkPlayer player
        {
            get
            {
                NetworkPlayer result;
                result.index = Internal_GetPlayer();
                return result;
            }
        }

        public static NetworkViewID AllocateViewID()
        {
            NetworkViewID viewID;
            Internal_AllocateViewID(out viewID);
            return viewID;
        }

        static int Internal_GetPlayer() { return INTERNAL_CALL_Internal_GetPlayer(); }
        static void Internal_AllocateViewID(out NetworkViewID viewID) { INTERNAL_CALL_Internal_AllocateViewID(out viewID); }

        public static Object Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group)
        {
            return INTERNAL_CALL_Instantiate(prefab, ref position, ref rotation, group);
        }

        public static void Destroy(NetworkViewID viewID)
        {
            INTERNAL_CALL_Destroy(ref viewID);
        }

        public static void Destroy(GameObject gameObject)
        {
            if (gameObject == null)
                return;
            NetworkView view = gameObject.networkView;
            if (view != null)
                Destroy(view.viewID);
            else
                Debug.LogError("Network.Destroy needs a game object with a NetworkView; " + gameObject.name + " has none.");
        }

        public static void DestroyPlayerObjects(NetworkPlayer playerID)
        {
            INTERNAL_CALL_DestroyPlayerObjects(ref playerID);
        }

        public static void RemoveRPCs(NetworkPlayer playerID)
        {
            Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, 0xFFFFFFFF);
        }

        public static void RemoveRPCs(NetworkPlayer playerID, int group)
        {
            Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, 1u << (group % 32));
        }

        public static void RemoveRPCs(NetworkViewID viewID)
        {
            Internal_RemoveRPCs(NetworkPlayer.unassigned, viewID, 0xFFFFFFFF);
        }

        public static void RemoveRPCsInGroup(int group)
        {
            Internal_RemoveRPCs(NetworkPlayer.unassigned, NetworkViewID.unassigned, 1u << (group % 32));
        }

        static void Internal_RemoveRPCs(NetworkPlayer playerID, NetworkViewID viewID, uint channelMask)
        {
            INTERNAL_CALL_Internal_RemoveRPCs(ref playerID, ref viewID, channelMask);
        }

        public static void SetLevelPrefix(int prefix)
        {
            INTERNAL_CALL_SetLevelPrefix(prefix);
        }

        public static int GetLastPing(NetworkPlayer player)
        {
            return INTERNAL_CALL_GetLastPing(ref player);
        }

        public static int GetAveragePing(NetworkPlayer player)
        {
            return INTERNAL_CALL_GetAveragePing(ref player);
        }

        public static void SetReceivingEnabled(NetworkPlayer player, int group, bool enabled)
        {
            INTERNAL_CALL_SetReceivingEnabled(ref player, group, enabled);
        }

        public static void SetSendingEnabled(int group, bool enabled)
        {
            Internal_SetSendingGlobal(group, enabled);
        }

        public static void SetSendingEnabled(NetworkPlayer player, int group, bool enabled)
        {
            Internal_SetSendingSpecific(player, group, enabled);
        }

        static void Internal_SetSendingGlobal(int group, bool enabled) { INTERNAL_CALL_Internal_SetSendingGlobal(group, enabled); }
        static void Internal_SetSendingSpecific(NetworkPlayer player, int group, bool enabled) { INTERNAL_CALL_Internal_SetSendingSpecific(ref player, group, enabled); }

        public static double time
        {
            get
            {
                double t;
                Internal_GetTime(out t);
                return t;
            }
        }

        static void Internal_GetTime(out double t) { INTERNAL_CALL_Internal_GetTime(out t); }

        public static ConnectionTesterStatus TestConnection()
        {
            return TestConnection(false);
        }

        public static ConnectionTesterStatus TestConnection(bool forceTest)
        {
            return INTERNAL_CALL_TestConnection(forceTest);
        }

        public static ConnectionTesterStatus TestConnectionNAT()
        {
            return INTERNAL_CALL_TestConnectionNAT();
        }

        public static bool HavePublicAddress()
        {
            return INTERNAL_CALL_HavePublicAddress();
        }
    }
}
