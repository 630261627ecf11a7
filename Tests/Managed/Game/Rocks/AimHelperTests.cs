using TavikEngine;
using TavikTests;

namespace RockTests
{
    public class AimHelperTests
    {
        const int Began = 0, Moved = 1, Stationary = 2, Ended = 3;

        static TouchAimRotator Dial(RockScene scene)
        {
            TouchAimRotator dial = (TouchAimRotator)scene.Make("dial", Vector3.zero, "TouchAimRotator")
                                       .GetComponent("TouchAimRotator");
            dial.enabled = false;
            dial.negativeArrow = scene.Make("negative", Vector3.zero);
            dial.positiveArrow = scene.Make("positive", Vector3.zero);
            dial.Start();
            return dial;
        }

        [Test]
        public void TheDialAngleFollowsASecondFingerAroundItsCentre()
        {
            // x, y, dial angle, negative arrow shown, positive arrow shown
            object[,] cases = {
                { 300f, 114f, 90f, false, true }, { 100f, 114f, -90f, true, false }, { 200f, 200f, 0f, false, false },
                { 207f, 200f, 4.65f, false, false }, { 190f, 200f, -6.63f, true, false }, { 210f, 20f, 120f, false, true },
                { 150f, 20f, -120f, true, false }, { 81f, 114f, -90f, true, false },
            };
            using (RockScene scene = new RockScene())
            {
                TouchAimRotator dial = Dial(scene);
                Assert.IsFalse(dial.negativeArrow.active || dial.positiveArrow.active, "both hidden at start");
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    string what = string.Format("finger at ({0}, {1})", cases[row, 0], cases[row, 1]);
                    NativeTouches.Clear();
                    NativeTouches.Set(1, row % 2 == 0 ? Moved : Ended, (float)cases[row, 0], (float)cases[row, 1]);
                    dial.Update();
                    float angle = (float)cases[row, 2];
                    RockCheck.Near(angle, dial.dialAngle, 0.01f, what);
                    Assert.AreEqual((bool)cases[row, 3], dial.negativeArrow.active, "negative arrow, " + what);
                    Assert.AreEqual((bool)cases[row, 4], dial.positiveArrow.active, "positive arrow, " + what);
                    float turn = 90f + 0.7f * angle;
                    RockCheck.Near(turn < 0 ? turn + 360f : turn, dial.positiveArrow.transform.eulerAngles.y, 0.05f,
                                   "arrow turn, " + what);
                    Assert.AreEqual(dial.positiveArrow.transform.rotation, dial.negativeArrow.transform.rotation);
                }
            }
        }

        [Test]
        public void TheDialIgnoresTheThrowingFingerRestingFingersAndFingersOutsideItsArea()
        {
            // finger, phase, x, y
            object[,] cases = {
                { 0, Moved, 300f, 114f }, { 1, Began, 300f, 114f }, { 1, Stationary, 300f, 114f },
                { 1, Moved, 80f, 114f }, { 1, Moved, 300f, 240f },
            };
            using (RockScene scene = new RockScene())
            {
                TouchAimRotator dial = Dial(scene);
                CameraSelector.fingerOnThrowBox[0] = true;
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    NativeTouches.Clear();
                    NativeTouches.Set((int)cases[row, 0], (int)cases[row, 1], (float)cases[row, 2], (float)cases[row, 3]);
                    dial.Update();
                    Assert.AreEqual(0f, dial.dialAngle, "row " + row);
                    Assert.IsFalse(dial.positiveArrow.active, "row " + row);
                }
            }
        }

        [Test]
        public void BothHelpersIgnoreTouchesWhileTouchInputIsBlocked()
        {
            using (RockScene scene = new RockScene())
            {
                TouchAimRotator dial = Dial(scene);
                scene.Make("rock", Vector3.zero).tag = RockTags.InPlay;
                TouchDragMover mover = (TouchDragMover)scene.Make("aim", new Vector3(4, 2, 1), "TouchDragMover")
                                           .GetComponent("TouchDragMover");
                mover.enabled = false;
                mover.Start();
                CameraSelector.fingerOnThrowBox[0] = true;
                NativeTouches.Set(0, Moved, 320f, 100f);
                NativeTouches.Set(1, Moved, 300f, 114f);

                CameraSelector.touchInputBlocked = true;
                dial.Update();
                mover.Update();
                Assert.AreEqual(0f, dial.dialAngle, "dial while blocked");
                Assert.IsFalse(dial.positiveArrow.active, "arrow while blocked");
                Assert.AreEqual(1f, mover.transform.position.z, "aim point while blocked");

                CameraSelector.touchInputBlocked = false;
                dial.Update();
                mover.Update();
                RockCheck.Near(90f, dial.dialAngle, 0.01f, "dial once unblocked");
                RockCheck.Near(1f - 0.54f, mover.transform.position.z, 1e-5f, "aim point once unblocked");
            }
        }

        [Test]
        public void BothHelpersIgnoreASixthFinger()
        {
            using (RockScene scene = new RockScene())
            {
                TouchAimRotator dial = Dial(scene);
                scene.Make("rock", Vector3.zero).tag = RockTags.InPlay;
                TouchDragMover mover = (TouchDragMover)scene.Make("aim", new Vector3(4, 2, 1), "TouchDragMover")
                                           .GetComponent("TouchDragMover");
                mover.enabled = false;
                mover.Start();
                // Fingers 0 to 4 down: the first marked as throwing, the others turning the dial to the left;
                // the sixth (id 5) would turn it right and drag the aim point.
                CameraSelector.fingerOnThrowBox[0] = true;
                NativeTouches.Set(0, Moved, 200f, 100f);
                for (int finger = 1; finger < 5; ++finger)
                    NativeTouches.Set(finger, Moved, 100f, 114f);
                NativeTouches.Set(5, Moved, 300f, 114f);
                dial.Update();
                mover.Update();
                RockCheck.Near(-90f, dial.dialAngle, 0.01f, "the five fingers turn the dial");
                Assert.AreEqual(1f, mover.transform.position.z, "the throwing finger keeps the aim point");
                NativeTouches.Clear();
                NativeTouches.Set(5, Ended, 320f, 114f);
                dial.Update();
                mover.Update();
                RockCheck.Near(-90f, dial.dialAngle, 0.01f, "the sixth finger alone");
                Assert.AreEqual(1f, mover.transform.position.z, "the sixth finger alone");
            }
        }

        [Test]
        public void TheThrowingFingerMovesTheAimPointSideways()
        {
            using (RockScene scene = new RockScene())
            {
                GameObject rock = scene.Make("rock", new Vector3(1, 0, 0));
                rock.tag = RockTags.InPlay;
                TouchDragMover mover = (TouchDragMover)scene.Make("aim", new Vector3(4, 2, 1), "TouchDragMover")
                                           .GetComponent("TouchDragMover");
                mover.enabled = false;
                mover.aheadIndicator = scene.Make("ahead", Vector3.zero);
                mover.Start();
                Assert.AreSame(rock, mover.rockInPlay);
                CameraSelector.fingerOnThrowBox[2] = true;

                // finger, phase, x, z of the aim point afterwards (the start is z 1)
                object[,] cases = {
                    { 2, Moved, 320f, 1f - 0.54f }, { 2, Ended, 200f, 1f }, { 2, Moved, 100f, 1f + 0.45f },
                    { 2, Moved, 80f, 1f + 0.45f }, { 2, Began, 300f, 1f + 0.45f }, { 3, Moved, 300f, 1f + 0.45f },
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    NativeTouches.Clear();
                    NativeTouches.Set((int)cases[row, 0], (int)cases[row, 1], (float)cases[row, 2], 100);
                    mover.Update();
                    Vector3 position = mover.transform.position;
                    RockCheck.Near((float)cases[row, 3], position.z, 1e-5f, "row " + row);
                    Assert.AreEqual(4f, position.x, "x kept");
                    Assert.AreEqual(2f, position.y, "y kept");
                }

                mover.LateUpdate();
                Assert.IsTrue(mover.aheadIndicator.active, "the rock lies behind the aim point");
                rock.transform.position = new Vector3(4, 0, 0);
                mover.LateUpdate();
                Assert.IsFalse(mover.aheadIndicator.active, "not behind at the same x");
            }
        }
    }
}
