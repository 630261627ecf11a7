namespace TavikEngine
{
    // The client of a server that lists running games. This player has no networking: nothing is
    // registered or requested and the host list is always empty.
    public sealed partial class MasterServer
    {
        // Passed where a caller gives no comment.
        const string NoComment = "";

        public MasterServer()
        {
        }

        public static void RequestHostList(string gameTypeName)
        {
            INTERNAL_CALL_RequestHostList(gameTypeName);
        }

        public static void RegisterHost(string gameTypeName, string gameName)
        {
            RegisterHost(gameTypeName, gameName, NoComment);
        }

        public static void RegisterHost(string gameTypeName, string gameName, string comment)
        {
            INTERNAL_CALL_RegisterHost(gameTypeName, gameName, comment);
        }

        public static void UnregisterHost()
        {
            INTERNAL_CALL_UnregisterHost();
        }

        public static void ClearHostList()
        {
            INTERNAL_CALL_ClearHostList();
        }

        public static HostData[] PollHostList()
        {
            return INTERNAL_CALL_PollHostList();
        }
    }

    // One game of a host list.
    public sealed class HostData
    {
        int m_NatType;
        string m_GameType;
        string m_GameName;
        int m_ConnectedPlayers;
        int m_PlayerLimit;
        string[] m_IP;
        int m_Port;
        int m_PasswordProtected;
        string m_Comment;

        public HostData()
        {
        }

        public int natType { get { return m_NatType; } set { m_NatType = value; } }
        public string gameType { get { return m_GameType; } set { m_GameType = value; } }
        public string gameName { get { return m_GameName; } set { m_GameName = value; } }
        public int connectedPlayers { get { return m_ConnectedPlayers; } set { m_ConnectedPlayers = value; } }
        public int playerLimit { get { return m_PlayerLimit; } set { m_PlayerLimit = value; } }
        public string[] ip { get { return m_IP; } set { m_IP = value; } }
        public int port { get { return m_Port; } set { m_Port = value; } }
        public bool passwordProtected
        {
            get { return m_PasswordProtected != 0; }
            set { m_PasswordProtected = value ? 1 : 0; }
        }
        public string comment { get { return m_Comment; } set { m_Comment = value; } }
    }
}
