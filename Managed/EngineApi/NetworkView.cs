namespace TavikEngine
{
    // A component that sends remote calls and synchronises state over the network. This player has
    // no networking: no view ever exists natively, so every member of an instance raises.
    public sealed partial class NetworkView : Behaviour
    {
        public NetworkView()
        {
        }

        public void RPC(string name, RPCMode mode, params object[] args)
        {
            Internal_RPC(this, name, mode, args);
        }

        public void RPC(string name, NetworkPlayer target, params object[] args)
        {
            Internal_RPC_Target(this, name, target, args);
        }

        public NetworkViewID viewID
        {
            get
            {
                NetworkViewID id;
                Internal_GetViewID(this, out id);
                return id;
            }
            set { Internal_SetViewID(this, value); }
        }

        static void Internal_RPC(NetworkView view, string name, RPCMode mode, object[] args) { INTERNAL_CALL_Internal_RPC(view, name, mode, args); }
        static void Internal_RPC_Target(NetworkView view, string name, NetworkPlayer target, object[] args) { INTERNAL_CALL_Internal_RPC_Target(view, name, ref target, args); }
        static void Internal_GetViewID(NetworkView view, out NetworkViewID viewID) { INTERNAL_CALL_Internal_GetViewID(view, out viewID); }
        static void Internal_SetViewID(NetworkView view, NetworkViewID viewID) { INTERNAL_CALL_Internal_SetViewID(view, ref viewID); }

        public bool isMine { get { return viewID.isMine; } }

        public NetworkPlayer owner { get { return viewID.owner; } }

        public bool SetScope(NetworkPlayer player, bool relevancy)
        {
            return INTERNAL_CALL_SetScope(this, ref player, relevancy);
        }

        public static NetworkView Find(NetworkViewID viewID)
        {
            return INTERNAL_CALL_Find(ref viewID);
        }
    }
}
