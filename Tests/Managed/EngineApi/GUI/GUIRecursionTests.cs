using TavikEngine;
using TavikTests;

// An OnGUI whose drawing recurses without end while recurse is set.
public class RecursingGUI : MonoBehaviour
{
    public static bool recurse = true;
    public static int drawn;

    static int Deeper(int depth)
    {
        GUI.Label(new Rect(0, 0, 40, 20), "level");
        return Deeper(depth + 1) + 1;
    }

    void OnGUI()
    {
        if (recurse)
            Deeper(0);
        GUI.Label(new Rect(0, 0, 40, 20), "drawn");
        ++drawn;
    }
}

namespace GUITests
{
    public class GUIRecursionTests
    {
        [Test]
        public void RunawayRecursionInOnGUIIsReportedAndTheNextPassDraws()
        {
            // The label draws with the built-in skin.
            ScriptFrames.OpenBuiltinSkin();
            GameObject holder = new GameObject("recursing gui");
            holder.AddComponent(typeof(RecursingGUI));
            try
            {
                RecursingGUI.recurse = true;
                RecursingGUI.drawn = 0;
                NativeGUI.Repaint();
                Assert.AreEqual(0, RecursingGUI.drawn, "each pass ended in the exception");

                RecursingGUI.recurse = false;
                NativeGUI.Repaint();
                Assert.AreEqual(2, RecursingGUI.drawn, "the layout and repaint events");
            }
            finally
            {
                NativeScene.DestroyGameObjectOf(holder.transform);
                NativeGUI.Queue((int)EventType.MouseMove, 0, 0);
                NativeGUI.SendQueuedEvents();
            }
        }
    }
}
