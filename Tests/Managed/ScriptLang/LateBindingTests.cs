using System;
using System.Collections;
using System.Collections.Generic;
using Boo.Lang;
using TavikEngine;
using TavikScript.Lang;
using TavikTests;
using ScriptArray = TavikScript.Lang.Array;

namespace ScriptLangTests
{
    public class LateBindingTests
    {
        class Target
        {
            public float speed = 0;
            public readonly int fixedValue = 1;
            public Vector3 position { get; set; }
            public string Name { get { return "target"; } }
            readonly Dictionary<string, int> slots = new Dictionary<string, int>();

            public string Pick(object value) { return "object"; }
            public string Pick(string value) { return "string"; }
            public string Pick(int value) { return "int"; }
            public float Half(float value) { return value / 2; }
            public int Count(string label, params int[] values) { return values.Length; }
            public int Length(Vector3[] points) { return points.Length; }
            public string Shape(Vector3[] points) { return "vectors"; }
            public string Shape(object value) { return "object"; }
            public static string Shared() { return "static"; }
            public void Fail() { throw new InvalidOperationException("inside"); }
            public int this[string key] { get { return slots[key]; } set { slots[key] = value; } }
        }

        [Test]
        public void CallsChooseTheBestFittingMethod()
        {
            Target target = new Target();
            object[,] cases = {
                { "Pick", new object[] { "s" }, "string" },
                { "Pick", new object[] { 3 }, "int" },
                { "Pick", new object[] { 2.5 }, "object" },
                { "Pick", new object[] { (short)2 }, "object" },
                { "Pick", new object[] { new object() }, "object" },
                { "Half", new object[] { 3 }, 1.5f },
                { "Count", new object[] { "a", 1, 2, 3 }, 3 },
                { "Count", new object[] { "a" }, 0 },
                { "Count", new object[] { "a", new int[] { 4, 5 } }, 2 },
                { "Length", new object[] { ScriptArray.CreateFromItems(Vector3.zero, Vector3.one) }, 2 },
                { "Shape", new object[] { ScriptArray.CreateFromItems("a", "b") }, "object" },
                { "Shape", new object[] { ScriptArray.CreateFromItems(Vector3.zero, null) }, "object" },
                { "Shared", new object[0], "static" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 2], LateBinding.Invoke(target, (string)cases[i, 0], (object[])cases[i, 1]),
                                "case " + i);
        }

        [Test]
        public void CallFailuresRaise()
        {
            Target target = new Target();
            Assert.Throws<LateBindingException>(() => LateBinding.Invoke(target, "Missing", new object[0]));
            Assert.Throws<LateBindingException>(() => LateBinding.Invoke(target, "Half", new object[] { "x" }),
                                                "no method takes a string");
            Assert.Throws<LateBindingException>(() => LateBinding.Invoke(target, "Pick", new object[] { null }),
                                                "null fits object and string alike");
            InvalidOperationException inside =
                Assert.Throws<InvalidOperationException>(() => LateBinding.Invoke(target, "Fail", new object[0]));
            Assert.AreEqual("inside", inside.Message, "the method's own error");
            Assert.Throws<NullReferenceException>(() => LateBinding.Invoke(null, "Pick", new object[0]));
        }

        [Test]
        public void AMethodHidingAnInheritedOneIsCalled()
        {
            ScriptArray array = ScriptArray.CreateFromItems(1, 2);
            LateBinding.Invoke(array, "Clear", new object[0]);
            Assert.AreEqual(0, array.length);
            Assert.AreEqual(2, LateBinding.Invoke(array, "Push", new object[] { 7, 8 }));
        }

        [Test]
        public void RegisteredOperationsTakeTheValueAsTheirFirstArgument()
        {
            Assert.AreEqual(3, LateBinding.Invoke(new int[3], "BuiltinArrayLength", new object[0]));
            Assert.AreEqual(true, LateBinding.Invoke('x', "op_Equality", new object[] { "x" }));
            Assert.AreEqual(2, LateBinding.Invoke("ab", "StringLength", new object[0]));
            Assert.Throws<LateBindingException>(() => LateBinding.Invoke(4, "StringLength", new object[0]));
        }

        static LateBindingTests()
        {
            // The runtime services register the language's operators when they start.
            TavikRuntimeServices.TypeOfValue(null);
        }

        [Test]
        public void PropertiesAndFieldsAreReadAndWritten()
        {
            Target target = new Target();
            Assert.AreEqual(4, LateBinding.SetProperty(target, "speed", 4));
            Assert.AreEqual(4f, target.speed, "converted to the field's type");
            LateBinding.SetProperty(target, "position", Vector3.one);
            Assert.AreEqual(Vector3.one, LateBinding.GetProperty(target, "position"));
            Assert.AreEqual("target", LateBinding.GetProperty(target, "Name"));
            Assert.AreEqual(1, LateBinding.GetProperty(target, "fixedValue"));
            Assert.AreEqual(2, LateBinding.GetProperty(ScriptArray.CreateFromItems(1, 2), "length"));

            Assert.Throws<LateBindingException>(() => LateBinding.GetProperty(target, "missing"));
            Assert.Throws<LateBindingException>(() => LateBinding.SetProperty(target, "Name", "read only"));
            Assert.Throws<LateBindingException>(() => LateBinding.SetProperty(target, "fixedValue", 2));
            Assert.Throws<InvalidCastException>(() => LateBinding.SetProperty(target, "position", "text"));
        }

        [Test]
        public void IndexerWrites()
        {
            Vector3[] points = new Vector3[2];
            Assert.AreEqual(Vector3.one, LateBinding.SetSlice(points, "", new object[] { 1, Vector3.one }));
            Assert.AreEqual(Vector3.one, points[1]);
            float[,] grid = new float[2, 2];
            LateBinding.SetSlice(grid, "", new object[] { 1, 0, 5 });
            Assert.AreEqual(5f, grid[1, 0]);

            Target target = new Target();
            LateBinding.SetSlice(target, "", new object[] { "a", 6 });
            Assert.AreEqual(6, target["a"]);
            LateBinding.SetSlice(target, "Item", new object[] { "b", 7 });
            Assert.AreEqual(7, target["b"]);
            Assert.Throws<LateBindingException>(() => LateBinding.SetSlice(target, "Other", new object[] { "a", 1 }));
            Assert.Throws<LateBindingException>(() => LateBinding.SetSlice(new object(), "", new object[] { 0, 1 }));
            Assert.Throws<IndexOutOfRangeException>(() => LateBinding.SetSlice(points, "", new object[] { 2, Vector3.one }));
        }

        [Test]
        public void EnumerableViewsAndUnboxing()
        {
            List<int> list = new List<int> { 1 };
            Assert.AreSame(list, LateBinding.GetEnumerable(list));
            Assert.Throws<LateBindingException>(() => LateBinding.GetEnumerable(5));
            Assert.Throws<ArgumentNullException>(() => LateBinding.GetEnumerable(null));

            object[] numbers = { 3, (short)4, 5L, (byte)6, 7.0f };
            int[] expected = { 3, 4, 5, 6, 7 };
            for (int i = 0; i < numbers.Length; ++i)
                Assert.AreEqual(expected[i], LateBinding.UnboxInt32(numbers[i]), numbers[i].GetType().Name);
            Assert.Throws<InvalidCastException>(() => LateBinding.UnboxInt32(new object()));
            Assert.Throws<InvalidCastException>(() => LateBinding.UnboxInt32(null));
        }
    }
}
