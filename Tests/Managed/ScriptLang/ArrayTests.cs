using System;
using System.Collections;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;
using ScriptArray = TavikScript.Lang.Array;

namespace ScriptLangTests
{
    public class ArrayTests
    {
        // The elements as "[a, b]" with nulls shown, read through the general list view.
        static string Show(IList list)
        {
            List<string> parts = new List<string>();
            foreach (object element in list)
                parts.Add(element == null ? "null" : element.GetType().Name + " " + element);
            return "[" + string.Join(", ", parts.ToArray()) + "]";
        }

        static ScriptArray Of(params object[] items)
        {
            ScriptArray array = new ScriptArray();
            foreach (object item in items)
                array.Add(item);
            return array;
        }

        [Test]
        public void ConstructorsMakeTheirElements()
        {
            object[,] cases = {
                { "plain", new ScriptArray(), "[]" },
                { "length 0", new ScriptArray(0), "[]" },
                { "length 3", new ScriptArray(3), "[null, null, null]" },
                { "string", new ScriptArray("abc"), "[String abc]" },
                { "sequence", new ScriptArray(new List<int> { 4, 5 }), "[Int32 4, Int32 5]" },
                { "from enumerable", ScriptArray.FromEnumerable(new int[] { 6 }), "[Int32 6]" },
                { "from builtin", ScriptArray.FromBuiltinArray(new string[] { "x", null }), "[String x, null]" },
                { "items: one string", ScriptArray.CreateFromItems("abc"), "[Char a, Char b, Char c]" },
                { "items: two strings", ScriptArray.CreateFromItems("ab", "cd"), "[String ab, String cd]" },
                { "items: one sequence", ScriptArray.CreateFromItems(new ArrayList { 1, "z" }), "[Int32 1, String z]" },
                { "items: one vector", ScriptArray.CreateFromItems(new Vector3(1, 2, 3)), "[Vector3 (1.0, 2.0, 3.0)]" },
                { "items: none", ScriptArray.CreateFromItems(), "[]" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 2], Show((IList)cases[i, 1]), (string)cases[i, 0]);
        }

        [Test]
        public void BadConstructorArgumentsRaise()
        {
            ArgumentException negative = Assert.Throws<ArgumentException>(() => new ScriptArray(-1), "length -1");
            Assert.AreEqual("length", negative.ParamName);
            Assert.Throws<ArgumentNullException>(() => new ScriptArray((IEnumerable)null), "null sequence");
            Assert.Throws<ArgumentNullException>(() => ScriptArray.FromEnumerable(null), "FromEnumerable");
            Assert.Throws<ArgumentNullException>(() => ScriptArray.FromBuiltinArray(null), "FromBuiltinArray");
        }

        // A sequence that fails on its third element and records whether it was disposed.
        class FailingSequence : IEnumerable, IEnumerator, IDisposable
        {
            int index = -1;
            public bool disposed;

            public IEnumerator GetEnumerator() { return this; }
            public bool MoveNext() { return ++index < 4; }
            public void Reset() { index = -1; }
            public void Dispose() { disposed = true; }

            public object Current
            {
                get
                {
                    if (index == 2)
                        throw new InvalidOperationException("element 2");
                    return index;
                }
            }
        }

        [Test]
        public void AFailingSequenceIsDisposed()
        {
            FailingSequence sequence = new FailingSequence();
            Assert.Throws<InvalidOperationException>(() => new ScriptArray(sequence));
            Assert.IsTrue(sequence.disposed);
        }

        [Test]
        public void WritingPastTheEndGrowsAndSettingTheLengthTrimsOrPads()
        {
            ScriptArray array = new ScriptArray();
            array[5] = "five";
            Assert.AreEqual(6, array.length);
            Assert.AreEqual("[null, null, null, null, null, String five]", Show(array));
            array[1] = 1;
            Assert.AreEqual(1, array[1]);

            ScriptArray four = Of("a", "b", "c", "d");
            four.length = 2;
            Assert.AreEqual("[String a, String b]", Show(four));
            four.length = 2;
            Assert.AreEqual("[String a, String b]", Show(four), "same length");
            four.length = 4;
            Assert.AreEqual("[String a, String b, null, null]", Show(four));
        }

        [Test]
        public void IndicesOutsideTheArrayRaise()
        {
            ScriptArray array = Of("a", "b");
            Action[] failures = {
                () => { object unused = array[-1]; },
                () => { object unused = array[2]; },
                () => array[-1] = "x",
                () => array.length = -1,
                () => new ScriptArray().Pop(),
                () => new ScriptArray().Shift(),
                () => array.Slice(1, 4),
                () => array.Slice(3),
                () => array.Splice(1, 2, "x"),
            };
            for (int i = 0; i < failures.Length; ++i)
                Assert.Throws<ArgumentOutOfRangeException>(failures[i], "case " + i);
            Assert.AreEqual("[String a, String b]", Show(array));
        }

        [Test]
        public void RemovingTakesTheFirstEqualOrTheEnds()
        {
            ScriptArray array = Of(1, null, 2, 1, null, 3);
            array.Remove(1);
            array.remove(null);
            array.Remove(7);
            Assert.AreEqual("[Int32 2, Int32 1, null, Int32 3]", Show(array));
            Assert.AreEqual(3, array.Pop());
            Assert.AreEqual(2, array.Shift());
            Assert.AreEqual(null, array.pop());
            Assert.AreEqual(1, array.shift());
            Assert.AreEqual(0, array.length);
            ScriptArray full = Of(1, 2);
            full.Clear();
            Assert.AreEqual(0, full.length);
        }

        [Test]
        public void AddingKeepsTheGivenOrderAndReturnsTheCount()
        {
            ScriptArray array = new ScriptArray();
            Assert.AreEqual(1, array.Push("a"));
            Assert.AreEqual(3, array.push("b", "c"));
            array.Add("d");
            array.Add("e", "f", "g");
            Assert.AreEqual("[String a, String b, String c, String d, String e, String f, String g]", Show(array));

            ScriptArray nine = Of(9);
            Assert.AreEqual(4, nine.Unshift(1, 2, 3));
            Assert.AreEqual("[Int32 1, Int32 2, Int32 3, Int32 9]", Show(nine));
            Assert.AreEqual(5, nine.unshift(0));
            Assert.AreEqual(0, nine[0]);
        }

        [Test]
        public void ANullListOfFurtherValuesRaisesBeforeAnyChange()
        {
            ScriptArray array = Of("a", "b");
            Action[] calls = {
                () => array.Add("x", null),
                () => array.Push("x", null),
                () => array.Unshift("x", null),
                () => array.Splice(0, 1, null),
                () => array.Concat(new ArrayList(), null),
            };
            for (int i = 0; i < calls.Length; ++i)
            {
                ArgumentNullException error = Assert.Throws<ArgumentNullException>(calls[i], "case " + i);
                Assert.AreEqual("items", error.ParamName, "case " + i);
            }
            Assert.AreEqual("[String a, String b]", Show(array));
        }

        [Test]
        public void SpliceRemovesThenInserts()
        {
            ScriptArray array = Of("a", "b", "c");
            array.Splice(1, 0, "x");
            Assert.AreEqual("[String a, String x, String b, String c]", Show(array));
            array.Splice(0, 2);
            Assert.AreEqual("[String b, String c]", Show(array));
            array.splice(1, 1, "y", "z");
            Assert.AreEqual("[String b, String y, String z]", Show(array));
        }

        [Test]
        public void ConcatMakesANewArrayOfAllCollections()
        {
            ScriptArray array = Of(1, 2);
            ScriptArray joined = array.Concat(new int[] { 3 }, Of(4, 5), new ArrayList { 6 });
            Assert.AreEqual("[Int32 1, Int32 2, Int32 3, Int32 4, Int32 5, Int32 6]", Show(joined));
            Assert.AreEqual("[Int32 1, Int32 2]", Show(array), "unchanged");
            Assert.AreEqual("[Int32 1, Int32 2]", Show(array.concat(new ArrayList())));
            Assert.Throws<InvalidCastException>(() => array.Concat(new ArrayList(), Of(3), 4));
            Assert.AreEqual("[Int32 1, Int32 2]", Show(array), "unchanged after the failure");
        }

        [Test]
        public void ReverseAndSortWorkInPlace()
        {
            ScriptArray array = Of(3, 1, 2);
            Assert.AreSame(array, array.Sort());
            Assert.AreEqual("[Int32 1, Int32 2, Int32 3]", Show(array));
            Assert.AreSame(array, array.reverse());
            Assert.AreEqual("[Int32 3, Int32 2, Int32 1]", Show(array));
            Assert.AreEqual("[String a, String b]", Show(Of("b", "a").sort()));
            Assert.Throws<InvalidOperationException>(() => Of(1, "a", new object()).Sort());
        }

        [Test]
        public void SlicesAreCopies()
        {
            ScriptArray array = Of("a", "b", "c", "d", "e");
            Assert.AreEqual("[String b, String c, String d, String e]", Show(array.Slice(1)));
            Assert.AreEqual("[String b, String c]", Show(array.slice(1, 3)));
            Assert.AreEqual("[]", Show(array.Slice(5)));
            ScriptArray copy = array.Slice(0, 2);
            copy[0] = "z";
            Assert.AreEqual("a", array[0]);
        }

        [Test]
        public void JoinAndTextForm()
        {
            object[,] cases = {
                { Of(1, null, 3), ";", "1;;3" },
                { Of(), ";", "" },
                { Of("one"), ", ", "one" },
                { Of(1.5f, Of(2, 3)), " ", "1.5 2,3" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                ScriptArray array = (ScriptArray)cases[i, 0];
                Assert.AreEqual(cases[i, 2], array.Join((string)cases[i, 1]), "case " + i);
                Assert.AreEqual(cases[i, 2], array.join((string)cases[i, 1]), "join, case " + i);
            }
            Assert.AreEqual("a,,b", Of("a", null, "b").ToString());
            Assert.AreEqual("a,,b", Of("a", null, "b").toString());
            Assert.AreEqual("x,1", string.Format("{0}", Of("x", 1)));
        }

        [Test]
        public void ConversionsToBuiltinArrays()
        {
            ScriptArray vectors = Of(new Vector3(1, 2, 3), new Vector3(4, 5, 6));
            Vector3[] typed = (Vector3[])vectors.Coerce(typeof(Vector3[]));
            Assert.AreEqual(2, typed.Length);
            Assert.AreEqual(new Vector3(4, 5, 6), typed[1]);
            Assert.AreSame(vectors, vectors.Coerce(typeof(object)));
            Assert.AreSame(vectors, vectors.Coerce(typeof(ArrayList)));

            int[] numbers = (int[])Of(1, 2).ToBuiltin(typeof(int));
            Assert.AreEqual("1 2", string.Join(" ", Array.ConvertAll(numbers, n => n.ToString())));
            Assert.AreEqual(0, Of().ToBuiltin(typeof(string)).Length);
            Assert.Throws<InvalidCastException>(() => Of(1, "two").ToBuiltin(typeof(int)));
        }

        [Test]
        public void AnArrayIsAGeneralList()
        {
            ScriptArray array = Of("a", "b");
            IList list = array;
            list.Add("c");
            list[0] = "z";
            Assert.AreEqual(3, array.Count);
            Assert.AreEqual("z", array[0]);
            Assert.IsTrue(list.Contains("c"));
            ((CollectionBase)array).Clear();
            Assert.AreEqual(0, array.length);
        }
    }
}
