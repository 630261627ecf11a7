using System;
using TavikEngine;
using TavikTests;

// OnGUI scripts that record each call as "<name>:<event type>" and take their depth from a field.
public class GUIRecorder : MonoBehaviour
{
    public static string log = "";
    public string label = "";
    public int depth = 1;
    public EventType uses = EventType.Ignore;

    public static string Take()
    {
        string taken = log.Trim();
        log = "";
        return taken;
    }

    void OnGUI()
    {
        GUI.depth = depth;
        Event current = Event.current;
        log += label + ":" + current.type + " ";
        if (current.type == uses)
            current.Use();
    }
}

public class GUIRecorderWithoutLayout : GUIRecorder
{
    void Awake() { useGUILayout = false; }
}

namespace GUITests
{
    public class GUIDispatchTests
    {
        static GameObject s_Holder;

        static GUIRecorder Add(Type type, string label, int depth)
        {
            if (s_Holder == null)
                s_Holder = new GameObject("gui holder");
            GUIRecorder recorder = (GUIRecorder)s_Holder.AddComponent(type);
            recorder.label = label;
            recorder.depth = depth;
            return recorder;
        }

        static GUIRecorder Add(string label, int depth)
        {
            return Add(typeof(GUIRecorder), label, depth);
        }

        // Two scripts, the first with the lower instance ID (the order the engine keeps them in; new
        // objects take ever lower IDs).
        static GUIRecorder[] AddPair(Type secondType, string firstLabel, int firstDepth, string secondLabel,
                                     int secondDepth)
        {
            GUIRecorder one = Add(typeof(GUIRecorder), "", 1);
            GUIRecorder two = Add(secondType, "", 1);
            if (two.GetInstanceID() < one.GetInstanceID() && secondType == typeof(GUIRecorder))
            {
                GUIRecorder swap = one;
                one = two;
                two = swap;
            }
            one.label = firstLabel;
            one.depth = firstDepth;
            two.label = secondLabel;
            two.depth = secondDepth;
            return new GUIRecorder[] { one, two };
        }

        // Each test starts without GUI scripts; the removals apply at the next dispatch.
        static void Clear()
        {
            if (s_Holder != null)
                NativeScene.DestroyGameObjectOf(s_Holder.transform);
            s_Holder = null;
            NativeGUI.Queue((int)EventType.MouseMove, 0, 0);
            NativeGUI.SendQueuedEvents();
            GUIRecorder.Take();
        }

        static string Send(EventType type)
        {
            NativeGUI.Queue((int)type, 10, 20);
            NativeGUI.SendQueuedEvents();
            return GUIRecorder.Take();
        }

        static string Repaint()
        {
            NativeGUI.Repaint();
            return GUIRecorder.Take();
        }

        [Test]
        public void DepthsOrderTheInputAndRepaintPasses()
        {
            Clear();
            AddPair(typeof(GUIRecorder), "five", 5, "minus", -1);
            Assert.AreEqual("five:Layout minus:Layout minus:MouseDown five:MouseDown", Send(EventType.MouseDown));
            Assert.AreEqual("five:Layout minus:Layout five:Repaint minus:Repaint", Repaint());
            Clear();
        }

        [Test]
        public void EqualDepthsRunInInstanceOrderAndBackwardsOnRepaint()
        {
            Clear();
            GUIRecorder[] pair = AddPair(typeof(GUIRecorder), "a", 2, "b", 2);
            Assert.IsTrue(pair[0].GetInstanceID() < pair[1].GetInstanceID());
            Assert.AreEqual("a:Layout b:Layout a:KeyDown b:KeyDown", Send(EventType.KeyDown));
            Assert.AreEqual("a:Layout b:Layout b:Repaint a:Repaint", Repaint());
            Clear();
        }

        [Test]
        public void AScriptWithoutLayoutSeesEachEventOnceWithItsOwnType()
        {
            Clear();
            // The script without layout runs first whatever its instance ID.
            AddPair(typeof(GUIRecorderWithoutLayout), "laid", 1, "plain", 1);
            Assert.AreEqual("plain:MouseDrag laid:Layout laid:MouseDrag", Send(EventType.MouseDrag));
            Assert.AreEqual("plain:Repaint laid:Layout laid:Repaint", Repaint());
            Clear();
        }

        [Test]
        public void AUsedMouseDownEndsThePassAndKeepsTheMouseUsed()
        {
            Clear();
            GUIRecorder first = AddPair(typeof(GUIRecorder), "first", 1, "second", 1)[0];
            first.uses = EventType.MouseDown;
            Assert.AreEqual("first:Layout second:Layout first:MouseDown", Send(EventType.MouseDown));
            Assert.IsTrue(NativeGUI.MouseUsed());
            Send(EventType.MouseDrag);
            Assert.IsTrue(NativeGUI.MouseUsed(), "until the next down, up, repaint or empty dispatch");
            Repaint();
            Assert.IsFalse(NativeGUI.MouseUsed());
            Clear();
        }

        [Test]
        public void OnlyEnabledScriptsAreDispatchedTo()
        {
            Clear();
            GUIRecorder[] pair = AddPair(typeof(GUIRecorder), "on", 1, "off", 1);
            GUIRecorder on = pair[0];
            GUIRecorder off = pair[1];
            off.enabled = false;
            Assert.AreEqual("on:Layout on:MouseUp", Send(EventType.MouseUp));
            off.enabled = true;
            on.enabled = false;
            Assert.AreEqual("off:Layout off:MouseUp", Send(EventType.MouseUp));
            Clear();
        }

        [Test]
        public void AScriptDestroyedBeforeThePassIsSkipped()
        {
            Clear();
            Add("kept", 1);
            GUIRecorder gone = Add("gone", 1);
            DestroyNow(gone);
            Assert.AreEqual("kept:Layout kept:MouseDown", Send(EventType.MouseDown));
            Clear();
        }

        [Test]
        public void FocusFollowsTheFirstSortedScriptAndMovesWithTheDirection()
        {
            Clear();
            GUIRecorder back = Add("back", 3);
            GUIRecorder front = Add("front", -2);
            Send(EventType.MouseMove);
            Assert.AreEqual(front.GetInstanceID(), NativeGUI.KeyboardScript(), "the first sorted script");
            DestroyNow(front);
            Send(EventType.MouseMove);
            Assert.AreEqual(back.GetInstanceID(), NativeGUI.KeyboardScript(), "a destroyed focus moves on");
            Clear();
        }

        static void DestroyNow(MonoBehaviour script)
        {
            TavikEngine.Object.DestroyImmediate(script, false);
        }
    }
}
