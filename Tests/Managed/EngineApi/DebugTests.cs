using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // Script log lines reach the engine's log with the script modes, under the BaseClass unit's name.
    public class DebugTests
    {
        const string Source = "Runtime/Export/Generated/BaseClass";

        [Test]
        public void TheThreeLevelsGoToTheConsolesWithTheirScriptModes()
        {
            NativeLog.TakeReports();
            Debug.Log("plain");
            Debug.LogWarning("careful");
            Debug.LogError("broken");
            Assert.AreEqual("log 0x4400 " + Source + ": plain\n" +
                            "error 0x4200 " + Source + ": careful\n" +
                            "error 0x4100 " + Source + ": broken\n",
                            NativeLog.TakeConsoleReports());
        }

        [Test]
        public void LevelsOtherThanLogAndWarningAreErrors()
        {
            MethodInfo internalLog = typeof(Debug).GetMethod("Internal_Log", BindingFlags.NonPublic | BindingFlags.Static);
            Assert.IsNotNull(internalLog, "Debug.Internal_Log");
            object[,] cases = { { 0, "0x4400" }, { 1, "0x4200" }, { 2, "0x4100" }, { 3, "0x4100" }, { -1, "0x4100" } };
            NativeLog.TakeReports();
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                internalLog.Invoke(null, new object[] { cases[i, 0], "level", null });
                string console = (string)cases[i, 1] == "0x4400" ? "log " : "error ";
                Assert.AreEqual(console + cases[i, 1] + " " + Source + ": level\n", NativeLog.TakeConsoleReports(),
                                "level " + cases[i, 0]);
            }
        }

        [Test]
        public void MessagesAreTheirTextAndNullLogsAFixedText()
        {
            NativeLog.TakeReports();
            Debug.Log(42);
            Debug.LogWarning(1.5f);
            Debug.Log(null);
            Debug.Log(null, null);
            Assert.AreEqual("42\n1.5\nNull\nNull\n", NativeLog.TakeReports());
        }

        [Test]
        public void WarningsAndErrorsOfNullThrowBeforeLogging()
        {
            NativeLog.TakeReports();
            Assert.Throws<NullReferenceException>(() => Debug.LogWarning(null), "LogWarning");
            Assert.Throws<NullReferenceException>(() => Debug.LogError(null, null), "LogError");
            Assert.AreEqual("", NativeLog.TakeReports());
        }

        [Test]
        public void TheContextObjectReachesTheLogAndADestroyedOneIsLeftOut()
        {
            GameObject context = new GameObject("Speaker");
            NativeLog.TakeReports();
            Debug.Log("hello", context);
            Debug.LogError("oops", context.transform);
            Assert.AreEqual("log 0x4400 " + Source + ": hello (context Speaker)\n" +
                            "error 0x4100 " + Source + ": oops (context Speaker)\n",
                            NativeLog.TakeConsoleReports());
            NativeScene.DestroyGameObjectOf(context.transform);
            Debug.LogWarning("gone", context);
            Assert.AreEqual("error 0x4200 " + Source + ": gone\n", NativeLog.TakeConsoleReports());
        }

        [Test]
        public void TheDebuggingHooksDoNothingAndThisIsADebugBuild()
        {
            NativeLog.TakeReports();
            Debug.DrawLine(Vector3.zero, Vector3.one);
            Debug.DrawLine(Vector3.zero, Vector3.one, Color.red);
            Debug.DrawRay(Vector3.zero, Vector3.up);
            Debug.DrawRay(Vector3.zero, Vector3.up, Color.red);
            Debug.Break();
            Assert.AreEqual("", NativeLog.TakeReports());
            Assert.IsTrue(Debug.isDebugBuild);
        }
    }
}
