using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace OverlayTests
{
    // Frames of the player loop as the overlays see them, and read-backs of the offscreen surface.
    public static class OverlayFrames
    {
        // Time restarts; the two frames after a reset have fixed steps, so the next frame's time is the one given.
        public static void Restart()
        {
            Time.timeScale = 1f;
            NativeClock.ResetTime();
            NativeClock.NextFrame();
            NativeClock.NextFrame();
        }

        // One frame of the given length: time, the scripts' Update (Start before the first), then the delayed
        // pass that carries out destruction.
        public static void Step(double seconds)
        {
            NativeClock.AdvanceRealTime(seconds);
            NativeClock.NextFrame();
            NativeClock.UpdateBehaviours();
            NativeClock.RunDelayedCalls();
        }

        // A frame in which game time stands still (time scale 0): its frame time is 0.
        public static void StepFrozen(double seconds)
        {
            Time.timeScale = 0f;
            Step(seconds);
            Time.timeScale = 1f;
        }

        // Clears the surface to the colour, then runs the GUI scripts' repaint pass over it.
        public static void Repaint(Color background)
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            GL.Viewport(new Rect(0, 0, 320, 480));
            GL.Clear(true, true, background);
            NativeGUI.Repaint();
        }

        // The green channel of the pixel at a GUI position (y down).
        public static int Green(int x, int guiY)
        {
            Color32 pixel;
            NativeDevice.ReadPixel(x, 479 - guiY, out pixel);
            return pixel.g;
        }

        // The built-in skin, from the test's data folder, for scripts that draw labels and buttons.
        public static void OpenBuiltinSkin()
        {
            string folder = Environment.GetEnvironmentVariable("TAVIK_TEST_DATA_FOLDER");
            if (folder == null || !NativeData.Open(folder))
                throw new AssertionException("cannot open the data folder " + folder);
            NativeGUI.BindBuiltinSkinScript();
        }

        // How many pixels of the GUI rectangle differ from the colour by more than a step of the surface.
        public static int PixelsOtherThan(Color32 colour, int left, int top, int width, int height)
        {
            return PixelsWhere(delegate(Color32 pixel) {
                return Math.Abs(pixel.r - colour.r) > 8 || Math.Abs(pixel.g - colour.g) > 8 ||
                       Math.Abs(pixel.b - colour.b) > 8;
            }, left, top, width, height);
        }

        // Pixels of the GUI rectangle that pass the test.
        public static int PixelsWhere(Func<Color32, bool> test, int left, int top, int width, int height)
        {
            int count = 0;
            for (int y = top; y < top + height; ++y)
                for (int x = left; x < left + width; ++x)
                {
                    Color32 pixel;
                    NativeDevice.ReadPixel(x, 479 - y, out pixel);
                    if (test(pixel))
                        ++count;
                }
            return count;
        }

        // The text of the content the GUI's text overloads fill: the last string drawn or laid out.
        public static string LastSharedText()
        {
            FieldInfo field = typeof(GUIContent).GetField("s_Text", BindingFlags.NonPublic | BindingFlags.Static);
            return ((GUIContent)field.GetValue(null)).text;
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

        // The main camera: at the origin, looking along z with a 60 degree view of the 320 x 480 screen.
        public static GameObject MainCamera()
        {
            GameObject cameraObject = new GameObject("main camera");
            Camera camera = (Camera)cameraObject.AddComponent(typeof(Camera));
            camera.aspect = 320f / 480f;
            cameraObject.tag = "MainCamera";
            return cameraObject;
        }

        // No game object left from an earlier test (one that failed before its own clean-up among them).
        public static void ClearScene()
        {
            foreach (TavikEngine.Object found in TavikEngine.Object.FindObjectsOfType(typeof(GameObject)))
            {
                GameObject gameObject = (GameObject)found;
                if (gameObject != null)
                    NativeScene.DestroyGameObjectOf(gameObject.transform);
            }
            NativeTouches.Clear();
        }

        public static void Destroy(Component component)
        {
            if (component != null)
                NativeScene.DestroyGameObjectOf(component.transform);
        }
    }
}
