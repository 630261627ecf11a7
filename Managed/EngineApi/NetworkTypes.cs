using System.Runtime.InteropServices;

namespace TavikEngine
{
    // The networking enumerations; this player's inert networking only ever returns 0.
    public enum RPCMode
    {
        Server = 0,
        Others = 1,
        All = 2,
    }

    public enum NetworkStateSynchronization
    {
        Off = 0,
        Reliable = 1,
        Unreliable = 2,
    }

    public enum NetworkPeerType
    {
        Disconnected = 0,
        Server = 1,
        Client = 2,
        Connecting = 3,
    }

    public enum NetworkConnectionError
    {
        NoError = 0,
        ConnectionFailed = 1,
    }

    public enum ConnectionTesterStatus
    {
        Undetermined = 0,
        Connectable = 1,
        NotConnectable = 2,
    }

    // A player of a networked game, by index.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct NetworkPlayer
    {
        internal int index;

        // This device cannot name another player: the result is always this player.
        public NetworkPlayer(string ip, int port)
        {
            Debug.LogError("A NetworkPlayer cannot be made from an address and a port on this device.");
            index = 0;
        }

        public string ipAddress
        {
            get
            {
                if (index == Internal_GetPlayerIndex())
                    return Internal_GetLocalIP();
                return Internal_GetIPAddress(index);
            }
        }

        public int port
        {
            get
            {
                if (index == Internal_GetPlayerIndex())
                    return Internal_GetLocalPort();
                return Internal_GetPort(index);
            }
        }

        public string externalIP { get { return Internal_GetExternalIP(); } }

        public int externalPort { get { return Internal_GetExternalPort(); } }

        public static NetworkPlayer unassigned
        {
            get
            {
                NetworkPlayer player;
                player.index = -1;
                return player;
            }
        }

        public override string ToString() { return index.ToString(); }

        public override int GetHashCode() { return index.GetHashCode(); }

        public override bool Equals(object other)
        {
            if (!(other is NetworkPlayer))
                return false;
            return ((NetworkPlayer)other).index == index;
        }

        public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index == rhs.index; }

        public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs) { return lhs.index != rhs.index; }

        static string Internal_GetIPAddress(int index) { return INTERNAL_CALL_Internal_GetIPAddress(index); }
        static int Internal_GetPort(int index) { return INTERNAL_CALL_Internal_GetPort(index); }
        static string Internal_GetExternalIP() { return INTERNAL_CALL_Internal_GetExternalIP(); }
        static int Internal_GetExternalPort() { return INTERNAL_CALL_Internal_GetExternalPort(); }
        static string Internal_GetLocalIP() { return INTERNAL_CALL_Internal_GetLocalIP(); }
        static int Internal_GetLocalPort() { return INTERNAL_CALL_Internal_GetLocalPort(); }
        static int Internal_GetPlayerIndex() { return INTERNAL_CALL_Internal_GetPlayerIndex(); }
    }

    // The identity of a network view. Without networking no two identities compare equal, not even one
    // with itself.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct NetworkViewID
    {
        int a;
        int b;
        int c;

        public bool isMine { get { return Internal_IsMine(this); } }

        public NetworkPlayer owner
        {
            get
            {
                NetworkPlayer player;
                Internal_GetOwner(this, out player);
                return player;
            }
        }

        public override string ToString() { return Internal_GetString(this); }

        public override int GetHashCode() { return a ^ b ^ c; }

        public override bool Equals(object other)
        {
            if (!(other is NetworkViewID))
                return false;
            return Internal_Compare(this, (NetworkViewID)other);
        }

        public static bool operator ==(NetworkViewID lhs, NetworkViewID rhs)
        {
            return Internal_Compare(lhs, rhs);
        }

        public static bool operator !=(NetworkViewID lhs, NetworkViewID rhs)
        {
            return !Internal_Compare(lhs, rhs);
        }

        static bool Internal_IsMine(NetworkViewID value) { return INTERNAL_CALL_Internal_IsMine(ref value); }
        static void Internal_GetOwner(NetworkViewID value, out NetworkPlayer player) { INTERNAL_CALL_Internal_GetOwner(ref value, out player); }
        static string Internal_GetString(NetworkViewID value) { return INTERNAL_CALL_Internal_GetString(ref value); }
        static bool Internal_Compare(NetworkViewID lhs, NetworkViewID rhs) { return INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs); }
    }

    // What a remote call or a synchronisation tells its receiver about the message.
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkMessageInfo
    {
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;

        public double timestamp { get { return m_TimeStamp; } }

        public NetworkPlayer sender { get { return m_Sender; } }

        public NetworkView networkView { get { return NetworkView.Find(m_ViewID); } }
    }
}
