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
            ScriptFrames.RestartClock();
        }

        // A frame in which game time stands still (time scale 0): its frame time is 0.
        public static void StepFrozen(double seconds)
        {
            Time.timeScale = 0f;
            ScriptFrames.Frame(seconds);
            Time.timeScale = 1f;
        }

        // The green channel of the pixel at a GUI position (y down).
        public static int Green(int x, int guiY)
        {
            return ScriptFrames.PixelAt(x, guiY).g;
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
                    if (test(ScriptFrames.PixelAt(x, y)))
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
