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
            INTERNAL_CALL_Internal_RPC(this, name, mode, args);
        }

        public void RPC(string name, NetworkPlayer target, params object[] args)
        {
            INTERNAL_CALL_Internal_RPC_Target(this, name, ref target, args);
        }

        public NetworkViewID viewID
        {
            get
            {
                NetworkViewID id;
                INTERNAL_CALL_Internal_GetViewID(this, out id);
                return id;
            }
            set { INTERNAL_CALL_Internal_SetViewID(this, ref value); }
        }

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
