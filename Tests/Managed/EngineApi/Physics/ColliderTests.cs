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
    }
}
