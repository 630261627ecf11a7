using System;
using System.Collections;
using System.Diagnostics;
using System.Reflection;
using System.Runtime.CompilerServices;
using TavikEngine;
using TavikTests;
using Traces = TavikEngine.StackTraceUtility;

namespace EngineApiTests
{
    class Required0 { }
    class Required1 { }
    class Required2 { }

    [RequiredComponents(typeof(Required1), typeof(Required2))]
    class RequiringBase { }

    [RequiredComponents(typeof(Required0))]
    class RequiringScript : RequiringBase { }

    [RequiredComponents(typeof(Required0))]
    class DirectScript : MonoBehaviour { }
    class ScriptBase : MonoBehaviour { }
    [RequiredComponents(typeof(Required0))]
    class DeeperScript : ScriptBase { }

    [EditorScript]
    class EditorBase { }
    class EditorDerived : EditorBase { }

    class InvokeTarget
    {
        int calls;
        int Add(int value) { calls += value; return calls; }
        static string Describe(string text) { return "<" + text + ">"; }
        int Count() { return ++calls; }
    }

    class SupportClassesTests
    {
        static object CallHostHelper(string className, string method, params object[] arguments)
        {
            Type type = typeof(TavikEngine.Object).Assembly.GetType("TavikEngine." + className, true);
            return type.GetMethod(method, BindingFlags.Public | BindingFlags.Static).Invoke(null, arguments);
        }

        static object CallInternal(string className, string method, params object[] arguments)
        {
            Type type = typeof(TavikEngine.Object).Assembly.GetType("TavikEngine." + className, true);
            return type.GetMethod(method, BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, arguments);
        }

        static string ProjectFolder
        {
            get
            {
                FieldInfo field = typeof(StackTraceUtility).GetField("projectFolder", BindingFlags.NonPublic | BindingFlags.Static);
                return (string)field.GetValue(null);
            }
        }

        static string Trimmed(params string[] lines)
        {
            return CallInternal("StackTraceUtility", "TrimFrameList", new ArrayList(lines)).ToString();
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Throw(string message)
        {
            throw new InvalidOperationException(message);
        }

        static Exception Caught(Action action)
        {
            try
            {
                action();
            }
            catch (Exception error)
            {
                return error;
            }
            return null;
        }

        [Test]
        void ExceptionTextNamesTypeMessageAndScriptLines()
        {
            string text = StackTraceUtility.ExtractStringFromException(Caught(() => Throw("boom")));
            Assert.IsTrue(text.StartsWith("InvalidOperationException: boom\n"), text);
            Assert.IsTrue(text.Contains("EngineApiTests.SupportClassesTests.Throw (System.String message) " +
                                        "(at Tests/Managed/EngineApi/SupportClassesTests.cs:"), text);
            Assert.IsFalse(text.Contains("[0x"), text);
        }

        [Test]
        void EmptyMessageLeavesOnlyTheTypeName()
        {
            string text = StackTraceUtility.ExtractStringFromException(Caught(() => Throw("  ")));
            Assert.IsTrue(text.StartsWith("InvalidOperationException\n"), text);
        }

        [Test]
        void InnerExceptionIsTheOneNamed()
        {
            Exception outer = new ArgumentException("outer", Caught(() => Throw("inner")));
            string text = StackTraceUtility.ExtractStringFromException(outer);
            Assert.IsTrue(text.StartsWith("InvalidOperationException: inner\n"), text);
        }

        // The outermost of depth exceptions: the first thrown from Throw, each next one around the one before.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static Exception Chain(int depth)
        {
            Exception chain = null;
            for (int level = 0; level < depth; ++level)
            {
                try
                {
                    if (level == 0)
                        Throw("level 0");
                    throw new ArgumentException("level " + level, chain);
                }
                catch (Exception caught)
                {
                    chain = caught;
                }
            }
            return chain;
        }

        static string FrameLine(Exception exception, int frame, string method)
        {
            int line = new StackTrace(exception, true).GetFrame(frame).GetFileLineNumber();
            return "EngineApiTests.SupportClassesTests." + method +
                   " (at Tests/Managed/EngineApi/SupportClassesTests.cs:" + line + ")\n";
        }

        // The named exception is the first inner one; the traces follow from the outermost in, then the
        // caller's frames.
        [Test]
        void ExceptionChainTextListsEachTraceFromTheOutermostIn()
        {
            Exception chain = Chain(3);
            // On one line, so that the caller's frame names the same line in both.
            string text = Traces.ExtractStringFromException(chain), callers = Traces.ExtractStackTrace();
            Exception bottom = chain.InnerException.InnerException;
            string expected = "ArgumentException: level 1\n" +
                              FrameLine(chain, 0, "Chain (System.Int32 depth)") +
                              FrameLine(chain.InnerException, 0, "Chain (System.Int32 depth)") +
                              FrameLine(bottom, 0, "Throw (System.String message)") +
                              FrameLine(bottom, 1, "Chain (System.Int32 depth)") +
                              callers;
            Assert.AreEqual(expected, text);
        }

        // Doubling the chain doubles what formatting it allocates: its text is built in one pass.
        [Test]
        void ExceptionChainTextCostsInStepWithItsDepth()
        {
            long[] allocated = new long[2];
            int[] depths = { 500, 1000 };
            for (int i = 0; i < depths.Length; ++i)
            {
                Exception chain = Chain(depths[i]);
                long before = GC.GetAllocatedBytesForCurrentThread();
                StackTraceUtility.ExtractStringFromException(chain);
                allocated[i] = GC.GetAllocatedBytesForCurrentThread() - before;
            }
            Assert.IsTrue(allocated[1] < 3 * allocated[0], allocated[0] + " bytes, then " + allocated[1]);
        }

        [Test]
        void ExtractStackTraceStartsAtTheCaller()
        {
            string text = StackTraceUtility.ExtractStackTrace();
            Assert.IsTrue(text.StartsWith("EngineApiTests.SupportClassesTests:ExtractStackTraceStartsAtTheCaller() " +
                                          "(at Tests/Managed/EngineApi/SupportClassesTests.cs:"), text);
        }

        [Test]
        void RequiredComponentsCollectFromDerivedToBase()
        {
            Type[] types = (Type[])CallHostHelper("AttributeHelperEngine", "GetRequiredComponents", typeof(RequiringScript));
            Assert.AreEqual(3, types.Length);
            Assert.AreEqual(typeof(Required0), types[0]);
            Assert.AreEqual(typeof(Required1), types[1]);
            Assert.AreEqual(typeof(Required2), types[2]);
            Assert.IsNull(CallHostHelper("AttributeHelperEngine", "GetRequiredComponents", typeof(Required0)));
        }

        [Test]
        void EditorScriptMarkIsInherited()
        {
            Assert.AreEqual(true, CallHostHelper("AttributeHelperEngine", "CheckIsEditorScript", typeof(EditorDerived)));
            Assert.AreEqual(false, CallHostHelper("AttributeHelperEngine", "CheckIsEditorScript", typeof(Required0)));
        }

        [Test]
        void InvokeMemberAndInvokeStaticReachNonPublicMethods()
        {
            InvokeTarget target = new InvokeTarget();
            Assert.AreEqual(5, CallHostHelper("SetupCoroutine", "InvokeMember", target, "Add", 5));
            Assert.AreEqual(6, CallHostHelper("SetupCoroutine", "InvokeMember", target, "Count", null));
            Assert.AreEqual("<x>", CallHostHelper("SetupCoroutine", "InvokeStatic", typeof(InvokeTarget), "Describe", "x"));
        }

        [Test]
        void TavikExceptionCarriesItsMessage()
        {
            TavikException error = Assert.Throws<TavikException>(() => { throw new TavikException("bad"); });
            Assert.AreEqual("bad", error.Message);
            Assert.AreEqual(unchecked((int)0x80004003), error.HResult);
        }

        [Test]
        void ADirectScriptWithOneAttributeGetsAllThreeSlots()
        {
            Type[] direct = (Type[])CallHostHelper("AttributeHelperEngine", "GetRequiredComponents", typeof(DirectScript));
            Assert.AreEqual(3, direct.Length);
            Assert.AreEqual(typeof(Required0), direct[0]);
            Assert.IsNull(direct[1]);
            Assert.IsNull(direct[2]);
            Type[] deeper = (Type[])CallHostHelper("AttributeHelperEngine", "GetRequiredComponents", typeof(DeeperScript));
            Assert.AreEqual(1, deeper.Length, "one level further down");
            Assert.AreEqual(typeof(Required0), deeper[0]);
            Assert.IsNull(CallHostHelper("AttributeHelperEngine", "GetRequiredComponents", typeof(ScriptBase)));
        }

        [Test]
        void ProjectFolderGetsASlashUnlessEmpty()
        {
            string kept = ProjectFolder;
            try
            {
                string[,] cases = { { "", "" }, { "/work/game", "/work/game/" }, { "/work/game/", "/work/game//" } };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    StackTraceUtility.SetProjectFolder(cases[row, 0]);
                    Assert.AreEqual(cases[row, 1], ProjectFolder, "folder \"" + cases[row, 0] + "\"");
                }
            }
            finally
            {
                typeof(StackTraceUtility).GetField("projectFolder", BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, kept);
            }
        }

        [Test]
        void RunsOfRuntimeFramesKeepTheirLastFrame()
        {
            string text = Trimmed("Game.Script:Update()",
                                  "System.Reflection.MonoMethod:Invoke(Object, Object[])",
                                  "System.RuntimeType:InvokeMember(String)",
                                  "System.Delegate:DynamicInvoke(Object[])",
                                  "System.MulticastDelegate:Invoke()",
                                  "System.Runtime.Remoting:Call()",
                                  "Game.Caller:Run()");
            Assert.AreEqual("Game.Script:Update()\nSystem.Runtime.Remoting:Call()\nGame.Caller:Run()\n", text);
        }

        // The window pass's way in is checked on the traces the host makes (ScriptMessagesTests.cpp).
        [Test]
        void TheHostsWaysIntoScriptsEndATrace()
        {
            string[,] cases = {
                { "TavikEngine.SetupCoroutine:InvokeMember(Object, String, Object)", "Game.Script:Update()\n" },
                { "Game.Caller:Run()", "Game.Script:Update()\nGame.Window:Draw(Int32)\nGame.Caller:Run()\n" },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                string[] lines = row == 0
                    ? new[] { "Game.Script:Update()", "System.Reflection.MonoMethod:Invoke(Object)", "System.Reflection.MethodBase:Invoke(Object)", cases[row, 0] }
                    : new[] { "Game.Script:Update()", "Game.Window:Draw(Int32)", cases[row, 0] };
                Assert.AreEqual(cases[row, 1], Trimmed(lines), cases[row, 0]);
            }
        }

        [Test]
        void EngineExceptionsShareTavikExceptionsShape()
        {
            Type[] types = { typeof(TavikException), typeof(DestroyedObjectException), typeof(AbsentComponentException),
                             typeof(EmptyFieldException) };
            Exception inner = new InvalidOperationException("inner");
            foreach (Type type in types)
            {
                Exception plain = (Exception)Activator.CreateInstance(type);
                Exception withMessage = (Exception)Activator.CreateInstance(type, "bad");
                Exception withInner = (Exception)Activator.CreateInstance(type, "worse", inner);
                Assert.AreEqual("A Tavik Runtime error occurred!", plain.Message, type.Name);
                Assert.AreEqual("bad", withMessage.Message, type.Name);
                Assert.AreSame(inner, withInner.InnerException, type.Name);
                foreach (Exception each in new[] { plain, withMessage, withInner })
                    Assert.AreEqual(unchecked((int)0x80004003), each.HResult, type.Name);
                Assert.IsTrue(type.IsSubclassOf(typeof(SystemException)), type.Name);
                Assert.AreEqual(0, type.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic |
                                                  BindingFlags.DeclaredOnly).Length, type.Name + " adds no fields");
            }
        }

        [Test]
        void ReferencedAssembliesAreNamedOnceWithoutTheRoot()
        {
            Assembly tests = typeof(SupportClassesTests).Assembly;
            string[] names = ReferencedAssemblyCollector.GetReferencedAssemblyNames(tests);
            ArrayList list = new ArrayList(names);
            Assert.IsTrue(list.Contains("TavikEngine"), string.Join(",", names));
            Assert.IsTrue(list.Contains("mscorlib"), string.Join(",", names));
            Assert.IsFalse(list.Contains(tests.GetName().Name), "the root is left out");
            Assert.AreEqual(list.Count, new Hashtable(CountByName(names)).Count, "each once");

            ArrayList collected = new ArrayList();
            ReferencedAssemblyCollector.CollectReferences(null, collected);
            Assert.AreEqual(0, collected.Count, "null adds nothing");
            ReferencedAssemblyCollector.CollectReferences(typeof(object).Assembly, collected);
            int count = collected.Count;
            Assert.IsTrue(count >= 1);
            Assert.AreSame(typeof(object).Assembly, collected[0]);
            ReferencedAssemblyCollector.CollectReferences(typeof(object).Assembly, collected);
            Assert.AreEqual(count, collected.Count, "an assembly already listed adds nothing");
        }

        static Hashtable CountByName(string[] names)
        {
            Hashtable table = new Hashtable();
            foreach (string name in names)
                table[name] = table.ContainsKey(name) ? (int)table[name] + 1 : 1;
            return table;
        }
    }
}
