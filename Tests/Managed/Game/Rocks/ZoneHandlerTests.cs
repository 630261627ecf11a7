using TavikEngine;
using TavikTests;

namespace RockTests
{
    public class ZoneHandlerTests
    {

        static rockStats Started(RockScene scene, string tag)
        {
            rockStats rock = scene.Rock(tag, Vector3.zero);
            rock.Start();
            return rock;
        }

        static T Handler<T>(RockScene scene) where T : MonoBehaviour
        {
            T handler = (T)scene.Make(typeof(T).Name, new Vector3(0, 0, -50), "BoxCollider").AddComponent(typeof(T));
            handler.enabled = false;
            return handler;
        }

        [Test]
        public void AnOutOfPlayZoneTakesAnyRockOutWithCollisionsOn()
        {
            foreach (string tag in new string[] { RockTags.InPlay, RockTags.SideA, RockTags.SideB })
            {
                using (RockScene scene = new RockScene())
                {
                    scene.Controller();
                    rockStats rock = Started(scene, tag);
                    rock.counting = true;
                    rock.movedThisFrame = true;
                    rock.rigidbody.detectCollisions = false;
                    Handler<TriggerTagCheck>(scene).OnTriggerEnter(rock.collider);
                    Assert.IsFalse(rock.inPlay, tag);
                    Assert.IsFalse(rock.counting, "stops counting, " + tag);
                    Assert.IsFalse(rock.movedThisFrame, tag);
                    Assert.IsTrue(rock.rigidbody.detectCollisions, "collisions on, " + tag);
                }
            }
        }

        [Test]
        public void HandlersIgnoreObjectsWithoutARockTag()
        {
            using (RockScene scene = new RockScene())
            {
                scene.Controller();
                rockStats rock = Started(scene, "Player");
                rock.counting = true;
                rock.movedThisFrame = true;
                Handler<TriggerTagCheck>(scene).OnTriggerEnter(rock.collider);
                Handler<TriggerTagNotifier>(scene).OnTriggerEnter(rock.collider);
                Handler<TriggerTagRelay>(scene).OnTriggerEnter(rock.collider);
                Assert.IsTrue(rock.inPlay && rock.counting && rock.movedThisFrame, "untouched");
                Assert.IsFalse(rock.inGuardZone);
            }
        }

        [Test]
        public void TheGuardZoneFollowsOnlyTheRockBeingThrown()
        {
            using (RockScene scene = new RockScene())
            {
                scene.Controller();
                TriggerTagRelay guard = Handler<TriggerTagRelay>(scene);
                rockStats thrown = Started(scene, RockTags.InPlay);
                guard.OnTriggerEnter(thrown.collider);
                Assert.IsTrue(thrown.inGuardZone, "entered");
                guard.OnTriggerExit(thrown.collider);
                Assert.IsFalse(thrown.inGuardZone, "left");

                rockStats settled = Started(scene, RockTags.SideB);
                settled.inGuardZone = true;
                guard.OnTriggerExit(settled.collider);
                Assert.IsTrue(settled.inGuardZone, "a settled rock keeps its flag");
                settled.inGuardZone = false;
                guard.OnTriggerEnter(settled.collider);
                Assert.IsFalse(settled.inGuardZone);
            }
        }

        [Test]
        public void ANotifierTakesEvenARockOutOfPlayAgain()
        {
            // keepCollisions of the notifier, collisions afterwards
            bool[] settings = { true, false };
            foreach (bool keep in settings)
            {
                using (RockScene scene = new RockScene())
                {
                    scene.Controller();
                    rockStats rock = Started(scene, RockTags.SideA);
                    TriggerTagNotifier notifier = Handler<TriggerTagNotifier>(scene);
                    Assert.IsTrue(notifier.keepCollisions, "on by default");
                    notifier.keepCollisions = keep;
                    notifier.OnTriggerEnter(rock.collider);
                    Assert.IsFalse(rock.inPlay);
                    Assert.AreEqual(keep, rock.rigidbody.detectCollisions);
                    rock.rigidbody.detectCollisions = !keep;
                    notifier.OnTriggerEnter(rock.collider);
                    Assert.AreEqual(keep, rock.rigidbody.detectCollisions, "the stop routine ran again");
                    Assert.AreEqual(1, rock.GetComponents(typeof(RockColourMaterial)).Length, "one look change");
                }
            }
        }

        [Test]
        public void ARockHittingACollisionHandlerLeavesPlayWithCollisionsOff()
        {
            using (RockScene scene = new RockScene())
            {
                scene.Controller();
                rockStats rock = Started(scene, RockTags.SideB);
                rock.inPlay = false;
                rock.recoloured = true;
                CollisionTagHandler wall = Handler<CollisionTagHandler>(scene);
                Assert.IsFalse(wall.keepCollisions, "off by default");
                wall.transform.position = new Vector3(2, 0, 0);
                rock.rigidbody.velocity = new Vector3(10, 0, 0);
                for (int step = 0; step < 20 && rock.rigidbody.detectCollisions; ++step)
                    NativePhysics.Step(1);
                Assert.IsFalse(rock.rigidbody.detectCollisions, "the stop routine ran for a rock already out");
                Assert.AreEqual(0, rock.GetComponents(typeof(RockColourMaterial)).Length, "no new look");
            }
        }
    }
}
