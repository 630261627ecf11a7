using System;
using TavikEngine;
using TavikTests;

namespace MathTests
{
    class ColorTests
    {
        static void Bytes(int r, int g, int b, int a, Color32 c, string what)
        {
            Assert.AreEqual((byte)r, c.r, what + " r");
            Assert.AreEqual((byte)g, c.g, what + " g");
            Assert.AreEqual((byte)b, c.b, what + " b");
            Assert.AreEqual((byte)a, c.a, what + " a");
        }

        [Test]
        static void ColorToColor32ClampsAndTruncates()
        {
            Bytes(127, 255, 0, 255, new Color(0.5f, 1f, 0f, 2f), "(0.5, 1, 0, 2)");
            Bytes(0, 254, 0, 255, new Color(-1f, 0.999f, 0.0039f, 1f), "(-1, 0.999, 0.0039, 1)");
        }

        [Test]
        static void Color32ToColorDividesBy255()
        {
            Color c = new Color32(255, 128, 0, 64);
            Check.Exactly(1f, c.r, "r");
            Check.Exactly(0.5019608f, c.g, "g");
            Check.Exactly(0f, c.b, "b");
            Check.Exactly(0.2509804f, c.a, "a");
        }

        [Test]
        static void NamedColoursAndArithmetic()
        {
            Color yellow = Color.yellow;
            Check.Exactly(0.92156863f, yellow.g, "yellow g");
            Check.Exactly(0.015686275f, yellow.b, "yellow b");
            Check.Exactly(1f, yellow.a, "yellow a");
            Check.Exactly(1f, Color.white.grayscale, "white grayscale");
            Assert.IsTrue(Color.Lerp(Color.black, Color.white, 0.5f).Equals(new Color(0.5f, 0.5f, 0.5f, 1f)), "Lerp half");
            Assert.IsTrue(Color.Lerp(Color.black, Color.white, 3f).Equals(Color.white), "Lerp past 1");
            Assert.IsTrue((Color.white * 0.5f).Equals(new Color(0.5f, 0.5f, 0.5f, 0.5f)), "halves alpha");
            Assert.IsTrue(Color.gray.Equals(Color.grey), "gray and grey");
            Vector4 v = new Color(1f, 2f, 3f, 4f);
            Assert.IsTrue(v.Equals(new Vector4(1f, 2f, 3f, 4f)), "to Vector4");
        }
    }
}
