using System;
using TavikEngine;
using TavikTests;

namespace PhysicsTests
{
    public class ColliderTests
    {
        [Test]
        public void ABoxsExtentsAreHalfItsSize()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                BoxCollider box = (BoxCollider)scene.Make("box", Vector3.zero, "BoxCollider").collider;
                box.size = new Vector3(2, 4, 6);
                Assert.AreEqual(new Vector3(1, 2, 3), box.extents);
                box.extents = new Vector3(1, 1, 1);
                Assert.AreEqual(new Vector3(2, 2, 2), box.size);
                box.center = new Vector3(0, 1, 0);
                box.isTrigger = true;
                Assert.AreEqual(new Vector3(0, 1, 0), box.center);
                Assert.IsTrue(box.isTrigger);
            }
        }

        [Test]
        public void ShapesReadBackWhatWasSet()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                SphereCollider sphere = (SphereCollider)scene.Make("sphere", Vector3.zero, "SphereCollider").collider;
                sphere.radius = 2;
                sphere.center = new Vector3(1, 0, 0);
                Assert.AreEqual(2f, sphere.radius);
                Assert.AreEqual(new Vector3(1, 0, 0), sphere.center);

                CapsuleCollider capsule = (CapsuleCollider)scene.Make("capsule", Vector3.zero, "CapsuleCollider").collider;
                capsule.radius = 0.25f;
                capsule.height = 3;
                capsule.direction = 2;
                capsule.center = new Vector3(0, 0, 1);
                Assert.AreEqual(0.25f, capsule.radius);
                Assert.AreEqual(3f, capsule.height);
                Assert.AreEqual(2, capsule.direction);
                Assert.AreEqual(new Vector3(0, 0, 1), capsule.center);

                MeshCollider mesh = (MeshCollider)scene.Make("mesh", Vector3.zero, "MeshCollider").collider;
                mesh.smoothSphereCollisions = true;
                Assert.IsTrue(mesh.smoothSphereCollisions);
                Assert.IsNull(mesh.mesh);
                mesh.sharedMesh = null;
                Assert.IsNull(mesh.sharedMesh);
            }
        }

        [Test]
        public void ReadingTheMaterialGivesTheColliderItsOwnCopy()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Collider plain = scene.Make("plain", Vector3.zero, "BoxCollider").collider;
                PhysicMaterial own = plain.material;
                Assert.AreEqual("Default (Instance)", own.name);
                Assert.AreSame(own, plain.material, "a second read is the same copy");
                Assert.AreSame(own, plain.sharedMaterial);

                PhysicMaterial ice = new PhysicMaterial("ice");
                ice.dynamicFriction = 0.05f;
                Collider first = scene.Make("first", new Vector3(5, 0, 0), "BoxCollider").collider;
                Collider second = scene.Make("second", new Vector3(10, 0, 0), "BoxCollider").collider;
                first.sharedMaterial = ice;
                second.sharedMaterial = ice;
                PhysicMaterial firstCopy = first.material;
                PhysicMaterial secondCopy = second.material;
                Assert.IsFalse(object.ReferenceEquals(firstCopy, secondCopy), "each collider gets its own copy");
                Assert.IsFalse(object.ReferenceEquals(ice, firstCopy));
                Assert.AreEqual("ice (Instance)", firstCopy.name);
                Assert.AreEqual("ice (Instance)", secondCopy.name);
                Assert.AreEqual(0.05f, firstCopy.dynamicFriction);
                firstCopy.dynamicFriction = 0.9f;
                Assert.AreEqual(0.05f, ice.dynamicFriction, "the shared material stays unchanged");
                Assert.AreEqual("ice", ice.name);
                Assert.AreSame(firstCopy, first.sharedMaterial);

                first.sharedMaterial = null;
                Assert.IsNull(first.sharedMaterial);
                second.material = null;
                Assert.IsNull(second.sharedMaterial);
                TavikEngine.Object.DestroyImmediate(ice);
            }
        }

        [Test]
        public void ACollidersRayMeetsOnlyThatCollider()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Collider near = scene.Make("near", new Vector3(0, 0, 5), "BoxCollider").collider;
                Collider far = scene.Make("far", new Vector3(0, 0, 10), "BoxCollider").collider;
                RaycastHit hit;
                Assert.IsTrue(far.Raycast(new Ray(Vector3.zero, new Vector3(0, 0, 1)), out hit, 100));
                Assert.AreSame(far, hit.collider, "the ray passes the nearer box");
                Assert.AreEqual(9.5f, hit.distance);
                Assert.IsFalse(near.Raycast(new Ray(new Vector3(3, 0, 0), new Vector3(0, 0, 1)), out hit, 100));
                Assert.IsNull(hit.collider);
                Assert.IsFalse(far.Raycast(new Ray(Vector3.zero, new Vector3(0, 0, 1)), out hit, 5), "out of reach");
            }
        }

        [Test]
        public void BoundsFollowTheShapeAndShrinkToThePositionWhenInactive()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject owner = scene.Make("box", new Vector3(1, 2, 3), "BoxCollider");
                BoxCollider box = (BoxCollider)owner.collider;
                box.size = new Vector3(2, 4, 6);
                PhysicsCheck.Near(new Vector3(1, 2, 3), box.bounds.center, "center");
                PhysicsCheck.Near(new Vector3(1, 2, 3), box.bounds.extents, "extents");
                PhysicsCheck.Near(new Vector3(2, 2, 3), box.ClosestPointOnBounds(new Vector3(5, 2, 3)), "closest point");
                owner.active = false;
                Assert.AreEqual(new Vector3(1, 2, 3), box.bounds.center);
                Assert.AreEqual(Vector3.zero, box.bounds.extents);
            }
        }

        [Test]
        public void ADestroyedColliderRaisesBeforeAnyChange()
        {
            GameObject owner = new GameObject("doomed");
            BoxCollider box = (BoxCollider)owner.AddComponent("BoxCollider");
            TavikEngine.Object.DestroyImmediate(box);
            Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => { box.size = Vector3.one; }).Message);
            Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => { PhysicMaterial m = box.material; }).Message);
            RaycastHit hit;
            Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => { box.Raycast(new Ray(Vector3.zero, Vector3.forward), out hit, 1); }).Message);
            TavikEngine.Object.DestroyImmediate(owner);
        }

        [Test]
        public void AWheelOnTheGroundReportsTheGroundAndItsForce()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject ground = scene.Make("ground", new Vector3(0, -0.5f, 0), "BoxCollider");
                ground.transform.localScale = new Vector3(100, 1, 100);
                GameObject car = scene.Make("car", new Vector3(0, 0.4f, 0), "Rigidbody", "WheelCollider");
                WheelCollider wheel = (WheelCollider)car.collider;
                wheel.center = Vector3.zero;
                wheel.radius = 0.5f;
                wheel.suspensionDistance = 0.3f;
                JointSpring spring = new JointSpring();
                spring.spring = 1000;
                spring.damper = 10;
                wheel.suspensionSpring = spring;
                NativePhysics.Step(1);

                WheelHit hit;
                Assert.IsTrue(wheel.isGrounded);
                Assert.IsTrue(wheel.GetGroundHit(out hit));
                Assert.AreSame(ground.collider, hit.collider);
                Assert.IsTrue(hit.force > 0, "the compressed spring pushes: " + hit.force);
                Assert.IsTrue(hit.normal.y > 0.99f, "the ground faces up");
                Assert.IsTrue(System.Math.Abs(hit.point.y) < 0.01f, "touches the ground's top: " + hit.point.y);
            }
        }

        [Test]
        public void AWheelInTheAirLeavesTheHitRecord()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject car = scene.Make("car", new Vector3(0, 100, 0), "Rigidbody", "WheelCollider");
                WheelCollider wheel = (WheelCollider)car.collider;
                wheel.radius = 0.5f;
                WheelFrictionCurve curve = wheel.forwardFriction;
                curve.stiffness = 5;
                wheel.forwardFriction = curve;
                Assert.AreEqual(5f, wheel.forwardFriction.stiffness);
                Assert.AreEqual(curve.extremumSlip, wheel.forwardFriction.extremumSlip);
                JointSpring spring = new JointSpring();
                spring.spring = 100;
                wheel.suspensionSpring = spring;
                Assert.AreEqual(100f, wheel.suspensionSpring.spring);

                WheelHit hit = new WheelHit();
                hit.force = 7;
                hit.forwardSlip = 2;
                Assert.AreEqual(7f, hit.force, "setting forwardSlip keeps force");
                Assert.AreEqual(2f, hit.forwardSlip);
                Assert.AreEqual(0f, hit.sidewaysSlip);
                Assert.IsFalse(wheel.isGrounded);
                Assert.IsFalse(wheel.GetGroundHit(out hit));
                Assert.AreEqual(7f, hit.force, "the record stays as it was");
                Assert.AreEqual(2f, hit.forwardSlip);
            }
        }

        // Which body a collider moves with: its own object's, a parent's, or none for a static one.
        [Test]
        public void AColliderTellsTheBodyItIsAttachedTo()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody body = scene.Body("body", Vector3.zero, 1);
                GameObject child = scene.Make("child", new Vector3(0, 1, 0));
                child.transform.parent = body.transform;
                child.AddComponent("SphereCollider");
                Collider alone = scene.Make("alone", new Vector3(10, 0, 0), "BoxCollider").collider;
                MeshCollider mesh = (MeshCollider)scene.Make("mesh", new Vector3(20, 0, 0), "MeshCollider").collider;
                var rows = new[] {
                    new { name = "own body", collider = body.collider, attached = body },
                    new { name = "parent's body", collider = child.collider, attached = body },
                    new { name = "static box", collider = alone, attached = (Rigidbody)null },
                    new { name = "static mesh", collider = (Collider)mesh, attached = (Rigidbody)null },
                };
                foreach (var row in rows)
                    Assert.AreSame(row.attached, row.collider.attachedRigidbody, row.name);
                foreach (bool convex in new[] { true, false, true })
                {
                    mesh.convex = convex;
                    Assert.AreEqual(convex, mesh.convex, "convex " + convex);
                }
            }
        }

        // A car of one wheel on the ground. Each row: a wheel setting through its binding, and what the
        // car does with it against a car without it, at a step of 0.02 s and at a shorter one.
        [Test]
        public void WheelSettingsDriveTheCar()
        {
            float savedStep = Time.fixedDeltaTime;
            WheelFrictionCurve slippery = new WheelFrictionCurve();
            slippery.stiffness = 0;
            var rows = new[] {
                new { name = "motorTorque", start = (Action<WheelCollider, Rigidbody>)((w, b) => {}),
                      change = (Action<WheelCollider>)(w => w.motorTorque = 20),
                      measure = (Func<WheelCollider, Rigidbody, float>)((w, b) => w.rpm) },
                new { name = "brakeTorque", start = (Action<WheelCollider, Rigidbody>)((w, b) => b.velocity = new Vector3(0, 0, 2)),
                      change = (Action<WheelCollider>)(w => w.brakeTorque = 500),
                      measure = (Func<WheelCollider, Rigidbody, float>)((w, b) => -b.velocity.magnitude) },
                new { name = "steerAngle", start = (Action<WheelCollider, Rigidbody>)((w, b) => w.motorTorque = 20),
                      change = (Action<WheelCollider>)(w => w.steerAngle = 30),
                      measure = (Func<WheelCollider, Rigidbody, float>)((w, b) => Math.Abs(b.velocity.x)) },
                new { name = "sidewaysFriction", start = (Action<WheelCollider, Rigidbody>)((w, b) => b.velocity = new Vector3(2, 0, 0)),
                      change = (Action<WheelCollider>)(w => w.sidewaysFriction = slippery),
                      measure = (Func<WheelCollider, Rigidbody, float>)((w, b) => Math.Abs(b.velocity.x)) },
            };
            try
            {
                foreach (float step in new[] { 0.02f, 0.0125f })
                    foreach (var row in rows)
                    {
                        float[] outcome = new float[2];
                        for (int changed = 0; changed < 2; ++changed)
                            using (SceneObjects scene = new SceneObjects())
                            {
                                Time.fixedDeltaTime = step;
                                GameObject ground = scene.Make("ground", new Vector3(0, -0.5f, 0), "BoxCollider");
                                ground.transform.localScale = new Vector3(100, 1, 100);
                                GameObject car = scene.Make("car", new Vector3(0, 0.4f, 0), "Rigidbody", "WheelCollider");
                                Rigidbody body = car.rigidbody;
                                body.freezeRotation = true;
                                WheelCollider wheel = (WheelCollider)car.collider;
                                wheel.center = Vector3.zero;
                                wheel.radius = 0.5f;
                                wheel.suspensionDistance = 0.3f;
                                JointSpring spring = new JointSpring();
                                spring.spring = 1000;
                                spring.damper = 10;
                                wheel.suspensionSpring = spring;
                                NativePhysics.Step(1);
                                row.start(wheel, body);
                                if (changed == 1)
                                    row.change(wheel);
                                NativePhysics.Step((int)Math.Ceiling(0.5 / step));
                                outcome[changed] = row.measure(wheel, body);
                            }
                        Assert.IsTrue(outcome[1] > outcome[0] + 0.01f,
                                      row.name + " at " + step + " s: " + outcome[1] + " against " + outcome[0]);
                    }
            }
            finally
            {
                Time.fixedDeltaTime = savedStep;
            }
        }
    }
}
