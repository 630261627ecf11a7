using System;
using TavikEngine;
using TavikTests;

namespace WebTests
{
    public class TextAssetTests
    {
        [Test]
        public void TextEndsAtAZeroByteAndBytesKeepEverything()
        {
            byte[] stored = { (byte)'h', (byte)'i', 0, (byte)'!', 0xFF };
            TextAsset asset = NativeWeb.CreateTextAsset(stored);
            Assert.AreEqual("hi", asset.text);
            Assert.AreEqual("hi", asset.ToString(), "ToString is the text");
            Assert.AreEqual("68-69-00-21-FF", BitConverter.ToString(asset.bytes));
            Assert.AreEqual(0, NativeWeb.CreateTextAsset(new byte[0]).bytes.Length, "an empty asset");
        }

        [Test]
        public void InvalidUtf8BecomesReplacementCharacters()
        {
            TextAsset asset = NativeWeb.CreateTextAsset(new byte[] { (byte)'a', 0xC3, (byte)'b', 0xC3, 0xA9 });
            Assert.AreEqual("a\uFFFDb\u00e9", asset.text);
        }

        [Test]
        public void ADestroyedAssetRaisesANullReference()
        {
            TextAsset asset = NativeWeb.CreateTextAsset(new byte[] { (byte)'x' });
            TavikEngine.Object.DestroyImmediate(asset);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { string t = asset.text; }).Message);
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => { byte[] b = asset.bytes; }).Message);
        }
    }
}
