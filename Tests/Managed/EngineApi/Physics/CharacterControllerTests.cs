using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;

// Keeps the hits its controller reports and answers with push when asked to.
public class ControllerHitRecorder : MonoBehaviour
{
    public readonly List<ControllerColliderHit> hits = new List<ControllerColliderHit>();
    public readonly List<bool> pushSeen = new List<bool>();
    public bool pushes;

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        hits.Add(hit);
        pushSeen.Add(hit.push);
        if (pushes)
            hit.push = true;
    }
}

// Counts the controller-against-controller hits its scripts would be told of.
public class ControllerControllerHitRecorder : MonoBehaviour
{
    public int controllerHits;

    void OnControllerControllerHit(ControllerControllerHit hit)
    {
        ++controllerHits;
    }
}

namespace PhysicsTests
{
    public class CharacterControllerTests
    {
        // A few frames, so that a move stands for some time.
        static void RunFrames()
        {
            for (int i = 0; i < 3; ++i)
            {
                NativeClock.AdvanceRealTime(1.0 / 30.0);
                NativeClock.NextFrame();
            }
            Assert.IsTrue(Time.deltaTime > 0, "the frames take time");
        }

        static CharacterController Hero(SceneObjects scene)
        {
            scene.Make("ground", new Vector3(0, -0.5f, 0), "BoxCollider").transform.localScale = new Vector3(100, 1, 100);
            GameObject hero = scene.Make("hero", new Vector3(0, 1.08f, 0), "CharacterController");
            return (CharacterController)hero.GetComponent(typeof(CharacterController));
        }

        [Test]
        public void APushAskedForByOneHandlerIsSeenByTheNextAndPushesTheBody()
        {
            RunFrames();
            foreach (bool push in new bool[] { true, false })
                using (SceneObjects scene = new SceneObjects())
                {
                    CharacterController controller = Hero(scene);
                    Rigidbody box = scene.Body("box", new Vector3(1.2f, 0.5f, 0), 1);
                    ControllerHitRecorder first = (ControllerHitRecorder)controller.gameObject.AddComponent(typeof(ControllerHitRecorder));
                    ControllerHitRecorder second = (ControllerHitRecorder)controller.gameObject.AddComponent(typeof(ControllerHitRecorder));
                    first.pushes = push;

                    CollisionFlags flags = controller.Move(new Vector3(0.5f, -0.01f, 0));
                    Assert.AreEqual(flags, controller.collisionFlags);
                    Assert.IsTrue((flags & CollisionFlags.Sides) != 0, "ran into the box");
                    Assert.IsTrue(first.hits.Count > 0, "hits reported");
                    Assert.AreEqual(first.hits.Count, second.hits.Count);
                    ControllerColliderHit boxHit = null;
                    for (int i = 0; i < first.hits.Count; ++i)
                    {
                        Assert.AreSame(first.hits[i], second.hits[i], "one record for both handlers");
                        Assert.AreEqual(push, second.pushSeen[i], "the second handler sees the first one's answer");
                        Assert.AreSame(controller, first.hits[i].controller);
                        if (first.hits[i].collider == box.collider)
                            boxHit = first.hits[i];
                    }
                    Assert.IsNotNull(boxHit, "the box was hit");
                    Assert.AreSame(box, boxHit.rigidbody);
                    Assert.AreSame(box.gameObject, boxHit.gameObject);
                    Assert.IsTrue(boxHit.moveDirection.x > 0.9f, "moving along +x");
                    Assert.IsTrue(boxHit.normal.x < -0.9f, "the box's face turned towards the controller");
                    Assert.AreEqual(push, box.velocity.x > 0.1f, "pushed only when asked");
                }
        }

        [Test]
        public void SimpleMoveAnswersWhatIsGroundedSays()
        {
            RunFrames();
            using (SceneObjects scene = new SceneObjects())
            {
                CharacterController controller = Hero(scene);
                controller.transform.position = new Vector3(0, 1.5f, 0);
                for (int i = 0; i < 30; ++i)
                    Assert.AreEqual(controller.SimpleMove(new Vector3(1, 0, 0)), controller.isGrounded);
                Assert.IsTrue(controller.isGrounded, "landed");
                Assert.AreEqual(CollisionFlags.Below, controller.collisionFlags);
                Assert.IsTrue(controller.velocity.x > 0.9f, "walking");
                controller.radius = 0.4f;
                controller.height = 3;
                controller.center = new Vector3(0, 0.5f, 0);
                controller.slopeLimit = 45;
                controller.stepOffset = 0.2f;
                controller.detectCollisions = false;
                Assert.AreEqual(0.4f, controller.radius);
                Assert.AreEqual(3.0f, controller.height);
                Assert.AreEqual(new Vector3(0, 0.5f, 0), controller.center);
                Assert.AreEqual(45.0f, controller.slopeLimit);
                Assert.AreEqual(0.2f, controller.stepOffset);
                Assert.IsFalse(controller.detectCollisions);
            }
        }

        [Test]
        public void TheFlagsNameWhatTheMoveTouched()
        {
            RunFrames();
            using (SceneObjects scene = new SceneObjects())
            {
                CharacterController controller = Hero(scene);
                scene.Make("wall", new Vector3(2, 1, 0), "BoxCollider").transform.localScale = new Vector3(1, 4, 4);
                Assert.AreEqual(CollisionFlags.Below, controller.Move(new Vector3(0, -0.5f, 0)), "only the floor");
                Assert.AreEqual(4, (int)controller.collisionFlags);
                Assert.IsTrue(controller.isGrounded);
                CollisionFlags intoWall = controller.Move(new Vector3(3, -0.1f, 0));
                Assert.AreEqual(1, (int)intoWall & 1, "the sides met the wall");
                Assert.AreEqual(intoWall, controller.collisionFlags);
                Assert.IsTrue(controller.transform.position.x < 1.5f, "stopped by the wall");
            }
        }

        [Test]
        public void ADestroyedControllerRaisesBeforeAnyChange()
        {
            GameObject owner = new GameObject("doomed");
            CharacterController controller = (CharacterController)owner.AddComponent("CharacterController");
            TavikEngine.Object.DestroyImmediate(controller);
            Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => { controller.Move(Vector3.one); }).Message);
            Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => { controller.radius = 1; }).Message);
            Assert.AreEqual(Vector3.zero, owner.transform.position);
            TavikEngine.Object.DestroyImmediate(owner);
        }

        [Test]
        public void ControllersMeetingEachOtherTellNoScript()
        {
            RunFrames();
            using (SceneObjects scene = new SceneObjects())
            {
                CharacterController hero = Hero(scene);
                GameObject other = scene.Make("other", new Vector3(1.5f, 1.08f, 0), "CharacterController");
                CharacterController blocker = (CharacterController)other.GetComponent(typeof(CharacterController));
                ControllerControllerHitRecorder heroScript = (ControllerControllerHitRecorder)hero.gameObject.AddComponent(typeof(ControllerControllerHitRecorder));
                ControllerControllerHitRecorder otherScript = (ControllerControllerHitRecorder)other.AddComponent(typeof(ControllerControllerHitRecorder));

                hero.Move(new Vector3(3, -0.01f, 0));
                Assert.IsTrue(hero.transform.position.x < 1.0f, "stopped by the other controller");
                blocker.Move(new Vector3(-3, -0.01f, 0));
                Assert.IsTrue(other.transform.position.x > hero.transform.position.x + 0.5f, "stopped by the hero");
                Assert.AreEqual(0, heroScript.controllerHits);
                Assert.AreEqual(0, otherScript.controllerHits);
            }
        }

        [Test]
        public void AScriptsOwnHitRecordHasNoCollider()
        {
            ControllerColliderHit made = new ControllerColliderHit();
            Assert.IsNull(made.collider);
            Assert.IsFalse(made.push);
            Assert.Throws<System.NullReferenceException>(() => { GameObject unused = made.gameObject; });
            ControllerControllerHit both = new ControllerControllerHit();
            both.push = true;
            Assert.IsTrue(both.push);
        }

        // Moves a controller in steps of half a metre and gives its position at the end.
        static Vector3 Walk(CharacterController controller, Vector3 step, int steps)
        {
            for (int i = 0; i < steps; ++i)
                controller.Move(step);
            return controller.transform.position;
        }

        // Each row: a shape or climbing setting through its binding at two values, the same walk with
        // each, and how far apart the two walks end.
        [Test]
        public void ShapeAndClimbSettingsChangeWhereAWalkEnds()
        {
            RunFrames();
            var rows = new[] {
                new { name = "radius", set = (Action<CharacterController, float>)((c, v) => c.radius = v),
                      read = (Func<CharacterController, float>)(c => c.radius), first = 0.3f, second = 0.6f,
                      step = new Vector3(0.5f, -0.05f, 0), steps = 12,
                      apart = (Func<Vector3, Vector3, float>)((a, b) => a.x - b.x), expected = 0.3f },
                new { name = "height", set = (Action<CharacterController, float>)((c, v) => c.height = v),
                      read = (Func<CharacterController, float>)(c => c.height), first = 3f, second = 2f,
                      step = new Vector3(0, -0.5f, 0), steps = 12,
                      apart = (Func<Vector3, Vector3, float>)((a, b) => a.y - b.y), expected = 0.5f },
                new { name = "center", set = (Action<CharacterController, float>)((c, v) => c.center = new Vector3(0, v, 0)),
                      read = (Func<CharacterController, float>)(c => c.center.y), first = 0f, second = 0.5f,
                      step = new Vector3(0, -0.5f, 0), steps = 12,
                      apart = (Func<Vector3, Vector3, float>)((a, b) => a.y - b.y), expected = 0.5f },
                new { name = "stepOffset", set = (Action<CharacterController, float>)((c, v) => c.stepOffset = v),
                      read = (Func<CharacterController, float>)(c => c.stepOffset), first = 0.5f, second = 0.1f,
                      step = new Vector3(0.5f, -0.05f, 0), steps = 12,
                      apart = (Func<Vector3, Vector3, float>)((a, b) => a.x - b.x > 1 ? 1f : 0f), expected = 1f },
            };
            foreach (var row in rows)
            {
                Vector3[] ends = new Vector3[2];
                float[] values = { row.first, row.second };
                for (int i = 0; i < 2; ++i)
                    using (SceneObjects scene = new SceneObjects())
                    {
                        CharacterController controller = Hero(scene);
                        controller.transform.position = new Vector3(0, 2.5f, 0);
                        row.set(controller, values[i]);
                        Assert.AreEqual(values[i], row.read(controller), row.name + " reads back");
                        if (row.name == "stepOffset")
                            scene.Make("step", new Vector3(3, 0.15f, 0), "BoxCollider").transform.localScale = new Vector3(1, 0.3f, 4);
                        else
                            scene.Make("wall", new Vector3(4, 2, 0), "BoxCollider").transform.localScale = new Vector3(1, 4, 4);
                        controller.Move(new Vector3(0, -3, 0));
                        ends[i] = Walk(controller, row.step, row.steps);
                    }
                float apart = row.apart(ends[0], ends[1]);
                Assert.IsTrue(Math.Abs(apart - row.expected) < 0.05f,
                              row.name + ": " + ends[0] + " and " + ends[1] + " are " + apart + " apart");
            }
        }
    }
}
