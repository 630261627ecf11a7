namespace TavikEngine
{
    // Whether a message by name must find a receiver; accepted by the sends and not consulted.
    public enum SendMessageOptions
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1,
    }

    // An engine object that holds components and receives messages by name for its scripts.
    public sealed partial class GameObject : Object
    {
        public void SendMessage(string methodName) { INTERNAL_CALL_SendMessage(this, methodName, null, SendMessageOptions.RequireReceiver); }
        public void SendMessage(string methodName, object value) { INTERNAL_CALL_SendMessage(this, methodName, value, SendMessageOptions.RequireReceiver); }
        public void SendMessage(string methodName, SendMessageOptions options) { INTERNAL_CALL_SendMessage(this, methodName, null, options); }
        public void SendMessage(string methodName, object value, SendMessageOptions options) { INTERNAL_CALL_SendMessage(this, methodName, value, options); }

        public void SendMessageUpwards(string methodName) { INTERNAL_CALL_SendMessageUpwards(this, methodName, null, SendMessageOptions.RequireReceiver); }
        public void SendMessageUpwards(string methodName, object value) { INTERNAL_CALL_SendMessageUpwards(this, methodName, value, SendMessageOptions.RequireReceiver); }
        public void SendMessageUpwards(string methodName, SendMessageOptions options) { INTERNAL_CALL_SendMessageUpwards(this, methodName, null, options); }
        public void SendMessageUpwards(string methodName, object value, SendMessageOptions options) { INTERNAL_CALL_SendMessageUpwards(this, methodName, value, options); }

        public void BroadcastMessage(string methodName) { INTERNAL_CALL_BroadcastMessage(this, methodName, null, SendMessageOptions.RequireReceiver); }
        public void BroadcastMessage(string methodName, object parameter) { INTERNAL_CALL_BroadcastMessage(this, methodName, parameter, SendMessageOptions.RequireReceiver); }
        public void BroadcastMessage(string methodName, SendMessageOptions options) { INTERNAL_CALL_BroadcastMessage(this, methodName, null, options); }
        public void BroadcastMessage(string methodName, object parameter, SendMessageOptions options) { INTERNAL_CALL_BroadcastMessage(this, methodName, parameter, options); }
    }

    public partial class Component
    {
        public void SendMessage(string methodName) { INTERNAL_CALL_SendMessage(this, methodName, null, SendMessageOptions.RequireReceiver); }
        public void SendMessage(string methodName, object value) { INTERNAL_CALL_SendMessage(this, methodName, value, SendMessageOptions.RequireReceiver); }
        public void SendMessage(string methodName, SendMessageOptions options) { INTERNAL_CALL_SendMessage(this, methodName, null, options); }
        public void SendMessage(string methodName, object value, SendMessageOptions options) { INTERNAL_CALL_SendMessage(this, methodName, value, options); }

        public void SendMessageUpwards(string methodName) { INTERNAL_CALL_SendMessageUpwards(this, methodName, null, SendMessageOptions.RequireReceiver); }
        public void SendMessageUpwards(string methodName, object value) { INTERNAL_CALL_SendMessageUpwards(this, methodName, value, SendMessageOptions.RequireReceiver); }
        public void SendMessageUpwards(string methodName, SendMessageOptions options) { INTERNAL_CALL_SendMessageUpwards(this, methodName, null, options); }
        public void SendMessageUpwards(string methodName, object value, SendMessageOptions options) { INTERNAL_CALL_SendMessageUpwards(this, methodName, value, options); }

        public void BroadcastMessage(string methodName) { INTERNAL_CALL_BroadcastMessage(this, methodName, null, SendMessageOptions.RequireReceiver); }
        public void BroadcastMessage(string methodName, object parameter) { INTERNAL_CALL_BroadcastMessage(this, methodName, parameter, SendMessageOptions.RequireReceiver); }
        public void BroadcastMessage(string methodName, SendMessageOptions options) { INTERNAL_CALL_BroadcastMessage(this, methodName, null, options); }
        public void BroadcastMessage(string methodName, object parameter, SendMessageOptions options) { INTERNAL_CALL_BroadcastMessage(this, methodName, parameter, options); }
    }

    public partial class MonoBehaviour
    {
        // Calls the parameterless method of that name after time seconds.
        public void Invoke(string methodName, float time) { INTERNAL_CALL_Invoke(this, methodName, time); }
        // The same, then again every repeatRate seconds until cancelled.
        public void InvokeRepeating(string methodName, float time, float repeatRate) { INTERNAL_CALL_InvokeRepeating(this, methodName, time, repeatRate); }
        public void CancelInvoke() { Internal_CancelInvokeAll(); }
        public void CancelInvoke(string methodName) { INTERNAL_CALL_CancelInvoke(this, methodName); }
        public bool IsInvoking() { return Internal_IsInvokingAll(); }
        public bool IsInvoking(string methodName) { return INTERNAL_CALL_IsInvoking(this, methodName); }

        private void Internal_CancelInvokeAll() { INTERNAL_CALL_Internal_CancelInvokeAll(this); }
        private bool Internal_IsInvokingAll() { return INTERNAL_CALL_Internal_IsInvokingAll(this); }
    }
}
