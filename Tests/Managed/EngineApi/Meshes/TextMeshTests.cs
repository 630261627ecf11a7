using System;
using TavikEngine;
using TavikTests;

namespace MeshTests
{
    public class TextMeshTests
    {
        static TextMesh MakeTextMesh(string name)
        {
            GameObject gameObject = new GameObject(name, typeof(MeshFilter));
            gameObject.AddComponent("MeshRenderer");
            return (TextMesh)gameObject.AddComponent(typeof(TextMesh));
        }

        [Test]
        public void TextReadsBackAndNullIsEmpty()
        {
            TestData.Open();
            TextMesh textMesh = MakeTextMesh("text");
            Assert.AreEqual("", textMesh.text, "a new text mesh");
            textMesh.text = "Score: 12 \u00e9\u20ac";
            Assert.AreEqual("Score: 12 \u00e9\u20ac", textMesh.text);
            textMesh.text = null;
            Assert.AreEqual("", textMesh.text, "null");
            TavikEngine.Object.DestroyImmediate(textMesh.gameObject);
        }

        [Test]
        public void WithoutALiveFontTheBuiltInOneIsUsed()
        {
            TestData.Open();
            TextMesh textMesh = MakeTextMesh("font");
            Font builtIn = textMesh.font;
            Assert.IsNotNull(builtIn, "no font set");
            Assert.AreEqual("Arial Rounded Bold.ttf", builtIn.name);

            Font own = NativeGUI.NewFont(false, 32, new int[] { 65 });
            textMesh.font = own;
            Assert.AreSame(own, textMesh.font);
            TavikEngine.Object.DestroyImmediate(own);
            Assert.AreSame(builtIn, textMesh.font, "the set font was destroyed");
            textMesh.font = null;
            Assert.AreSame(builtIn, textMesh.font, "null");
            TavikEngine.Object.DestroyImmediate(textMesh.gameObject);
        }

        // The font is stored by instance ID and marks the component changed.
        [Test]
        public void SettingTheFontMarksTheTextMesh()
        {
            TestData.Open();
            TextMesh textMesh = MakeTextMesh("dirty");
            textMesh.text = "AB";
            NativeScene.ClearLoadState(textMesh);
            Assert.AreEqual(0, NativeScene.FlagByte(textMesh) & 2, "clean before");
            Font own = NativeGUI.NewFont(false, 32, new int[] { 65 });
            textMesh.font = own;
            Assert.AreEqual(3, NativeScene.FlagByte(textMesh) & 3, "marked changed");
            Assert.AreEqual("AB", textMesh.text, "the text is kept");

            NativeScene.ClearLoadState(textMesh);
            Assert.AreEqual(0, NativeScene.FlagByte(textMesh) & 2, "clean again");
            textMesh.font = null;
            Assert.AreEqual(3, NativeScene.FlagByte(textMesh) & 3, "null is stored the same way");
            TavikEngine.Object.DestroyImmediate(own);
            TavikEngine.Object.DestroyImmediate(textMesh.gameObject);
        }

        [Test]
        public void ADestroyedTextMeshRaises()
        {
            TextMesh textMesh = MakeTextMesh("gone");
            TavikEngine.Object.DestroyImmediate(textMesh.gameObject);
            Action[] calls = {
                () => { string t = textMesh.text; }, () => textMesh.text = "x",
                () => { Font f = textMesh.font; },   () => textMesh.font = null,
            };
            for (int index = 0; index < calls.Length; ++index)
                Assert.Throws<NullReferenceException>(calls[index], "call " + index);
        }
    }
}
