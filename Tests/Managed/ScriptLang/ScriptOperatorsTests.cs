using System;
using TavikScript.Lang;
using TavikTests;

namespace ScriptLangTests
{
    public class ScriptOperatorsTests
    {
        enum Flags { None = 0, One = 1, Negative = -2 }

        [Test]
        public void ACharEqualsOnlyTheStringOfItself()
        {
            object[,] cases = { { 'x', "x", true }, { 'x', "xy", false }, { 'x', "", false }, { 'x', "y", false } };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                char c = (char)cases[i, 0];
                string text = (string)cases[i, 1];
                bool equal = (bool)cases[i, 2];
                Assert.AreEqual(equal, ScriptOperators.op_Equality(c, text), "char == " + text);
                Assert.AreEqual(equal, ScriptOperators.op_Equality(text, c), text + " == char");
                Assert.AreEqual(!equal, ScriptOperators.op_Inequality(c, text), "char != " + text);
                Assert.AreEqual(!equal, ScriptOperators.op_Inequality(text, c), text + " != char");
            }
            Assert.Throws<NullReferenceException>(() => ScriptOperators.op_Equality('x', null));
            Assert.Throws<NullReferenceException>(() => ScriptOperators.op_Inequality(null, 'x'));
        }

        [Test]
        public void LengthsAndEnumTruth()
        {
            Assert.AreEqual(0, ScriptOperators.BuiltinArrayLength(new int[0]));
            Assert.AreEqual(3, ScriptOperators.BuiltinArrayLength(new string[3]));
            Assert.AreEqual(6, ScriptOperators.BuiltinArrayLength(new float[2, 3]), "all dimensions");
            Assert.AreEqual(4, ScriptOperators.StringLength("four"));
            Assert.Throws<NullReferenceException>(() => ScriptOperators.StringLength(null));
            Assert.IsFalse(ScriptOperators.EnumTruth(Flags.None));
            Assert.IsTrue(ScriptOperators.EnumTruth(Flags.One));
            Assert.IsTrue(ScriptOperators.EnumTruth(Flags.Negative));
        }

        [Test]
        public void ParseIntTruncatesAndKeepsTheLow32Bits()
        {
            object[,] cases = { { 2.9f, 2 }, { -2.9f, -2 }, { 0.5f, 0 }, { 3000000000.0f, unchecked((int)3000000000L) },
                                { 4294967296.0f, 0 } };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 1], ScriptGlobals.parseInt((float)cases[i, 0]), "of " + cases[i, 0]);
            Assert.IsTrue(ScriptGlobals.parseInt(3000000000.0f) < 0, "3000000000 wraps");
            Assert.Throws<OverflowException>(() => ScriptGlobals.parseInt(float.NaN), "NaN");
            Assert.Throws<OverflowException>(() => ScriptGlobals.parseInt(1e19f), "beyond 64 bits");
            Assert.AreEqual(-7, ScriptGlobals.parseInt(-7));
            Assert.AreEqual(42, ScriptGlobals.parseInt("42"));
            Assert.AreEqual(-3, ScriptGlobals.parseInt(" -3 "));
            Assert.Throws<FormatException>(() => ScriptGlobals.parseInt("4.5"));
            Assert.Throws<FormatException>(() => ScriptGlobals.parseInt("ten"));
            Assert.Throws<OverflowException>(() => ScriptGlobals.parseInt("3000000000"));
        }

        [Test]
        public void ParseFloat()
        {
            Assert.AreEqual(2.5f, ScriptGlobals.parseFloat("2.5"));
            Assert.AreEqual(-1e3f, ScriptGlobals.parseFloat("-1e3"));
            Assert.AreEqual(0.25f, ScriptGlobals.parseFloat(0.25f));
            Assert.AreEqual(7f, ScriptGlobals.parseFloat(7));
            Assert.Throws<FormatException>(() => ScriptGlobals.parseFloat("x"));
            Assert.Throws<OverflowException>(() => ScriptGlobals.parseFloat("1e40"));
        }

        [Test]
        public void EvalEvaluatesNothing()
        {
            Assert.IsNull(ScriptGlobals.eval("1 + 2"));
            Assert.IsNull(ScriptGlobals.eval(""));
        }
    }
}
