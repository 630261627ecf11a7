using System;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // The preferences through the managed API: one store shared by ints and floats, strings apart,
    // held in memory for the life of the process.
    public class PlayerPrefsTests
    {
        // Set by no other test: it exists only after ValuesLastUntilTheProcessEnds ran in this process.
        const string ProcessKey = "PlayerPrefsTests process key";

        [Test]
        public void AFloatReadAsAnIntGivesItsBitPattern()
        {
            object[,] cases = {
                { 1.5f, 0x3FC00000 },
                { -2f, unchecked((int)0xC0000000) },
                { 0f, 0 },
                { float.PositiveInfinity, 0x7F800000 },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                float value = (float)cases[i, 0];
                PlayerPrefs.SetFloat("bits", value);
                Assert.AreEqual(cases[i, 1], PlayerPrefs.GetInt("bits", 7), "GetInt after SetFloat " + value);
                Assert.AreEqual(value, PlayerPrefs.GetFloat("bits", 7f), "GetFloat after SetFloat " + value);
                Assert.AreEqual("none", PlayerPrefs.GetString("bits", "none"), "GetString after SetFloat " + value);
            }
            PlayerPrefs.SetInt("bits", 0x40490FDB);
            Assert.AreEqual(3.14159274f, PlayerPrefs.GetFloat("bits"), "GetFloat after SetInt reads the word");
            PlayerPrefs.DeleteKey("bits");
        }

        [Test]
        public void AStringOverAnIntKeepsTheKeyButNotTheInt()
        {
            PlayerPrefs.SetInt("level", 5);
            PlayerPrefs.SetString("level", "five");
            Assert.AreEqual(0, PlayerPrefs.GetInt("level"), "GetInt without a default");
            Assert.AreEqual(-3, PlayerPrefs.GetInt("level", -3), "GetInt with a default");
            Assert.AreEqual(-3f, PlayerPrefs.GetFloat("level", -3f), "GetFloat with a default");
            Assert.IsTrue(PlayerPrefs.HasKey("level"), "HasKey");
            Assert.AreEqual("five", PlayerPrefs.GetString("level"), "GetString");

            PlayerPrefs.SetFloat("level", 0.25f);
            Assert.AreEqual("", PlayerPrefs.GetString("level"), "an int or float over a string drops the string");
            Assert.AreEqual("d", PlayerPrefs.GetString("level", "d"), "GetString with a default");
            Assert.AreEqual(0.25f, PlayerPrefs.GetFloat("level"), "GetFloat");
            PlayerPrefs.DeleteKey("level");
        }

        [Test]
        public void MissingKeysGiveTheDefaults()
        {
            Assert.IsFalse(PlayerPrefs.HasKey("missing"), "HasKey");
            Assert.AreEqual(0, PlayerPrefs.GetInt("missing"), "GetInt");
            Assert.AreEqual(42, PlayerPrefs.GetInt("missing", 42), "GetInt with a default");
            Assert.AreEqual(0f, PlayerPrefs.GetFloat("missing"), "GetFloat");
            Assert.AreEqual(0.1f, PlayerPrefs.GetFloat("missing", 0.1f), "GetFloat gives the default exactly");
            Assert.IsTrue(float.IsNaN(PlayerPrefs.GetFloat("missing", float.NaN)), "a NaN default");
            Assert.AreEqual("", PlayerPrefs.GetString("missing"), "GetString");
            Assert.AreEqual("fallback", PlayerPrefs.GetString("missing", "fallback"), "GetString with a default");
            Assert.AreEqual("", PlayerPrefs.GetString("missing", null), "a null default reads as empty");
        }

        [Test]
        public void KeysAreExactTextsAndNullIsTheEmptyText()
        {
            PlayerPrefs.SetString("Name", "Größe ✓");
            Assert.AreEqual("Größe ✓", PlayerPrefs.GetString("Name"), "text beyond ASCII comes back whole");
            Assert.IsFalse(PlayerPrefs.HasKey("name"), "keys are case-sensitive");
            PlayerPrefs.SetInt("Größe", 12);
            Assert.AreEqual(12, PlayerPrefs.GetInt("Größe"), "a key beyond ASCII");
            Assert.IsFalse(PlayerPrefs.HasKey("Grösse"), "a different key");

            PlayerPrefs.SetInt(null, 4);
            Assert.AreEqual(4, PlayerPrefs.GetInt(""), "a null key is the empty key");
            Assert.IsTrue(PlayerPrefs.HasKey(null), "HasKey of a null key");
            PlayerPrefs.SetString("Name", null);
            Assert.AreEqual("", PlayerPrefs.GetString("Name", "d"), "a null string is stored as empty");
            Assert.IsTrue(PlayerPrefs.HasKey("Name"), "the empty string is a value");

            PlayerPrefs.DeleteKey(null);
            PlayerPrefs.DeleteKey("Name");
            PlayerPrefs.DeleteKey("Größe");
            Assert.IsFalse(PlayerPrefs.HasKey(""), "deleted empty key");
            Assert.IsFalse(PlayerPrefs.HasKey("Name"), "deleted key");
        }

        // What a script stores comes back unit for unit, whether or not it is well-formed text.
        [Test]
        public void KeysAndStringsComeBackUnitForUnit()
        {
            string[] texts = {
                "a\0b", "\0", "end\0", "\uD800", "x\uDC00y", "\uDBFF\uD800", "\uD83D\uDE00 pair", "\uFFFD\uFFFF",
            };
            foreach (string text in texts)
            {
                PlayerPrefs.SetString("value", text);
                Assert.AreEqual(text, PlayerPrefs.GetString("value"), "value " + Units(text));
                Assert.AreEqual(text, PlayerPrefs.GetString("missing", text), "default " + Units(text));
                PlayerPrefs.SetInt(text, 9);
                Assert.AreEqual(9, PlayerPrefs.GetInt(text), "key " + Units(text));
                Assert.IsFalse(PlayerPrefs.HasKey(text + "\0"), "a longer key " + Units(text));
                PlayerPrefs.DeleteKey(text);
                Assert.IsFalse(PlayerPrefs.HasKey(text), "deleted key " + Units(text));
            }
            PlayerPrefs.SetInt("a", 1);
            Assert.IsFalse(PlayerPrefs.HasKey("a\0b"), "a key is not cut at its NUL");
            PlayerPrefs.DeleteKey("a");
            PlayerPrefs.DeleteKey("value");
        }

        static string Units(string text)
        {
            string units = "";
            foreach (char c in text)
                units += ((int)c).ToString("X4") + " ";
            return units;
        }

        [Test]
        public void DeleteKeyRemovesEitherKindAndDeleteAllRemovesEverything()
        {
            PlayerPrefs.SetInt("a", 1);
            PlayerPrefs.SetString("b", "two");
            PlayerPrefs.SetFloat("c", 3f);
            PlayerPrefs.DeleteKey("b");
            Assert.IsFalse(PlayerPrefs.HasKey("b"), "deleted string");
            Assert.AreEqual("gone", PlayerPrefs.GetString("b", "gone"), "deleted string's value");
            PlayerPrefs.DeleteKey("a");
            Assert.AreEqual(-1, PlayerPrefs.GetInt("a", -1), "deleted int's value");
            PlayerPrefs.DeleteKey("never set");
            Assert.IsTrue(PlayerPrefs.HasKey("c"), "the other key stays");

            PlayerPrefs.SetInt("TavikGraphicsQuality", 2);
            PlayerPrefs.SetInt("Screenmanager Resolution Width", 320);
            PlayerPrefs.DeleteAll();
            foreach (string key in new string[] { "c", "TavikGraphicsQuality", "Screenmanager Resolution Width" })
                Assert.IsFalse(PlayerPrefs.HasKey(key), "after DeleteAll: " + key);
        }

        // The store lives in memory: a new process starts without the values of an earlier one. The
        // suite runs these tests once more in a second process after the first has ended.
        [Test]
        public void ValuesLastUntilTheProcessEnds()
        {
            Assert.IsFalse(PlayerPrefs.HasKey(ProcessKey), "a new process starts without earlier values");
            PlayerPrefs.SetString(ProcessKey, "kept");
            Assert.AreEqual("kept", PlayerPrefs.GetString(ProcessKey), "within the process");
        }
    }
}
