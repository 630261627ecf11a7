using System;
using TavikEngine;
using TavikTests;

namespace PhysicsTests
{
    public class RigidbodyTests
    {
        [Test]
        public void ForceModesActOnARestingBodyOfMassTen()
        {
            // mode, velocity at once, velocity after one step is still zero (false) or has moved on
            object[,] cases = {
                { (ForceMode)2, new Vector3(0, 0, 3), false },
                { (ForceMode)1, new Vector3(0, 0, 0.3f), false },
                { (ForceMode)0, Vector3.zero, true },
                { (ForceMode)6, Vector3.zero, false },
                { (ForceMode)(-1), Vector3.zero, false },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                using (SceneObjects scene = new SceneObjects())
                {
                    ForceMode mode = (ForceMode)cases[row, 0];
                    Rigidbody body = scene.Body("body", Vector3.zero, 10);
                    body.AddForce(new Vector3(0, 0, 3), mode);
                    PhysicsCheck.Near((Vector3)cases[row, 1], body.velocity, "at once, mode " + (int)mode);
                    Vector3 before = body.velocity;
                    NativePhysics.Step(1);
                    Assert.AreEqual((bool)cases[row, 2], body.velocity.z > before.z, "after a step, mode " + (int)mode);
                }
            }
        }

        [Test]
        public void AKinematicBodyIsNotMovedByForces()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody body = scene.Body("body", new Vector3(1, 2, 3), 10);
                body.isKinematic = true;
                body.AddForce(new Vector3(0, 0, 3), ForceMode.VelocityChange);
                body.AddRelativeForce(new Vector3(0, 0, 3), ForceMode.Impulse);
                body.AddTorque(new Vector3(0, 5, 0), ForceMode.VelocityChange);
                body.AddForceAtPosition(new Vector3(0, 0, 3), Vector3.zero, ForceMode.VelocityChange);
                Assert.AreEqual(Vector3.zero, body.velocity);
                Assert.AreEqual(Vector3.zero, body.angularVelocity);
                NativePhysics.Step(2);
                PhysicsCheck.Near(new Vector3(1, 2, 3), body.position, "not moved by the step");
            }
        }

        [Test]
        public void ShorterForceOverloadsFillModeZero()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody floats = scene.Body("floats", new Vector3(0, 0, 0), 2);
                Rigidbody vector = scene.Body("vector", new Vector3(10, 0, 0), 2);
                Rigidbody explicitMode = scene.Body("explicit", new Vector3(20, 0, 0), 2);
                floats.AddForce(1, 2, 3);
                vector.AddForce(new Vector3(1, 2, 3));
                explicitMode.AddForce(new Vector3(1, 2, 3), ForceMode.Force);
                Assert.AreEqual(Vector3.zero, floats.velocity, "a force acts only at the step");
                NativePhysics.Step(1);
                Assert.IsTrue(explicitMode.velocity.z > 0);
                Assert.AreEqual(explicitMode.velocity, floats.velocity);
                Assert.AreEqual(explicitMode.velocity, vector.velocity);
            }
        }

        [Test]
        public void TheShortExplosionForceHasNoUpwardsModifierAndModeZero()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody shortForm = scene.Body("short", new Vector3(0, 0, 0), 1);
                Rigidbody fullForm = scene.Body("full", new Vector3(10, 0, 0), 1);
                Rigidbody lifted = scene.Body("lifted", new Vector3(20, 0, 0), 1);
                shortForm.AddExplosionForce(100, new Vector3(-1, 0, 0), 5);
                fullForm.AddExplosionForce(100, new Vector3(9, 0, 0), 5, 0, ForceMode.Force);
                lifted.AddExplosionForce(100, new Vector3(19, 0, 0), 5, 1, ForceMode.Force);
                Assert.AreEqual(Vector3.zero, shortForm.velocity, "a force acts only at the step");
                NativePhysics.Step(1);
                Assert.IsTrue(shortForm.velocity.x > 0, "pushed away from the explosion");
                PhysicsCheck.Near(fullForm.velocity, shortForm.velocity, "the same push");
                Assert.IsTrue(lifted.velocity.y != shortForm.velocity.y, "an upwards modifier lifts");
            }
        }

        [Test]
        public void SolverIterationsAreClampedForTheWorldAndForABody()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody body = scene.Body("body", Vector3.zero, 1);
                int kept = Physics.solverIterationCount;
                int[,] cases = { { 0, 1 }, { 250, 100 }, { 7, 7 } };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    Physics.solverIterationCount = cases[row, 0];
                    Assert.AreEqual(cases[row, 1], Physics.solverIterationCount, "Physics " + cases[row, 0]);
                    body.solverIterationCount = cases[row, 0];
                    Assert.AreEqual(cases[row, 1], body.solverIterationCount, "body " + cases[row, 0]);
                }
                Physics.solverIterationCount = kept;
            }
        }

        [Test]
        public void InterpolationKeepsEightBitsAndThePenaltyForceKeepsNothing()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody body = scene.Body("body", Vector3.zero, 1);
                body.interpolation = (RigidbodyInterpolation)258;
                Assert.AreEqual(RigidbodyInterpolation.Extrapolate, body.interpolation);
                body.interpolation = RigidbodyInterpolation.None;
                Physics.penetrationPenaltyForce = 5;
                Assert.AreEqual(0f, Physics.penetrationPenaltyForce);
            }
        }

        [Test]
        public void PropertiesReachTheBody()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody body = scene.Body("body", new Vector3(1, 2, 3), 4);
                Assert.AreEqual(4f, body.mass);
                Assert.IsFalse(body.useGravity);
                PhysicsCheck.Near(new Vector3(1, 2, 3), body.position, "position");
                body.velocity = new Vector3(0, 5, 0);
                PhysicsCheck.Near(new Vector3(0, 5, 0), body.velocity, "velocity");
                body.drag = 0.5f;
                Assert.AreEqual(0.5f, body.drag);
                body.freezeRotation = true;
                Assert.IsTrue(body.freezeRotation);
                body.detectCollisions = false;
                Assert.IsFalse(body.detectCollisions);
                // The flag as set: the decision for this player.
                body.useConeFriction = true;
                Assert.IsTrue(body.useConeFriction);
                body.useConeFriction = false;
                Assert.IsFalse(body.useConeFriction);
                body.SetMaxAngularVelocity(12);
                Assert.AreEqual(12f, body.maxAngularVelocity);
                body.WakeUp();
                Assert.IsFalse(body.IsSleeping());
            }
        }

        [Test]
        public void AConstantForceActsAtTheNextFixedStep()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody body = scene.Body("body", Vector3.zero, 1);
                // A quarter turn about y: the body's z axis points along the world's x axis.
                body.rotation = Quaternion.AngleAxis(90, Vector3.up);
                body.gameObject.AddComponent(typeof(ConstantForce));
                ConstantForce push = body.constantForce;
                NativeScene.ClearLoadState(push);
                push.force = new Vector3(0, 0, 10);
                Assert.AreEqual(0, NativeScene.FlagByte(push) & 2, "the vectors are stored without marking the force dirty");
                NativeScene.ClearLoadState(body);
                body.drag = 0;
                Assert.AreEqual(2, NativeScene.FlagByte(body) & 2, "a body's setter marks it dirty");
                push.relativeTorque = new Vector3(0, 1, 0);
                push.relativeForce = new Vector3(0, 0, 5);
                Assert.AreEqual(new Vector3(0, 0, 10), push.force);
                Assert.AreEqual(new Vector3(0, 1, 0), push.relativeTorque);
                Assert.AreEqual(new Vector3(0, 0, 5), push.relativeForce);
                Assert.AreEqual(Vector3.zero, body.velocity, "nothing before the step");
                NativePhysics.Step(1);
                Assert.IsTrue(body.velocity.z > 0, "pushed by the step");
                Assert.IsTrue(Math.Abs(body.velocity.x - body.velocity.z / 2) < 1e-4f,
                              "the relative force along the body's turned z axis: " + body.velocity);
                Assert.IsTrue(body.angularVelocity.y > 0, "turned by the step");
            }
        }

        // Each row: a call through its binding, then what the body shows after one step. The kinematic
        // body takes the rows one after another; a row that needs forces to act has a free body of its own.
        [Test]
        public void MovesAndMassFramesReachTheBody()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody kinematic = scene.Body("kinematic", Vector3.zero, 2);
                kinematic.isKinematic = true;
                Quaternion turn = Quaternion.AngleAxis(90, Vector3.up);
                Vector3 nearEdge = new Vector3(1, 0, 0);
                // Moments 1, 100, 100 about the principal axes, turned, then an impulse about the world's x axis:
                // a body whose heavy axis lies there speeds up by a hundredth.
                Quaternion quarterAboutZ = Quaternion.AngleAxis(90, Vector3.forward);
                Func<Action<Rigidbody>, Action<Rigidbody>> impulseAboutXAfter = turnAxes => body => {
                    body.inertiaTensor = new Vector3(1, 100, 100);
                    turnAxes(body);
                    body.AddTorque(new Vector3(1, 0, 0), ForceMode.Impulse);
                };
                Func<Rigidbody, bool> heavyAboutX = body => Math.Abs(body.angularVelocity.x - 0.01f) < 1e-3f;
                var cases = new[] {
                    new { name = "MovePosition", free = false,
                          call = (Action<Rigidbody>)(body => body.MovePosition(new Vector3(1, 2, 3))),
                          shown = (Func<Rigidbody, bool>)(body => Vector3.Distance(body.position, new Vector3(1, 2, 3)) < 1e-4f) },
                    new { name = "MoveRotation", free = false,
                          call = (Action<Rigidbody>)(body => body.MoveRotation(turn)),
                          shown = (Func<Rigidbody, bool>)(body => Quaternion.Angle(body.rotation, turn) < 0.1f) },
                    new { name = "centerOfMass", free = false,
                          call = (Action<Rigidbody>)(body => body.centerOfMass = new Vector3(0, 0.25f, 0)),
                          shown = (Func<Rigidbody, bool>)(body => body.centerOfMass == new Vector3(0, 0.25f, 0)) },
                    new { name = "inertiaTensor", free = false,
                          call = (Action<Rigidbody>)(body => body.inertiaTensor = new Vector3(1, 2, 3)),
                          shown = (Func<Rigidbody, bool>)(body => body.inertiaTensor == new Vector3(1, 2, 3)) },
                    // The mass of a 1 x 2 x 3 box at that density.
                    new { name = "SetDensity", free = true,
                          call = (Action<Rigidbody>)(body => {
                              ((BoxCollider)body.collider).size = new Vector3(1, 2, 3);
                              body.SetDensity(0.5f);
                          }),
                          shown = (Func<Rigidbody, bool>)(body => Math.Abs(body.mass - 3) < 1e-4f) },
                    // A quarter turn about y carries the body's z axis onto the world's x axis.
                    new { name = "AddRelativeTorque", free = true,
                          call = (Action<Rigidbody>)(body => {
                              body.rotation = turn;
                              body.AddRelativeTorque(new Vector3(0, 0, 1), ForceMode.VelocityChange);
                          }),
                          shown = (Func<Rigidbody, bool>)(body => body.angularVelocity.x > 0.9f &&
                                                                     Math.Abs(body.angularVelocity.z) < 1e-3f) },
                    // The principal axes turned with the mass frame, or with the body, put the large moment
                    // along the world's x axis, at once.
                    new { name = "inertiaTensorRotation", free = true,
                          call = impulseAboutXAfter(body => body.inertiaTensorRotation = quarterAboutZ),
                          shown = heavyAboutX },
                    new { name = "rotation", free = true,
                          call = impulseAboutXAfter(body => body.rotation = quarterAboutZ), shown = heavyAboutX },
                    // A point one unit out along x on a body turning about y moves along -z as well.
                    new { name = "GetPointVelocity", free = true,
                          call = (Action<Rigidbody>)(body => {
                              body.velocity = new Vector3(1, 0, 0);
                              body.angularVelocity = new Vector3(0, 2, 0);
                          }),
                          shown = (Func<Rigidbody, bool>)(body => Vector3.Distance(
                              body.GetPointVelocity(body.worldCenterOfMass + nearEdge),
                              body.velocity + Vector3.Cross(body.angularVelocity, nearEdge)) < 1e-3f) },
                    // The point is given in the body's frame: turned with the body before it moves.
                    new { name = "GetRelativePointVelocity", free = true,
                          call = (Action<Rigidbody>)(body => {
                              body.rotation = turn;
                              body.velocity = new Vector3(1, 0, 0);
                              body.angularVelocity = new Vector3(2, 0, 0);
                          }),
                          shown = (Func<Rigidbody, bool>)(body => Vector3.Distance(
                              body.GetRelativePointVelocity(nearEdge),
                              body.velocity + Vector3.Cross(body.angularVelocity, body.rotation * nearEdge)) < 1e-3f) },
                };
                for (int i = 0; i < cases.Length; ++i)
                {
                    var row = cases[i];
                    Rigidbody body = row.free ? scene.Body(row.name, new Vector3(10 * (i + 1), 0, 0), 2) : kinematic;
                    row.call(body);
                    NativePhysics.Step(1);
                    Assert.IsTrue(row.shown(body), row.name);
                }
                // The moves of one step both arrive, and the mass frame set last stays.
                PhysicsCheck.Near(new Vector3(1, 2, 3), kinematic.position, "position after the rotation");
                PhysicsCheck.Near(new Vector3(0, 0.25f, 0), kinematic.centerOfMass, "centre of mass after the tensor");
            }
        }

        [Test]
        public void MembersOfADestroyedBodyRaiseWithAnEmptyMessage()
        {
            Rigidbody body;
            using (SceneObjects scene = new SceneObjects())
                body = scene.Body("body", Vector3.zero, 1);
            Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => body.AddForce(1, 2, 3)).Message);
            Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => { float m = body.mass; }).Message);
        }
    }
}
