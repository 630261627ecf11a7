using System;
using TavikEngine;
using TavikTests;

namespace GameMatchTests
{
    public class TapToCloseTests
    {
        [Test]
        public void ALiftedFingerAnywhereLetsTheMatchStartAndRemovesThePicture()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GameObject picture = rig.Make("picture");
                GUITapToClose tap = (GUITapToClose)picture.AddComponent("GUITapToClose");
                NativeClock.RunDelayedCalls();
                Assert.AreSame(rig.controller, tap.controller);
                Assert.IsFalse(tap.useGUILayout);

                Touches.One(iPhoneTouchPhase.Stationary, 150, 200);
                tap.Update();
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(rig.controller.paused, "a finger kept down does nothing");
                Assert.IsTrue(picture, "the picture stays");

                Touches.One(iPhoneTouchPhase.Ended, 5, 5);
                tap.Update();
                NativeClock.RunDelayedCalls();
                Assert.IsFalse(rig.controller.paused, "lifted anywhere off the pause button");
                Assert.IsFalse(picture, "the picture's object is gone");
            }
        }

        [Test]
        public void DebugLabelDrawsOnlyWhileShownAndThenNeedsItsController()
        {
            GameObject holder = new GameObject("debug label");
            GUIDebugLabel label = (GUIDebugLabel)holder.AddComponent("GUIDebugLabel");
            NativeLog.TakeReports();
            label.OnGUI();
            Assert.IsFalse(label.showing, "hidden: draws nothing and needs no controller");

            label.ShowRoundLabel();
            Assert.IsTrue(label.showing);
            Assert.AreEqual(GUIDebugLabel.ShownLogLine, NativeLog.TakeReports().Split('\n')[0], "the line in the log");
            Assert.Throws<NullReferenceException>(() => label.OnGUI(), "shown without a controller");

            label.HideRoundLabel();
            Assert.IsFalse(label.showing);
            label.OnGUI();
            TavikEngine.Object.DestroyImmediate(holder);
        }
    }
}
