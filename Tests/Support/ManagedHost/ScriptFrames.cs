using System;
using TavikEngine;

namespace TavikTests
{
    // Frames of the player loop and repaints of the 320 x 480 offscreen surface, as the tests of scripts
    // drive them.
    public static class ScriptFrames
    {
        // Time restarts; the two frames after a reset step by a fixed amount, so the next frame's time is the
        // one it is given; later ones follow the real clock.
        public static void RestartClock()
        {
            NativeClock.ResetTime();
            NativeClock.NextFrame();
            NativeClock.NextFrame();
        }

        // One frame of that length: time moves on, the scripts' Update pass runs (Start before a script's
        // first), then the delayed pass that resumes waiting coroutines and carries out destruction.
        public static void Frame(double seconds)
        {
            NativeClock.AdvanceRealTime(seconds);
            NativeClock.NextFrame();
            NativeClock.UpdateBehaviours();
            NativeClock.RunDelayedCalls();
        }

        // The built-in skin, from the test's data folder, for scripts that draw labels and buttons.
        public static void OpenBuiltinSkin()
        {
            string folder = Environment.GetEnvironmentVariable("TAVIK_TEST_DATA_FOLDER");
            if (folder == null || !NativeData.Open(folder))
                throw new AssertionException("cannot open the data folder " + folder);
            NativeGUI.BindBuiltinSkinScript();
        }

        // A 1 x 1 texture of the colour, on the device.
        public static Texture2D Solid(Color colour)
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            Texture2D texture = new Texture2D(1, 1);
            texture.SetPixel(0, 0, colour);
            texture.Apply();
            return texture;
        }

        // Clears the surface to the colour, then runs the GUI scripts' repaint pass over it.
        public static void Repaint(Color background)
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            GL.Viewport(new Rect(0, 0, 320, 480));
            GL.Clear(true, true, background);
            NativeGUI.Repaint();
        }

        // The surface's pixel at a GUI position (y down).
        public static Color32 PixelAt(int x, int guiY)
        {
            Color32 pixel;
            NativeDevice.ReadPixel(x, 479 - guiY, out pixel);
            return pixel;
        }
    }
}
