using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

// A script whose stored fields hold a style, copied through the stored-field reader by Instantiate.
public class StyleHolder : MonoBehaviour
{
    public GUIStyle style = new GUIStyle();
}

namespace GUITests
{
    public class GUIStyleTests
    {
        static IntPtr Handle(GUIStyle style)
        {
            return (IntPtr)typeof(GUIStyle).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(style);
        }

        static string Record(GUIStyle style)
        {
            return NativeGUI.StyleRecord(Handle(style));
        }

        static RectOffset Offset(int left, int right, int top, int bottom)
        {
            RectOffset offset = new RectOffset();
            offset.left = left;
            offset.right = right;
            offset.top = top;
            offset.bottom = bottom;
            return offset;
        }

        [Test]
        public void AnOwnedStateResendsTheStyleAndAFreeStandingOneSendsNothing()
        {
            GUIStyle style = new GUIStyle();
            NativeGUI.MarkStyleRecord(Handle(style), 77);
            style.normal.textColor = new Color(1, 0, 0, 1);
            string record = Record(style);
            Assert.IsTrue(record.EndsWith("fixed 0,0"), "the whole style was sent: " + record);
            Assert.IsTrue(record.StartsWith("font 0 | 0 1,0,0,1 |"), record);

            NativeGUI.MarkStyleRecord(Handle(style), 77);
            GUIStyleState free = new GUIStyleState();
            free.textColor = new Color(0, 0, 1, 1);
            RectOffset looseOffset = new RectOffset();
            looseOffset.left = 3;
            Assert.IsTrue(Record(style).EndsWith("fixed 77,0"), "nothing was sent: " + Record(style));
        }

        [Test]
        public void AssigningAStateCopiesItIntoTheStylesOwnState()
        {
            GUIStyle style = new GUIStyle();
            GUIStyleState own = style.hover;
            GUIStyleState other = new GUIStyleState();
            other.textColor = new Color(0, 1, 0, 1);
            style.hover = other;
            Assert.AreSame(own, style.hover, "the style keeps its own state object");
            Assert.AreEqual(new Color(0, 1, 0, 1), style.hover.textColor);
            other.textColor = new Color(0, 0, 1, 1);
            Assert.AreEqual(new Color(0, 1, 0, 1), style.hover.textColor, "later changes of the other stay out");

            style.onFocused = other;
            string[] states = Record(style).Split('|');
            Assert.AreEqual(" 0 0,1,0,1 ", states[2], "hover");
            Assert.AreEqual(" 0 0,0,1,1 ", states[8], "onFocused");
            for (int i = 1; i <= 8; ++i)
                if (i != 2 && i != 8)
                    Assert.AreEqual(" 0 0,0,0,1 ", states[i], "state " + i);
        }

        [Test]
        public void LineHeightRoundsHalvesToEven()
        {
            Font font = NativeGUI.NewFont(true, 0, new int[0]);
            GUIStyle style = new GUIStyle();
            style.font = font;
            float[,] cases = { { 12.5f, 12f }, { 13.5f, 14f }, { 12.4f, 12f }, { 12.6f, 13f } };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                NativeGUI.SetLineSpacing(font, cases[i, 0]);
                Assert.AreEqual(cases[i, 1], style.lineHeight, "line spacing " + cases[i, 0]);
            }
        }

        [Test]
        public void ScreenSizeAddsPaddingRoundedUpUnlessFixed()
        {
            GUIStyle style = new GUIStyle();
            style.padding = Offset(2, 3, 1, 1);
            Assert.AreEqual(new Vector2(16, 8), style.CalcScreenSize(new Vector2(10.2f, 5.5f)));
            style.fixedWidth = 40;
            Assert.AreEqual(new Vector2(40, 8), style.CalcScreenSize(new Vector2(10.2f, 5.5f)));
            style.fixedHeight = 30;
            Assert.AreEqual(new Vector2(40, 30), style.CalcScreenSize(new Vector2(10.2f, 5.5f)));
        }

        [Test]
        public void RectOffsetAddsAndRemovesItsEdges()
        {
            RectOffset offset = Offset(2, 3, 1, 4);
            Assert.AreEqual(new Rect(8, 9, 105, 55), offset.Add(new Rect(10, 10, 100, 50)));
            Assert.AreEqual(new Rect(12, 11, 95, 45), offset.Remove(new Rect(10, 10, 100, 50)));
            Assert.AreEqual(5, offset.horizontal);
            Assert.AreEqual(5, offset.vertical);
        }

        [Test]
        public void MarginAndPaddingLandInTheirOwnNativeSlots()
        {
            GUIStyle style = new GUIStyle();
            style.border = Offset(1, 1, 1, 1);
            style.padding = Offset(2, 3, 4, 5);
            style.margin = Offset(6, 7, 8, 9);
            style.overflow = Offset(10, 11, 12, 13);
            string[] parts = Record(style).Split('|');
            Assert.AreEqual(" 1,1,1,1 ", parts[9], "border");
            Assert.AreEqual(" 6,7,8,9 ", parts[10], "margin");
            Assert.AreEqual(" 2,3,4,5 ", parts[11], "padding");
            Assert.AreEqual(" 10,11,12,13 ", parts[12], "overflow");
        }

        [Test]
        public void EveryVisualSetterSendsItsValue()
        {
            Font font = NativeGUI.NewFont(true, 0, new int[0]);
            GUIStyle style = new GUIStyle();
            style.font = font;
            style.alignment = TextAnchor.LowerRight;
            style.wordWrap = true;
            style.clipping = TextClipping.Overflow;
            style.imagePosition = ImagePosition.TextOnly;
            style.contentOffset = new Vector2(1.5f, -2);
            style.fixedWidth = 12;
            style.fixedHeight = 7;
            string record = Record(style);
            Assert.IsTrue(record.StartsWith("font " + font.GetInstanceID() + " |"), record);
            Assert.IsTrue(record.EndsWith("align 8 wrap 1 clip 0 image 3 offset 1.5,-2 fixed 12,7"), record);
            Assert.IsTrue(style.stretchWidth && !style.stretchHeight, "stretch defaults");
        }

        [Test]
        public void ACopiedStyleCarriesEveryValueAndItsOwnObjects()
        {
            GUIStyle source = new GUIStyle();
            source.name = "source";
            source.active.textColor = new Color(1, 1, 0, 1);
            source.margin = Offset(1, 2, 3, 4);
            source.wordWrap = true;
            source.stretchHeight = true;
            GUIStyle copy = new GUIStyle(source);
            Assert.AreEqual("source", copy.name);
            Assert.AreEqual(Record(source), Record(copy));
            Assert.IsTrue(copy.stretchHeight, "stretchHeight");
            Assert.AreNotEqual(source.active, copy.active, "a state object of its own");
            NativeGUI.MarkStyleRecord(Handle(copy), 77);
            copy.margin.left = 9;
            Assert.IsTrue(Record(copy).EndsWith("fixed 0,0"), "the copy owns its offsets");
        }

        [Test]
        public void AStyleReadFromStoredFieldsHasBeenApplied()
        {
            GameObject holder = new GameObject("style holder");
            StyleHolder script = (StyleHolder)holder.AddComponent(typeof(StyleHolder));
            script.style.padding = Offset(2, 3, 4, 5);
            script.style.normal.textColor = new Color(0, 1, 1, 1);
            script.style.fixedWidth = 31;
            GameObject copy = (GameObject)TavikEngine.Object.Instantiate(holder);
            GUIStyle read = ((StyleHolder)copy.GetComponent(typeof(StyleHolder))).style;
            Assert.AreNotEqual(script.style, read, "the copy reads into a style of its own");
            Assert.AreEqual(Record(script.style), Record(read));
            NativeScene.DestroyGameObjectOf(copy.transform);
            NativeScene.DestroyGameObjectOf(holder.transform);
        }

        [Test]
        public void AReleasedStyleRaisesInsteadOfReadingItsRecord()
        {
            GUIStyle style = new GUIStyle();
            typeof(GUIStyle).GetMethod("Finalize", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(style, null);
            Assert.AreEqual(IntPtr.Zero, Handle(style));
            Assert.Throws<NullReferenceException>(delegate { GC.KeepAlive(style.lineHeight); });
            Assert.Throws<NullReferenceException>(delegate { style.normal.textColor = new Color(1, 1, 1, 1); });
            GC.SuppressFinalize(style);
        }

        [Test]
        public void ADestroyedBackgroundStoresNoBackground()
        {
            GUIStyle style = new GUIStyle();
            Texture2D texture = new Texture2D(4, 4);
            style.active.background = texture;
            Assert.AreEqual(" " + texture.GetInstanceID() + " 0,0,0,1 ", Record(style).Split('|')[3], "stored");
            TavikEngine.Object.DestroyImmediate(texture);
            style.active.textColor = new Color(1, 1, 1, 1);
            Assert.AreEqual(" 0 1,1,1,1 ", Record(style).Split('|')[3], "destroyed");
        }

        [Test]
        public void HeightDependsOnWidthOnlyForWrappedTextWithoutFixedHeight()
        {
            GUIStyle style = new GUIStyle();
            Assert.IsFalse(style.isHeightDependentOnWidth, "no wrap");
            style.wordWrap = true;
            Assert.IsTrue(style.isHeightDependentOnWidth, "wrap");
            style.imagePosition = ImagePosition.ImageOnly;
            Assert.IsFalse(style.isHeightDependentOnWidth, "image only");
            style.imagePosition = ImagePosition.ImageLeft;
            style.fixedHeight = 20;
            Assert.IsFalse(style.isHeightDependentOnWidth, "fixed height");
        }
    }
}
