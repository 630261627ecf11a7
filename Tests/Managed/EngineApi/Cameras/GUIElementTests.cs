using System;
using TavikEngine;
using TavikTests;

namespace CameraTests
{
    public class GUIElementTests
    {
        const string FlatShader = "Shader \"Tests/Flat\" { SubShader { Pass { Lighting Off } } }";

        [Test]
        public void GettersFindTheGUIElementsOfAGameObject()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                GameObject textObject = scene.Make("text");
                GUIText text = (GUIText)textObject.AddComponent(typeof(GUIText));
                GameObject textureObject = scene.Make("texture");
                GUITexture texture = (GUITexture)textureObject.AddComponent(typeof(GUITexture));

                Assert.AreSame(text, textObject.guiText);
                Assert.AreSame(text, textObject.guiElement, "a GUI text is a GUI element");
                Assert.IsNull(textObject.guiTexture);
                Assert.AreSame(text, textObject.transform.guiText);
                Assert.AreSame(text, textObject.transform.guiElement);
                Assert.IsNull(textObject.transform.guiTexture);

                Assert.AreSame(texture, textureObject.guiTexture);
                Assert.AreSame(texture, textureObject.guiElement, "a GUI texture is a GUI element");
                Assert.IsNull(textureObject.guiText);
                Assert.AreSame(texture, textureObject.transform.guiTexture);
                Assert.AreSame(texture, textureObject.transform.guiElement);
                Assert.IsNull(textureObject.transform.guiText);
            }
        }

        [Test]
        public void GettersOfAComponentWithoutAGameObjectRaise()
        {
            Transform orphan = (Transform)AssetUtility.CreateEngineObject("Transform");
            const string message = "The component is not attached to any game object!";
            Assert.AreEqual(message, Assert.Throws<TavikException>(() => { GUIText t = orphan.guiText; }).Message);
            Assert.AreEqual(message, Assert.Throws<TavikException>(() => { GUIElement e = orphan.guiElement; }).Message);
            Assert.AreEqual(message, Assert.Throws<TavikException>(() => { GUITexture t = orphan.guiTexture; }).Message);
            TavikEngine.Object.DestroyImmediate(orphan);
        }

        [Test]
        public void AlignmentAndAnchorKeepTheLow16BitsWithTheirSign()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                GUIText text = (GUIText)scene.Make("text").AddComponent(typeof(GUIText));
                int[,] cases = { { 65537, 1 }, { 40000, -25536 }, { 2, 2 }, { -1, -1 } };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    text.alignment = (TextAlignment)cases[row, 0];
                    Assert.AreEqual(cases[row, 1], (int)text.alignment, "alignment " + cases[row, 0]);
                    text.anchor = (TextAnchor)cases[row, 0];
                    Assert.AreEqual(cases[row, 1], (int)text.anchor, "anchor " + cases[row, 0]);
                }
            }
        }

        [Test]
        public void TextFieldsReadBack()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                GUIText text = (GUIText)scene.Make("text").AddComponent(typeof(GUIText));
                text.text = "Score: 10";
                Assert.AreEqual("Score: 10", text.text);
                text.text = null;
                Assert.AreEqual("", text.text);
                text.pixelOffset = new Vector2(3, -2);
                Assert.AreEqual(new Vector2(3, -2), text.pixelOffset);
                text.lineSpacing = 1.5F;
                Assert.AreEqual(1.5F, text.lineSpacing);
                text.tabSize = 8;
                Assert.AreEqual(8.0F, text.tabSize);

                Font font = NativeGUI.NewFont(true, 0, new int[0]);
                text.font = font;
                Assert.AreSame(font, text.font);
            }
        }

        [Test]
        public void MaterialIsTheTextsOwnCopyFromTheFirstRead()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                GUIText text = (GUIText)scene.Make("text").AddComponent(typeof(GUIText));
                Font font = NativeGUI.NewFont(true, 0, new int[0]);
                Material fontMaterial = new Material(FlatShader);
                font.material = fontMaterial;
                text.font = font;
                Material shared = new Material(FlatShader);
                text.material = shared;
                Material first = text.material;
                Assert.IsNotNull(first);
                Assert.IsFalse(ReferenceEquals(shared, first), "the first read copies the shared material");
                Assert.AreSame(first, text.material, "the second read is the same copy");
                text.material = null;
                Material fromFont = text.material;
                Assert.IsNotNull(fromFont);
                Assert.IsFalse(ReferenceEquals(first, fromFont), "null removes the override");
                Assert.IsFalse(ReferenceEquals(fontMaterial, fromFont), "the font's material is copied too");
                Assert.AreSame(fontMaterial, font.material);
                Assert.AreSame(fromFont, text.material);
            }
        }

        [Test]
        public void DirtyBitsFollowTheSetters()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                GUITexture texture = (GUITexture)scene.Make("texture").AddComponent(typeof(GUITexture));
                NativeScene.ClearLoadState(texture);
                int before = NativeObjectState.FlagByte(texture);
                texture.pixelInset = new Rect(1, 2, 3, 4);
                Assert.AreEqual(new Rect(1, 2, 3, 4), texture.pixelInset);
                Assert.AreEqual(before, NativeObjectState.FlagByte(texture), "pixelInset marks nothing");

                Font font = NativeGUI.NewFont(true, 0, new int[0]);
                Material material = new Material(FlatShader);
                NativeScene.ClearLoadState(font);
                int fontBefore = NativeObjectState.FlagByte(font);
                font.material = material;
                Assert.AreSame(material, font.material);
                font.hackedOffset = new Vector2(0.5F, -1);
                Assert.AreEqual(new Vector2(0.5F, -1), font.hackedOffset);
                Assert.AreEqual(fontBefore, NativeObjectState.FlagByte(font), "the font setters mark nothing");
                font.material = null;
                Assert.IsNull(font.material);

                GUIText text = (GUIText)scene.Make("text").AddComponent(typeof(GUIText));
                NativeScene.ClearLoadState(text);
                Assert.AreEqual(0, NativeObjectState.FlagByte(text) & 2, "cleared");
                text.lineSpacing = 2;
                Assert.AreEqual(3, NativeObjectState.FlagByte(text) & 3, "lineSpacing marks the text");
            }
        }

        [Test]
        public void HasCharacterAsksForTheFullCode()
        {
            Font font = NativeGUI.NewFont(false, 0, new int[] { 65, 233, 0x20AC });
            Assert.IsTrue(font.HasCharacter('A'));
            Assert.IsFalse(font.HasCharacter('B'));
            Assert.IsTrue(font.HasCharacter('\u00E9'), "e acute is 233");
            Assert.IsFalse(font.HasCharacter('\u00E8'));
            Assert.IsTrue(font.HasCharacter('\u20AC'), "a code above 255 is asked in full");
            Assert.IsFalse(font.HasCharacter('\u20AD'));
            Assert.IsFalse(font.HasCharacter('\u21AC'), "not its low byte alone");
        }

        [Test]
        public void HasCharacterBelowTheFirstCharacterIsFalse()
        {
            Font grid = NativeGUI.NewFont(true, 32, new int[0]);
            Assert.IsTrue(grid.HasCharacter(' '));
            Assert.IsTrue(grid.HasCharacter((char)(32 + 255)));
            Assert.IsFalse(grid.HasCharacter((char)(32 + 256)));
            Assert.IsFalse(grid.HasCharacter((char)31));
            Assert.IsFalse(grid.HasCharacter('\0'));
            Font rects = NativeGUI.NewFont(false, 32, new int[] { 0, 33 });
            Assert.IsTrue(rects.HasCharacter(' '));
            Assert.IsTrue(rects.HasCharacter('A'));
            Assert.IsFalse(rects.HasCharacter((char)31));
        }

        [Test]
        public void HitTestsWithoutACameraUseTheWindow()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                GameObject textureObject = scene.Make("texture");
                textureObject.transform.localScale = Vector3.zero;
                GUITexture texture = (GUITexture)textureObject.AddComponent(typeof(GUITexture));
                texture.pixelInset = new Rect(10, 20, 30, 40);
                Assert.AreEqual(texture.GetScreenRect(null), texture.GetScreenRect());
                Assert.AreEqual(new Rect(10, 20, 30, 40), texture.GetScreenRect());
                Vector3[] points = { new Vector3(10, 20, 0), new Vector3(39.5F, 59.5F, 7), new Vector3(40, 30, 0),
                                     new Vector3(9, 30, 0), new Vector3(20, 60, 0) };
                bool[] inside = { true, true, false, false, false };
                for (int i = 0; i < points.Length; ++i)
                {
                    Assert.AreEqual(inside[i], texture.HitTest(points[i]), "point " + points[i]);
                    Assert.AreEqual(texture.HitTest(points[i], null), texture.HitTest(points[i]), "point " + points[i]);
                }
            }
        }

        [Test]
        public void LayerHitTestFindsTheElementUnderThePoint()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("camera");
                GUILayer layer = (GUILayer)camera.gameObject.AddComponent(typeof(GUILayer));
                GameObject textureObject = scene.Make("texture");
                textureObject.transform.localScale = Vector3.zero;
                GUITexture texture = (GUITexture)textureObject.AddComponent(typeof(GUITexture));
                texture.pixelInset = new Rect(10, 20, 30, 40);
                NativeGUI.ApplyElementChanges();

                Assert.AreSame(texture, layer.HitTest(new Vector3(15, 25, 0)));
                Assert.AreSame(texture, layer.HitTest(new Vector3(15, 25, -100)), "z is ignored");
                Assert.IsNull(layer.HitTest(new Vector3(50, 25, 0)), "empty screen");
                Assert.IsNull(layer.HitTest(new Vector3(50, 25, 100)), "empty screen, other z");
            }
        }
    }
}
