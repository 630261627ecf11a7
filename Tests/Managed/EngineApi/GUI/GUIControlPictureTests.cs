using TavikEngine;
using TavikTests;

namespace GUITests
{
    // Toolbars, sliders, scrollbars and scroll views drawn on the offscreen 320 x 480 surface.
    public class GUIControlPictureTests
    {
        static Texture2D Solid(Color color)
        {
            Texture2D texture = new Texture2D(2, 2);
            texture.SetPixels(new Color[] { color, color, color, color });
            texture.Apply();
            return texture;
        }

        static GUIStyle Filled(Color normal, Color on)
        {
            GUIStyle style = new GUIStyle();
            style.normal.background = Solid(normal);
            style.onNormal.background = Solid(on);
            return style;
        }

        [Test]
        public void AToolbarASliderAScrollbarAndAScrollViewWithContent()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            GL.Viewport(new Rect(0, 0, 320, 480));
            GL.Clear(true, true, new Color(0, 0, 0, 1));
            Color grey = new Color(0.5f, 0.5f, 0.5f, 1);
            Color blue = new Color(0, 0, 1, 1);
            Color green = new Color(0, 1, 0, 1);
            Color red = new Color(1, 0, 0, 1);
            Color white = new Color(1, 1, 1, 1);
            Color yellow = new Color(1, 1, 0, 1);

            GUISkin skin = GUISkinTests.FullSkin();
            // Buttons 2 apart; the selected one blue.
            skin.button = Filled(grey, blue);
            skin.button.margin.left = 2;
            skin.button.margin.right = 2;
            skin.horizontalSlider = Filled(new Color(0, 0.5f, 0, 1), green);
            skin.horizontalSliderThumb = Filled(white, white);
            skin.horizontalSliderThumb.fixedWidth = 20;
            // Scrollbars: dark red tracks, yellow thumbs, white step buttons.
            skin.horizontalScrollbar = Filled(new Color(0.5f, 0, 0, 1), red);
            skin.horizontalScrollbar.fixedHeight = 16;
            skin.horizontalScrollbarThumb = Filled(yellow, yellow);
            skin.horizontalScrollbarLeftButton = Filled(white, white);
            skin.horizontalScrollbarLeftButton.fixedWidth = 16;
            skin.horizontalScrollbarRightButton = Filled(white, white);
            skin.horizontalScrollbarRightButton.fixedWidth = 16;
            skin.verticalScrollbar = Filled(new Color(0.5f, 0, 0, 1), red);
            skin.verticalScrollbar.fixedWidth = 16;
            skin.verticalScrollbarThumb = Filled(yellow, yellow);
            skin.verticalScrollbarUpButton = Filled(white, white);
            skin.verticalScrollbarUpButton.fixedHeight = 16;
            skin.verticalScrollbarDownButton = Filled(white, white);
            skin.verticalScrollbarDownButton.fixedHeight = 16;
            // Both bars show, so the background is in its on state: green, not red.
            skin.scrollView = Filled(red, green);
            skin.box = Filled(blue, blue);

            GameObject holder = new GameObject("picture probe");
            holder.AddComponent(typeof(GUIProbe));
            GUIProbe.body = delegate {
                if (Event.current.type != EventType.Repaint)
                    return;
                GUI.skin = skin;
                GUI.Toolbar(new Rect(20, 20, 280, 40), 1, new string[] { "", "", "" });
                GUI.HorizontalSlider(new Rect(20, 80, 280, 30), 25, 0, 100);
                GUI.HorizontalScrollbar(new Rect(20, 130, 280, 16), 50, 25, 0, 100);
                GUI.BeginScrollView(new Rect(20, 170, 200, 200), new Vector2(40, 60), new Rect(0, 0, 400, 400));
                GUI.Box(new Rect(60, 80, 60, 60), "");
                GUI.Box(new Rect(150, 150, 30, 30), "");
                GUI.EndScrollView();
            };
            NativeGUI.Repaint();
            GUIProbe.body = null;
            NativeScene.DestroyGameObjectOf(holder.transform);

            string mismatch = NativeDevice.MatchGolden("Tests/Managed/EngineApi/GUI/Goldens/ToolbarSliderScrollbarScrollView.png");
            Assert.AreEqual("", mismatch, "the picture");
        }
    }
}
