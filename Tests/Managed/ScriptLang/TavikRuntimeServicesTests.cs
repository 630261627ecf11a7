using System;
using System.Collections;
using System.Collections.Generic;
using Boo.Lang;
using TavikEngine;
using TavikScript.Lang;
using TavikTests;
using ScriptArray = TavikScript.Lang.Array;
using Change = TavikScript.Lang.TavikRuntimeServices.ValueTypeChange;

// A script whose iterator methods record their first step.
public class ScriptLangIteratorScript : MonoBehaviour
{
    public static string steps = "";

    public IEnumerator Walk()
    {
        steps += "walk ";
        yield return null;
    }

    public static IEnumerator Stand()
    {
        steps += "stand ";
        yield return null;
    }

    public IEnumerator Twice() { steps += "twice "; yield return null; }
    public IEnumerator Twice(int times) { steps += "twice "; yield return null; }

    public int Plain() { return 4; }
}

namespace ScriptLangTests
{
    public class TavikRuntimeServicesTests
    {
        class Plain
        {
            public Vector3 position = Vector3.zero;
            public int number = 1;
            public IEnumerator Walk() { yield return null; }
            public static void Shared() { }
            public void Overloaded() { }
            public void Overloaded(int value) { }
        }

        [Test]
        public void IteratorsOfScriptInstanceMethodsStartAsCoroutines()
        {
            GameObject holder = new GameObject("walker");
            ScriptLangIteratorScript script =
                (ScriptLangIteratorScript)holder.AddComponent(typeof(ScriptLangIteratorScript));
            Type scriptBase = typeof(MonoBehaviour);
            object[] none = new object[0];
            ScriptLangIteratorScript.steps = "";

            object started = TavikRuntimeServices.CallMember(script, "Walk", none, scriptBase);
            Assert.IsTrue(started is Coroutine, "a coroutine");
            Assert.AreEqual("walk ", ScriptLangIteratorScript.steps, "its first step ran");

            ScriptLangIteratorScript.steps = "";
            object[,] notStarted = { { script, "Stand" }, { script, "Twice" }, { new Plain(), "Walk" } };
            for (int i = 0; i < notStarted.GetLength(0); ++i)
            {
                object result = TavikRuntimeServices.CallMember(notStarted[i, 0], (string)notStarted[i, 1], none,
                                                                scriptBase);
                Assert.IsTrue(result is IEnumerator, (string)notStarted[i, 1] + " gives the iterator");
            }
            Assert.AreEqual("", ScriptLangIteratorScript.steps, "nothing ran");
            Assert.AreEqual(4, TavikRuntimeServices.CallMember(script, "Plain", none, scriptBase));
            Assert.IsNull(TavikRuntimeServices.CallMember(new Plain(), "Shared", none, scriptBase));
            Assert.Throws<LateBindingException>(() => TavikRuntimeServices.CallMember(script, "Run", none, scriptBase));
            TavikEngine.Object.DestroyImmediate(holder);
        }

        [Test]
        public void MissingMembersOfObjectsAreAddedAtRunTime()
        {
            Plain plain = new Plain();
            Assert.IsNull(TavikRuntimeServices.ReadMember(plain, "colour"), "never written");
            Assert.AreEqual("red", TavikRuntimeServices.WriteMember(plain, "colour", "red"));
            Assert.AreEqual("red", TavikRuntimeServices.ReadMember(plain, "colour"));
            Assert.IsNotNull(ExpandoServices.Find(plain));

            Assert.AreEqual(5, TavikRuntimeServices.WriteMember(plain, "number", 5));
            Assert.AreEqual(5, plain.number, "a real member is written");
            Assert.AreEqual(5, TavikRuntimeServices.ReadMember(plain, "number"));
            Assert.IsNull(ExpandoServices.ReadMember(plain, "number"));

            Vector3 vector = Vector3.one;
            Assert.Throws<LateBindingException>(() => TavikRuntimeServices.ReadMember(vector, "colour"));
            Assert.Throws<LateBindingException>(() => TavikRuntimeServices.WriteMember(vector, "colour", 1));
            Assert.IsNull(ExpandoServices.Find(vector));
        }

        [Test]
        public void LoopsOverArraysOfValuesCanStore()
        {
            ScriptArray array = ScriptArray.CreateFromItems(1, 2);
            Vector3[] vectors = { Vector3.zero, Vector3.zero };
            object[] objects = { "a", "b" };
            List<int> list = new List<int> { 1 };

            IEnumerator overArray = TavikRuntimeServices.LoopEnumerator(array);
            IEnumerator overVectors = TavikRuntimeServices.LoopEnumerator(vectors);
            IEnumerator overObjects = TavikRuntimeServices.LoopEnumerator(objects);
            Assert.IsTrue(overArray is WritableListEnumerator, "script array");
            Assert.IsTrue(overVectors is WritableListEnumerator, "vectors");
            Assert.IsFalse(overObjects is WritableListEnumerator, "objects");
            Assert.IsFalse(TavikRuntimeServices.LoopEnumerator(list) is WritableListEnumerator, "list");
            Assert.AreSame(overObjects, TavikRuntimeServices.LoopEnumerator(overObjects), "an enumerator is itself");

            int index = 0;
            while (overVectors.MoveNext())
                TavikRuntimeServices.StoreLoopValue(overVectors, new Vector3(++index, 0, 0));
            Assert.AreEqual(new Vector3(2, 0, 0), vectors[1]);
            overArray.MoveNext();
            overArray.MoveNext();
            Assert.AreEqual(2, overArray.Current);
            TavikRuntimeServices.StoreLoopValue(overArray, "two");
            Assert.AreEqual("1,two", array.ToString());
            Assert.IsFalse(overArray.MoveNext());
            overArray.Reset();
            Assert.IsTrue(overArray.MoveNext());
            Assert.AreEqual(1, overArray.Current);
            overObjects.MoveNext();
            TavikRuntimeServices.StoreLoopValue(overObjects, "z");
            Assert.AreEqual("a", objects[0], "storing does nothing");

            Assert.Throws<ArgumentNullException>(() => TavikRuntimeServices.LoopEnumerator(null));
            Assert.Throws<LateBindingException>(() => TavikRuntimeServices.LoopEnumerator(3));
            Assert.Throws<ArgumentNullException>(() => TavikRuntimeServices.StoreLoopValue(null, 1));
        }

        [Test]
        public void TypeQuestions()
        {
            Assert.IsNull(TavikRuntimeServices.TypeOfValue(null));
            Assert.AreEqual(typeof(int), TavikRuntimeServices.TypeOfValue(3));
            Assert.IsTrue(TavikRuntimeServices.IsValueTypeArray(new Vector3[0]));
            Assert.IsTrue(TavikRuntimeServices.IsValueTypeArray(new int[1, 1]));
            Assert.IsFalse(TavikRuntimeServices.IsValueTypeArray(new string[0]));
            Assert.IsFalse(TavikRuntimeServices.IsValueTypeArray(new ScriptArray()));
            Assert.IsTrue(TavikRuntimeServices.IsIteratorValue(new Plain().Walk()));
            Assert.IsTrue(TavikRuntimeServices.IsIteratorValue(new List<int>().GetEnumerator()));
            Assert.IsFalse(TavikRuntimeServices.IsIteratorValue(new List<int>()));
            object[,] methods = { { "Shared", true }, { "Walk", false }, { "Overloaded", true }, { "Missing", true } };
            for (int i = 0; i < methods.GetLength(0); ++i)
                Assert.AreEqual(methods[i, 1], TavikRuntimeServices.IsStaticMethod(typeof(Plain), (string)methods[i, 0]),
                                (string)methods[i, 0]);
        }

        [Test]
        public void WriteBackStopsAtTheFirstFailedChange()
        {
            Plain first = new Plain();
            Plain third = new Plain();
            Vector3 moved = new Vector3(1, 2, 3);
            Change[] changes = {
                new TavikRuntimeServices.MemberWriteBack(first, "position", moved),
                new TavikRuntimeServices.MemberWriteBack(new Plain(), "missing", moved),
                new TavikRuntimeServices.MemberWriteBack(third, "position", moved),
            };
            TavikRuntimeServices.WriteBackChanges(changes);
            Assert.AreEqual(moved, first.position);
            Assert.AreEqual(Vector3.zero, third.position, "not attempted");
        }

        [Test]
        public void WriteBackChangesOfEachKind()
        {
            Vector3 moved = new Vector3(1, 2, 3);
            List<Vector3> list = new List<Vector3> { Vector3.zero, Vector3.zero };
            Dictionary<string, Vector3> table = new Dictionary<string, Vector3>();
            Plain plain = new Plain();
            object[,] cases = {
                { new TavikRuntimeServices.IndexWriteBack(list, 1L, moved), true },
                { new TavikRuntimeServices.IndexWriteBack(table, "key", moved), true },
                { new TavikRuntimeServices.IndexWriteBack(new object(), 0, moved), false },
                { new TavikRuntimeServices.IndexWriteBack(list, 0, "not a value"), false },
                { new TavikRuntimeServices.MemberWriteBack(plain, "position", null), false },
                { new TavikRuntimeServices.MemberWriteBack(plain, "position", 5), false },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 1], ((Change)cases[i, 0]).Apply(), "case " + i);
            Assert.AreEqual(moved, list[1]);
            Assert.AreEqual(Vector3.zero, list[0]);
            Assert.AreEqual(moved, table["key"]);
            Assert.AreEqual(Vector3.zero, plain.position);
            Assert.IsTrue(new TavikRuntimeServices.MemberWriteBack(plain, "position", moved).HasValueType);
            Assert.IsFalse(new TavikRuntimeServices.MemberWriteBack(plain, "position", "text").HasValueType);
        }
    }
}
