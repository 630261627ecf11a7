using System.Collections;

namespace TavikEngine
{
    // Coroutines of a script: the engine runs a routine's first step at once and schedules the rest by
    // what each step yields.
    public partial class MonoBehaviour
    {
        public Coroutine StartCoroutine(IEnumerator routine)
        {
            return StartCoroutine_Auto(routine);
        }

        public Coroutine StartCoroutine_Auto(IEnumerator routine)
        {
            return INTERNAL_CALL_StartCoroutine_Auto(this, routine);
        }

        // Calls the named method with the value and runs the enumerator it returns.
        public Coroutine StartCoroutine(string methodName, object value)
        {
            return INTERNAL_CALL_StartCoroutine(this, methodName, value);
        }

        public Coroutine StartCoroutine(string methodName)
        {
            return StartCoroutine(methodName, null);
        }

        // Stops the coroutines started under that method name.
        public void StopCoroutine(string methodName)
        {
            INTERNAL_CALL_StopCoroutine(this, methodName);
        }

        public void StopAllCoroutines()
        {
            INTERNAL_CALL_StopAllCoroutines(this);
        }
    }
}
