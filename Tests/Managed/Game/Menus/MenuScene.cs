using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;

// Scripts of the tests live in the global namespace, as the host takes only those as script classes.

// Something for a help prefab to carry, so that its copy can be told apart.
public class MenuTestHelpMarker : MonoBehaviour
{
}

// The parent of a help screen or an in-game menu: counts the MenuClosed messages it receives.
public class MenuTestParent : MonoBehaviour
{
    public int closedCount;

    public void MenuClosed()
    {
        ++closedCount;
    }
}

namespace MenusTests
{
    // What the menus' tests share: solid pictures, frames of the player loop as a menu sees them, the
    // overlays a menu added and the levels it asked for.
    static class MenuScene
    {
        public static readonly Color Red = new Color(1, 0, 0, 1);
        public static readonly Color Green = new Color(0, 1, 0, 1);
        public static readonly Color Blue = new Color(0, 0, 1, 1);
        public static readonly Color White = new Color(1, 1, 1, 1);

        public static Texture[] Solids(params Color[] colours)
        {
            return Array.ConvertAll(colours, c => (Texture)ScriptFrames.Solid(c));
        }

        // Scripts a failed test left behind are removed (they would answer this test's touches), then time
        // restarts: the two frames after a reset have fixed steps, so the next frame's time is the one given.
        public static void Restart()
        {
            foreach (TavikEngine.Object script in TavikEngine.Object.FindObjectsOfType(typeof(MonoBehaviour)))
                if (script)
                    TavikEngine.Object.DestroyImmediate(((MonoBehaviour)script).gameObject);
            Time.timeScale = 1f;
            ScriptFrames.RestartClock();
            NativeTouches.Clear();
        }

        // One frame, of 0.1 s or of the time given, with one finger at a touch position (origin bottom left).
        public static void Touch(int phase, float x, float y, float frameTime = 0.1f)
        {
            NativeTouches.Clear();
            NativeTouches.Set(0, phase, x, y);
            ScriptFrames.Frame(frameTime);
        }

        public static void Tap(float x, float y, float frameTime = 0.1f)
        {
            Touch(0, x, y, frameTime);
            Touch(3, x, y, frameTime);
        }

        // Frames of 0.1 s, or of the time given, without fingers for about that many seconds.
        public static void Wait(float seconds, float frameTime = 0.1f)
        {
            NativeTouches.Clear();
            for (float waited = 0f; waited < seconds - 0.01f; waited += frameTime)
                ScriptFrames.Frame(frameTime);
        }

        public static ScreenFadeOverlay[] Overlays(GameObject holder)
        {
            return Array.ConvertAll(holder.GetComponents(typeof(ScreenFadeOverlay)), c => (ScreenFadeOverlay)c);
        }

        // The single overlay on the object, with the fade it was given: "rise R fall F destroy D".
        public static string OnlyOverlay(GameObject holder)
        {
            ScreenFadeOverlay[] overlays = Overlays(holder);
            Assert.AreEqual(1, overlays.Length, "overlays on " + holder.name);
            ScreenFadeOverlay o = overlays[0];
            Assert.AreEqual("0 1 0 0.1", o.startLevel + " " + o.peakLevel + " " + o.endLevel + " " + o.holdTime,
                            "levels and hold");
            return "rise " + o.riseTime + " fall " + o.fallTime + " destroy " + o.destroyObjectWhenDone;
        }

        public static void RemoveOverlays(GameObject holder)
        {
            foreach (ScreenFadeOverlay overlay in Overlays(holder))
                TavikEngine.Object.DestroyImmediate(overlay);
        }

        // The levels asked for since the last call: the host's build holds none of the game's levels, so
        // each request is reported by name.
        public static string LevelsRequested()
        {
            const string start = "Level ";
            const string end = " couldn't be loaded";
            List<string> names = new List<string>();
            foreach (string line in NativeLog.TakeReports().Split('\n'))
                if (line.StartsWith(start) && line.Contains(end))
                    names.Add(line.Substring(start.Length, line.IndexOf(end) - start.Length));
            return string.Join(" ", names.ToArray());
        }

        // Frames of 0.1 s without fingers, with a pause of real time between them for downloads, until the
        // condition holds; fails after 15 seconds.
        public static void WaitUntil(Func<bool> condition, string what)
        {
            NativeTouches.Clear();
            DateTime end = DateTime.UtcNow.AddSeconds(15);
            while (!condition())
            {
                if (DateTime.UtcNow > end)
                    throw new AssertionException("waited in vain for " + what);
                ScriptFrames.Frame(0.1f);
                System.Threading.Thread.Sleep(5);
            }
        }

        // The pixel at a GUI position after a repaint: "red", "green", "blue", "white", "black" or "other".
        public static string At(int x, int guiY)
        {
            Color32 pixel = ScriptFrames.PixelAt(x, guiY);
            string[] names = { "black", "red", "green", "blue", "white" };
            Color32[] colours = { new Color32(0, 0, 0, 255), new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255),
                                  new Color32(0, 0, 255, 255), new Color32(255, 255, 255, 255) };
            for (int i = 0; i < names.Length; ++i)
                if (Math.Abs(pixel.r - colours[i].r) < 24 && Math.Abs(pixel.g - colours[i].g) < 24 &&
                    Math.Abs(pixel.b - colours[i].b) < 24)
                    return names[i];
            return "other " + pixel.r + "," + pixel.g + "," + pixel.b;
        }

        // Clears the surface to black and runs the GUI's repaint of every active GUI script, with the
        // built-in skin for the labels the menus draw.
        public static void Repaint()
        {
            ScriptFrames.OpenBuiltinSkin();
            ScriptFrames.Repaint(new Color(0, 0, 0, 1));
        }
    }
}
