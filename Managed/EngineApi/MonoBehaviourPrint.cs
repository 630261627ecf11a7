namespace TavikEngine
{
    public partial class MonoBehaviour
    {
        // A script's short way to log: the message's text form, as Debug.Log writes it.
        public static void print(object message) { Debug.Log(message); }
    }
}
