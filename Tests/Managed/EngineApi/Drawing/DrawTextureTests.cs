using System;
using TavikEngine;
using TavikTests;

namespace DrawingTests
{
    // Graphics.DrawTexture on the offscreen device, into a 64 x 64 square at the centre of the screen.
    class DrawTextureTests
    {
        // Texture colour plus blue: the material's marks on what it draws.
        const string BluishShader = "Shader \"Tests/Bluish\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } " +
                                    "SubShader { Pass { Lighting Off Cull Off ZTest Always " +
                                    "SetTexture [_MainTex] { constantColor (0,0,1,1) combine texture + constant } } } }";

        static readonly Rect Square = new Rect(128f, 208f, 64f, 64f);
        static readonly Rect Inner = new Rect(0.25f, 0.25f, 0.5f, 0.5f);
        static readonly Color Half = new Color(0.25f, 0.25f, 0.25f, 0.5f);

        static readonly Color32 Black = new Color32(0, 0, 0, 255);
        static readonly Color32 Red = new Color32(255, 0, 0, 255);
        static readonly Color32 Green = new Color32(0, 255, 0, 255);
        static readonly Color32 HalfRed = new Color32(128, 0, 0, 255);
        static readonly Color32 HalfGreen = new Color32(0, 128, 0, 255);
        static readonly Color32 Magenta = new Color32(255, 0, 255, 255);
        static readonly Color32 Cyan = new Color32(0, 255, 255, 255);

        DrawTextureTests()
        {
            DrawingCheck.OpenDevice();
            NativeLog.TakeReports();
        }

        // 4 x 4 texels: a red ring around green, sampled texel by texel.
        static Texture2D RingTexture()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGB24, false);
            Color[] pixels = new Color[16];
            for (int i = 0; i < 16; ++i)
            {
                int x = i % 4;
                int y = i / 4;
                bool ring = x == 0 || x == 3 || y == 0 || y == 3;
                pixels[i] = ring ? Color.red : Color.green;
            }
            texture.SetPixels(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply(false);
            return texture;
        }

        static void ClearScreen()
        {
            RenderTexture.active = null;
            GL.Viewport(new Rect(0f, 0f, 320f, 480f));
            GL.Clear(true, true, Color.black);
        }

        static Color32 Pixel(int x, int y)
        {
            Color32 pixel;
            NativeDevice.ReadPixel(x, y, out pixel);
            return pixel;
        }

        // Each overload with the defaults it passes on: whole texture, no borders, colour 0.5 (the
        // texture's own colour) and the GUI texture material. One pixel 8 from the square's left edge
        // and one at its centre.
        [Test]
        void EveryOverloadReachesTheDrawWithItsDefaults()
        {
            Texture2D texture = RingTexture();
            Material bluish = new Material(BluishShader);
            var cases = new[] {
                new { Name = "rect", Draw = (Action)(() => Graphics.DrawTexture(Square, texture)),
                      Edge = Red, Centre = Green },
                new { Name = "rect, material", Draw = (Action)(() => Graphics.DrawTexture(Square, texture, bluish)),
                      Edge = Magenta, Centre = Cyan },
                new { Name = "borders", Draw = (Action)(() => Graphics.DrawTexture(Square, texture, 1, 1, 1, 1)),
                      Edge = Green, Centre = Green },
                new { Name = "borders, material",
                      Draw = (Action)(() => Graphics.DrawTexture(Square, texture, 1, 1, 1, 1, bluish)),
                      Edge = Cyan, Centre = Cyan },
                new { Name = "source", Draw = (Action)(() => Graphics.DrawTexture(Square, texture, Inner, 0, 0, 0, 0)),
                      Edge = Green, Centre = Green },
                new { Name = "source, material",
                      Draw = (Action)(() => Graphics.DrawTexture(Square, texture, Inner, 0, 0, 0, 0, bluish)),
                      Edge = Cyan, Centre = Cyan },
                new { Name = "colour",
                      Draw = (Action)(() => Graphics.DrawTexture(Square, texture, new Rect(0f, 0f, 1f, 1f), 0, 0, 0, 0, Half)),
                      Edge = HalfRed, Centre = HalfGreen },
                new { Name = "colour, material",
                      Draw = (Action)(() => Graphics.DrawTexture(Square, texture, new Rect(0f, 0f, 1f, 1f), 0, 0, 0, 0,
                                                                 Half, bluish)),
                      Edge = Magenta, Centre = Cyan },
            };
            GL.PushMatrix();
            GL.LoadPixelMatrix(0f, 320f, 0f, 480f);
            foreach (var c in cases)
            {
                ClearScreen();
                c.Draw();
                DrawingCheck.Near(c.Edge, Pixel(136, 240), c.Name + ": near the edge");
                DrawingCheck.Near(c.Centre, Pixel(160, 240), c.Name + ": centre");
                DrawingCheck.Near(Black, Pixel(120, 240), c.Name + ": outside");
                Assert.AreEqual("", NativeLog.TakeReports(), c.Name);
            }
            GL.PopMatrix();
            TavikEngine.Object.DestroyImmediate(bluish);
            TavikEngine.Object.DestroyImmediate(texture);
        }

        [Test]
        void ANullOrDestroyedTextureIsReportedAndDrawsNothing()
        {
            Texture2D destroyed = RingTexture();
            TavikEngine.Object.DestroyImmediate(destroyed);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0f, 320f, 0f, 480f);
            foreach (Texture texture in new Texture[] { null, destroyed })
            {
                ClearScreen();
                Graphics.DrawTexture(Square, texture);
                Assert.AreEqual("DrawGUITexture: texture is null\n", NativeLog.TakeReports());
                DrawingCheck.Near(Black, Pixel(160, 240), "nothing drawn");
            }
            GL.PopMatrix();
        }
    }
}
