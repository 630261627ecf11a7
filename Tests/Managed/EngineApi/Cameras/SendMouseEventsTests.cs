using System.Collections.Generic;
using TavikEngine;
using TavikTests;

// Writes each pointer message its game object receives into one log shared by all recorders.
public class PointerRecorder : MonoBehaviour
{
    public static readonly List<string> log = new List<string>();
    // The game object that destroys itself on the message, as a handler may.
    public static string destroyer = "";
    public static string destroyOn = "";
    // The message on which a handler calls SendEvents itself, once.
    public static string reenterOn = "";
    static bool reentered;

    void Note(string message)
    {
        log.Add(name + ":" + message);
        if (name == destroyer && message == destroyOn)
            DestroyImmediate(gameObject);
        if (message == reenterOn && !reentered)
        {
            reentered = true;
            try
            {
                SendMouseEvents.SendEvents();
            }
            finally
            {
                reentered = false;
            }
        }
    }
    void OnPointerPressed() { Note("Pressed"); }
    void OnPointerHeld() { Note("Held"); }
    void OnPointerReleased() { Note("Released"); }
    void OnPointerEntered() { Note("Entered"); }
    void OnPointerHovering() { Note("Hovering"); }
    void OnPointerExited() { Note("Exited"); }
}

namespace CameraTests
{
    public class SendMouseEventsTests
    {
        // The screen's centre lies over the GUI texture and the box; the corner over neither.
        static readonly Vector3 Centre = new Vector3(160, 240, 0);
        static readonly Vector3 Corner = new Vector3(5, 5, 0);

        enum Button { Up, Down, Held }

        struct Pass
        {
            public Vector3 pointer;
            public Button button;
            public bool guiUsedPointer;
            public string expected;

            public Pass(Vector3 pointer, Button button, bool guiUsedPointer, string expected)
            {
                this.pointer = pointer;
                this.button = button;
                this.guiUsedPointer = guiUsedPointer;
                this.expected = expected;
            }
        }

        // A camera with a GUI layer at the origin looking along +z, a GUI texture around the screen's centre
        // and a box collider in front of the camera, each with a recorder.
        static void MakeScene(GraphicsTestScene scene)
        {
            Camera camera = scene.MakeCamera("camera");
            camera.gameObject.AddComponent(typeof(GUILayer));
            GameObject gui = scene.Make("gui");
            gui.transform.localScale = Vector3.zero;
            GUITexture texture = (GUITexture)gui.AddComponent(typeof(GUITexture));
            texture.pixelInset = new Rect(150, 230, 20, 20);
            gui.AddComponent(typeof(PointerRecorder));
            GameObject box = scene.Make("box");
            box.transform.position = new Vector3(0, 0, 5);
            box.AddComponent("BoxCollider");
            box.AddComponent(typeof(PointerRecorder));
            NativeGUI.ApplyElementChanges();
        }

        static void Run(Pass[] passes, string what = "")
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                MakeScene(scene);
                NativeInput.Reset();
                GUIUtility.mouseUsed = false;
                // A pass over nothing ends what earlier tests left pressed or hovered.
                NativeInput.SetMouse(Corner.x, Corner.y, "");
                SendMouseEvents.SendEvents();
                PointerRecorder.log.Clear();
                bool down = false;
                for (int i = 0; i < passes.Length; ++i)
                {
                    Pass pass = passes[i];
                    NativeInput.EndFrame();
                    NativeInput.SetMouse(pass.pointer.x, pass.pointer.y, "");
                    bool pressed = pass.button != Button.Up;
                    if (pressed != down || pass.button == Button.Down)
                        NativeInput.SetKey((int)KeyCode.Mouse0, pressed);
                    down = pressed;
                    GUIUtility.mouseUsed = pass.guiUsedPointer;
                    SendMouseEvents.SendEvents();
                    Assert.AreEqual(pass.expected, string.Join(" ", PointerRecorder.log.ToArray()),
                                    what + "pass " + (i + 1));
                    PointerRecorder.log.Clear();
                }
                GUIUtility.mouseUsed = false;
                NativeInput.Reset();
            }
        }

        // Every message, each in a pass of its own kind.
        static readonly Pass[] PressHoldEnterHoverReleaseAndExitPasses = {
            new Pass(Centre, Button.Up, false, "gui:Entered gui:Hovering box:Entered box:Hovering"),
            new Pass(Centre, Button.Down, false, "gui:Pressed gui:Held gui:Hovering box:Pressed box:Held box:Hovering"),
            new Pass(Centre, Button.Held, false, "gui:Held gui:Hovering box:Held box:Hovering"),
            new Pass(Centre, Button.Up, false, "gui:Released gui:Hovering box:Released box:Hovering"),
            new Pass(Corner, Button.Up, false, "gui:Exited box:Exited"),
            new Pass(Corner, Button.Up, false, ""),
        };

        [Test]
        public void PressHoldEnterHoverReleaseAndExit()
        {
            Run(PressHoldEnterHoverReleaseAndExitPasses);
        }

        [Test]
        public void ADraggedPressIsHeldUntilReleaseAndExitsAtOnce()
        {
            Run(new Pass[] {
                new Pass(Centre, Button.Down, false,
                         "gui:Pressed gui:Held gui:Entered gui:Hovering box:Pressed box:Held box:Entered box:Hovering"),
                new Pass(Corner, Button.Held, false, "gui:Held gui:Exited box:Held box:Exited"),
                new Pass(Corner, Button.Held, false, "gui:Held box:Held"),
                new Pass(Corner, Button.Up, false, "gui:Released box:Released"),
            });
        }

        [Test]
        public void APointerTheGUIUsedFindsNothing()
        {
            Run(new Pass[] {
                new Pass(Centre, Button.Up, true, ""),
                new Pass(Centre, Button.Down, false,
                         "gui:Pressed gui:Held gui:Entered gui:Hovering box:Pressed box:Held box:Entered box:Hovering"),
                new Pass(Centre, Button.Held, true, "gui:Held gui:Exited box:Held box:Exited"),
                new Pass(Centre, Button.Up, true, "gui:Released box:Released"),
                new Pass(Centre, Button.Down, true, ""),
            });
        }

        [Test]
        public void ATargetThatDestroysItselfGetsNoMoreMessagesAndThePassGoesOn()
        {
            string[][] cases = {
                // destroyer, message, first pass (pressed over both), second pass (released over the box)
                new string[] { "gui", "Pressed", "gui:Pressed box:Pressed box:Held box:Entered box:Hovering",
                               "box:Released box:Hovering" },
                new string[] { "gui", "Entered", "gui:Pressed gui:Held gui:Entered box:Pressed box:Held box:Entered box:Hovering",
                               "box:Released box:Hovering" },
                new string[] { "box", "Pressed", "gui:Pressed gui:Held gui:Entered gui:Hovering box:Pressed",
                               "gui:Released gui:Hovering" },
                new string[] { "box", "Entered", "gui:Pressed gui:Held gui:Entered gui:Hovering box:Pressed box:Held box:Entered",
                               "gui:Released gui:Hovering" },
            };
            try
            {
                foreach (string[] c in cases)
                {
                    PointerRecorder.destroyer = c[0];
                    PointerRecorder.destroyOn = c[1];
                    Run(new Pass[] {
                        new Pass(Centre, Button.Down, false, c[2]),
                        new Pass(Centre, Button.Up, false, c[3]),
                    });
                }
            }
            finally
            {
                PointerRecorder.destroyer = "";
                PointerRecorder.destroyOn = "";
            }
        }

        // A handler that calls SendEvents changes nothing: every message of the pass is sent once.
        [Test]
        public void AHandlerThatSendsEventsItselfAddsNoMessage()
        {
            try
            {
                foreach (string message in new string[] { "Pressed", "Held", "Released", "Entered", "Hovering",
                                                          "Exited" })
                {
                    PointerRecorder.reenterOn = message;
                    Run(PressHoldEnterHoverReleaseAndExitPasses, "re-entered on " + message + ", ");
                }
            }
            finally
            {
                PointerRecorder.reenterOn = "";
            }
        }

        [Test]
        public void PairsMatchUnderTheEngineEquality()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("camera");
                GameObject target = scene.Make("target");
                SendMouseEvents.MouseOverPair pair = new SendMouseEvents.MouseOverPair(target, camera);
                SendMouseEvents.MouseOverPair empty = new SendMouseEvents.MouseOverPair();
                Assert.IsTrue(SendMouseEvents.MouseOverPair.IsValid(pair));
                Assert.IsFalse(SendMouseEvents.MouseOverPair.IsValid(empty));
                Assert.IsFalse(SendMouseEvents.MouseOverPair.IsValid(new SendMouseEvents.MouseOverPair(target, null)));
                Assert.IsTrue(SendMouseEvents.MouseOverPair.Matches(pair, new SendMouseEvents.MouseOverPair(target, camera)));
                Assert.IsFalse(SendMouseEvents.MouseOverPair.Matches(pair, empty));
                TavikEngine.Object.DestroyImmediate(target);
                Assert.IsFalse(SendMouseEvents.MouseOverPair.IsValid(pair), "a destroyed target");
                Assert.IsTrue(SendMouseEvents.MouseOverPair.Matches(pair, new SendMouseEvents.MouseOverPair(null, camera)),
                              "a destroyed target equals null");
            }
        }
    }
}
