using System;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    // Textures drawn on the offscreen 320 x 480 surface and read back (GUI y grows downwards).
    public class GUITextureDrawingTests
    {
        static GameObject s_Holder;
        static readonly Color kRed = new Color(1, 0, 0, 1);
        static readonly Color kGreen = new Color(0, 1, 0, 1);
        static readonly Color kBlue = new Color(0, 0, 1, 1);

        // Red, green and blue bands of a quarter, a half and a quarter: across the columns, or down the rows.
        static Texture2D Bands(int width, int height, bool acrossColumns)
        {
            // The texture uploads to the device at Apply.
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            Texture2D texture = new Texture2D(width, height);
            Color[] pixels = new Color[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    float at = acrossColumns ? (x + 0.5f) / width : (y + 0.5f) / height;
                    pixels[y * width + x] = at < 0.25f ? kRed : at < 0.75f ? kGreen : kBlue;
                }
            texture.SetPixels(pixels);
            texture.Apply();
            return texture;
        }

        // Clears the surface to black, then runs the drawing in one event of a GUI pass.
        static void DrawIn(EventType type, Action draw)
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            GL.Viewport(new Rect(0, 0, 320, 480));
            GL.Clear(true, true, new Color(0, 0, 0, 1));
            if (s_Holder == null)
            {
                s_Holder = new GameObject("texture probe");
                s_Holder.AddComponent(typeof(GUIProbe));
            }
            GUIProbe.body = delegate {
                if (Event.current.type == type)
                    draw();
            };
            if (type == EventType.Repaint)
                NativeGUI.Repaint();
            else
            {
                NativeGUI.Queue((int)type, 5, 5);
                NativeGUI.SendQueuedEvents();
            }
            GUIProbe.body = null;
            NativeScene.DestroyGameObjectOf(s_Holder.transform);
            s_Holder = null;
        }

        // The pixel at a GUI position: "black", "red", "green", "blue" or "other".
        static string At(int x, int guiY)
        {
            Color32 pixel;
            NativeDevice.ReadPixel(x, 479 - guiY, out pixel);
            string[] names = { "black", "red", "green", "blue" };
            Color32[] colours = { new Color32(0, 0, 0, 255), new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255),
                                  new Color32(0, 0, 255, 255) };
            for (int i = 0; i < names.Length; ++i)
                if (Math.Abs(pixel.r - colours[i].r) < 24 && Math.Abs(pixel.g - colours[i].g) < 24 &&
                    Math.Abs(pixel.b - colours[i].b) < 24)
                    return names[i];
            return "other " + pixel.r + "," + pixel.g + "," + pixel.b;
        }

        static string Probe(int[,] points)
        {
            string seen = "";
            for (int i = 0; i < points.GetLength(0); ++i)
                seen += (i == 0 ? "" : " ") + At(points[i, 0], points[i, 1]);
            return seen;
        }

        [Test]
        public void AWideTextureFitsAcrossASquareAndCropsToItsMiddle()
        {
            Texture2D texture = Bands(256, 128, true);
            DrawIn(EventType.Repaint, delegate { GUI.DrawTexture(new Rect(10, 10, 100, 100), texture, ScaleMode.ScaleToFit); });
            // Drawn into (10, 35, 100, 50): the bands' colours at its edges, black just outside.
            Assert.AreEqual("black red blue black black red red black",
                            Probe(new int[,] { { 60, 33 }, { 12, 36 }, { 107, 36 }, { 60, 86 }, { 8, 60 },
                                               { 11, 60 }, { 11, 84 }, { 60, 112 } }));
            DrawIn(EventType.Repaint, delegate { GUI.DrawTexture(new Rect(10, 10, 100, 100), texture, ScaleMode.ScaleAndCrop); });
            // The source (0.25, 0, 0.5, 1) fills the square: only the green middle shows.
            Assert.AreEqual("green green green green black",
                            Probe(new int[,] { { 15, 12 }, { 105, 12 }, { 15, 107 }, { 105, 107 }, { 8, 60 } }));
            DrawIn(EventType.Repaint, delegate { GUI.DrawTexture(new Rect(10, 10, 100, 100), texture); });
            Assert.AreEqual("red blue", Probe(new int[,] { { 12, 60 }, { 107, 60 } }), "stretched");
        }

        [Test]
        public void ASquareTextureFitsIntoAWideRectAndCropsToItsMiddleRows()
        {
            Texture2D texture = Bands(128, 128, false);
            Rect wide = new Rect(0, 10, 320, 80);
            DrawIn(EventType.Repaint, delegate { GUI.DrawTexture(wide, texture, ScaleMode.ScaleToFit, true, 2f); });
            // imageAspect 2 into aspect 4: drawn into (80, 10, 160, 80).
            Assert.AreEqual("black green green black",
                            Probe(new int[,] { { 77, 50 }, { 82, 50 }, { 238, 50 }, { 242, 50 } }));
            DrawIn(EventType.Repaint, delegate { GUI.DrawTexture(wide, texture, ScaleMode.ScaleAndCrop, true, 2f); });
            // The source (0, 0.25, 1, 0.5): the middle rows, green from edge to edge.
            Assert.AreEqual("green green green green",
                            Probe(new int[,] { { 2, 12 }, { 317, 12 }, { 2, 87 }, { 317, 87 } }));
        }

        [Test]
        public void AGroupClipsTheBoxesDrawnInIt()
        {
            GUIStyle style = new GUIStyle();
            style.normal.background = Bands(4, 4, true);
            DrawIn(EventType.Repaint, delegate {
                GUI.BeginGroup(new Rect(20, 20, 50, 50));
                GUI.Box(new Rect(0, 0, 100, 100), "", style);
                GUI.EndGroup();
            });
            // The box's left half shows (red from 20, green from 45); right of x 70 and below y 70 is clipped.
            Assert.AreEqual("red green green black red black",
                            Probe(new int[,] { { 32, 40 }, { 65, 40 }, { 69, 68 }, { 71, 40 }, { 32, 68 }, { 32, 71 } }));
        }

        [Test]
        public void NothingIsDrawnOnInputEventsOrForAnUnknownMode()
        {
            Texture2D texture = Bands(4, 4, true);
            Rect whole = new Rect(0, 0, 320, 480);
            DrawIn(EventType.MouseDown, delegate { GUI.DrawTexture(whole, texture); });
            Assert.AreEqual("black", At(160, 240), "input event");
            DrawIn(EventType.Repaint, delegate { GUI.DrawTexture(whole, texture, (ScaleMode)7); });
            Assert.AreEqual("black", At(160, 240), "mode 7");
        }

        [Test]
        public void TheGUIColourTintsAndANullTextureWithAnAspectReportsIt()
        {
            Texture2D texture = Bands(4, 4, true);
            DrawIn(EventType.Repaint, delegate {
                GUI.color = new Color(0, 0, 0, 1);
                GUI.DrawTexture(new Rect(0, 0, 320, 480), texture);
            });
            Assert.AreEqual("black", At(160, 240), "a black tint");
            NativeLog.TakeReports();
            DrawIn(EventType.Repaint, delegate { GUI.DrawTexture(new Rect(0, 0, 320, 480), null, ScaleMode.StretchToFill, true, 1f); });
            Assert.IsTrue(NativeLog.TakeReports().Contains("DrawGUITexture: texture is null"));
            Exception thrown = null;
            DrawIn(EventType.Repaint, delegate {
                try { GUI.DrawTexture(new Rect(0, 0, 320, 480), null); }
                catch (NullReferenceException e) { thrown = e; }
            });
            Assert.IsNotNull(thrown, "without an aspect a null texture fails");
            Assert.AreEqual("DrawTexture: the texture is null", thrown.Message);
        }
    }
}
