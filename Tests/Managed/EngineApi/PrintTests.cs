using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    public class PrintTests
    {
        // print logs what Debug.Log logs, for any object.
        [Test]
        public void PrintLogsAsDebugLogDoes()
        {
            object[] messages = { "text", 42, 2.5F, new Vector3(1, 2, 3), null, "" };
            foreach (object message in messages)
            {
                NativeLog.TakeConsoleReports();
                Debug.Log(message);
                string logged = NativeLog.TakeConsoleReports();
                MonoBehaviour.print(message);
                Assert.AreEqual(logged, NativeLog.TakeConsoleReports(), message == null ? "null" : message.ToString());
            }
            MonoBehaviour.print(42);
            Assert.AreEqual("42\n", NativeLog.TakeReports());
        }
    }
}
