using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    class Required0 { }
    class Required1 { }
    class Required2 { }

    [RequiredComponents(typeof(Required1), typeof(Required2))]
    class RequiringBase { }

    [RequiredComponents(typeof(Required0))]
    class RequiringScript : RequiringBase { }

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
    }
}
