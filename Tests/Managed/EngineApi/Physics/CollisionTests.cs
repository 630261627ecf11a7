using System.Collections.Generic;
using TavikEngine;
using TavikTests;

// Keeps the collisions its game object enters.
public class CollisionRecorder : MonoBehaviour
{
    public readonly List<Collision> entered = new List<Collision>();
    // The own body's velocity when each collision arrived.
    public readonly List<Vector3> ownVelocities = new List<Vector3>();

    void OnCollisionEnter(Collision collision)
    {
        entered.Add(collision);
        ownVelocities.Add(rigidbody != null ? rigidbody.velocity : Vector3.zero);
    }
}

namespace PhysicsTests
{
    public class CollisionTests
    {
        // Steps until the recorder has a collision, at most a second of steps.
        static Collision FirstEntered(CollisionRecorder recorder)
        {
            for (int step = 0; step < 50 && recorder.entered.Count == 0; ++step)
                NativePhysics.Step(1);
            Assert.IsTrue(recorder.entered.Count > 0, recorder.name + " entered no collision");
            return recorder.entered[0];
        }

        static CollisionRecorder Recorder(GameObject gameObject)
        {
            return (CollisionRecorder)gameObject.AddComponent(typeof(CollisionRecorder));
        }

        [Test]
        public void TheManagedCollisionHasTheNativeLayout()
        {
            Assert.IsTrue(NativePhysics.CollisionLayoutMatches());
        }

        [Test]
        public void ABodyHittingAStaticColliderSeesNoBodyAndItsOwnVelocityNegated()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject ground = scene.Make("ground", Vector3.zero, "BoxCollider");
                Rigidbody body = scene.Body("body", new Vector3(0, 1.2f, 0), 1);
                body.velocity = new Vector3(0, -5, 0);
                CollisionRecorder bodyRecorder = Recorder(body.gameObject);
                CollisionRecorder groundRecorder = Recorder(ground);

                Collision hit = FirstEntered(bodyRecorder);
                Assert.IsNull(hit.rigidbody);
                Assert.AreSame(ground.collider, hit.collider);
                Assert.AreSame(ground, hit.gameObject);
                Assert.AreSame(ground.transform, hit.transform);
                Assert.AreSame(ground.collider, hit.other);
                PhysicsCheck.Near(-bodyRecorder.ownVelocities[0], hit.relativeVelocity, "the body's velocity negated");
                Assert.IsTrue(hit.relativeVelocity.y > 0, "upwards from the body's side");
                Assert.AreEqual(hit.relativeVelocity, hit.relativeVelocityAlias);
                Assert.AreEqual(Vector3.zero, hit.emptyForce);
                Assert.IsTrue(hit.contacts.Length > 0, "contacts");
                Assert.AreSame(hit.contacts, hit.contacts, "the array itself");

                Assert.AreEqual(1, groundRecorder.entered.Count, "the static side hears of it too");
                Collision seen = groundRecorder.entered[0];
                Assert.AreSame(body, seen.rigidbody);
                Assert.AreSame(body.collider, seen.collider);
                Assert.AreSame(body, seen.other);
                Assert.AreSame(body.gameObject, seen.gameObject);
                PhysicsCheck.Near(bodyRecorder.ownVelocities[0], seen.relativeVelocity, "the body's velocity");
            }
        }

        [Test]
        public void TwoBodiesSeeOppositeNormalsAndTheirOwnColliderFirst()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Rigidbody left = scene.Body("left", new Vector3(-1.2f, 0, 0), 1);
                Rigidbody right = scene.Body("right", new Vector3(1.2f, 0, 0), 1);
                left.velocity = new Vector3(5, 0, 0);
                right.velocity = new Vector3(-5, 0, 0);
                CollisionRecorder leftRecorder = Recorder(left.gameObject);
                CollisionRecorder rightRecorder = Recorder(right.gameObject);

                Collision leftHit = FirstEntered(leftRecorder);
                Assert.AreEqual(1, rightRecorder.entered.Count);
                Collision rightHit = rightRecorder.entered[0];
                Assert.AreSame(right, leftHit.rigidbody);
                Assert.AreSame(left, rightHit.rigidbody);
                PhysicsCheck.Near(-leftHit.relativeVelocity, rightHit.relativeVelocity, "opposite relative velocities");
                Assert.AreEqual(leftHit.contacts.Length, rightHit.contacts.Length);
                int index = 0;
                foreach (ContactPoint contact in leftHit)
                {
                    ContactPoint other = rightHit.contacts[index++];
                    Assert.AreSame(left.collider, contact.thisCollider);
                    Assert.AreSame(right.collider, contact.otherCollider);
                    Assert.AreSame(right.collider, other.thisCollider);
                    Assert.AreSame(left.collider, other.otherCollider);
                    Assert.AreEqual(contact.point, other.point);
                    Assert.AreEqual(-contact.normal, other.normal);
                    Assert.IsTrue(contact.normal != Vector3.zero, "a normal");
                }
                Assert.IsTrue(index > 0, "contacts");
            }
        }

        [Test]
        public void ABodyOnAParentNamesTheBodysGameObject()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject ground = scene.Make("ground", Vector3.zero, "BoxCollider");
                GameObject parent = scene.Make("parent", new Vector3(0, 1.2f, 0), "Rigidbody");
                GameObject child = scene.Make("child", new Vector3(0, 1.2f, 0));
                child.transform.parent = parent.transform;
                child.AddComponent("BoxCollider");
                parent.rigidbody.useGravity = false;
                parent.rigidbody.velocity = new Vector3(0, -5, 0);
                CollisionRecorder groundRecorder = Recorder(ground);

                Collision seen = FirstEntered(groundRecorder);
                Assert.AreSame(parent.rigidbody, seen.rigidbody);
                Assert.AreSame(child.collider, seen.collider);
                Assert.AreSame(parent, seen.gameObject);
                Assert.AreSame(parent.transform, seen.transform);
            }
        }

        [Test]
        public void ACollisionMadeByAScriptHasNothing()
        {
            Collision empty = new Collision();
            Assert.IsNull(empty.rigidbody);
            Assert.IsNull(empty.collider);
            Assert.IsNull(empty.contacts);
            Assert.AreEqual(Vector3.zero, empty.emptyForce);
            Assert.Throws<System.NullReferenceException>(() => { GameObject g = empty.gameObject; });
        }
    }

    public class RaycastHitTests
    {
        [Test]
        public void BarycentricCoordinatesRoundTrip()
        {
            RaycastHit hit = new RaycastHit();
            float[,] cases = { { 0.25f, 0.5f }, { 0, 0 }, { 1, 0 }, { 0.1f, 0.7f } };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                Vector3 coordinate = new Vector3(1 - cases[row, 0] - cases[row, 1], cases[row, 0], cases[row, 1]);
                hit.barycentricCoordinate = coordinate;
                PhysicsCheck.Near(coordinate, hit.barycentricCoordinate, "row " + row);
            }
        }

        [Test]
        public void ADefaultHitHasNoColliderBodyTransformOrTextureCoordinate()
        {
            RaycastHit hit = new RaycastHit();
            Assert.IsNull(hit.collider);
            Assert.IsNull(hit.rigidbody);
            Assert.IsNull(hit.transform);
            Assert.AreEqual(new Vector2(0, 0), hit.textureCoord);
            Assert.AreEqual(new Vector2(0, 0), hit.textureCoord2);
            Assert.AreEqual(new Vector2(0, 0), hit.secondaryTextureCoord);
            hit.point = new Vector3(1, 2, 3);
            hit.normal = new Vector3(0, 1, 0);
            hit.distance = 4;
            Assert.AreEqual(new Vector3(1, 2, 3), hit.point);
            Assert.AreEqual(new Vector3(0, 1, 0), hit.normal);
            Assert.AreEqual(4f, hit.distance);
            Assert.AreEqual(0, hit.triangleIndex);
        }
    }
}
