using TavikEngine;
using TavikTests;

namespace PhysicsTests
{
    public class QueryTests
    {
        const int IgnoreRaycastLayer = 2;

        // A unit box at z = 5 on the layer, seen from the origin along +z.
        static GameObject Target(SceneObjects scene, int layer)
        {
            GameObject target = scene.Make("target", new Vector3(0, 0, 5), "BoxCollider");
            target.layer = layer;
            return target;
        }

        [Test]
        public void AZeroDirectionFindsNothingAndClearsOnlyTheCollider()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Target(scene, 0);
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), out hit));
                Assert.IsNotNull(hit.collider);
                Vector3 point = hit.point;
                Assert.IsFalse(Physics.Raycast(Vector3.zero, Vector3.zero, out hit));
                Assert.IsNull(hit.collider);
                Assert.AreEqual(point, hit.point, "the rest stays");
                Assert.AreEqual(4.5f, hit.distance);
                Assert.IsFalse(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 0.000001f)));
                Assert.AreEqual(0, Physics.RaycastAll(Vector3.zero, Vector3.zero).Length);
                Assert.IsFalse(Physics.RaycastSegment(new Vector3(0, 0, 4), new Vector3(0, 0, 4)), "a segment to its start");
            }
        }

        [Test]
        public void AMissAfterAHitClearsOnlyTheCollider()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Target(scene, 0);
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), out hit));
                Assert.IsFalse(Physics.Raycast(Vector3.zero, new Vector3(0, 0, -1), out hit));
                Assert.IsNull(hit.collider);
                Assert.AreEqual(new Vector3(0, 0, 4.5f), hit.point);
            }
        }

        [Test]
        public void ALongDirectionGivesTheHitsOfTheUnitDirection()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject target = Target(scene, 0);
                RaycastHit unit, longer;
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), out unit));
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 5), out longer));
                Assert.AreSame(target.collider, longer.collider);
                Assert.AreEqual(unit.distance, longer.distance);
                Assert.AreEqual(unit.point, longer.point);
                Assert.AreEqual(unit.normal, longer.normal);
                RaycastHit[] all = Physics.RaycastAll(Vector3.zero, new Vector3(0, 0, 5));
                Assert.AreEqual(1, all.Length);
                Assert.AreSame(target.collider, all[0].collider);
                Assert.AreEqual(4.5f, all[0].distance);
                Assert.IsFalse(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 5), 4f), "the distance is in world units");
                Assert.IsTrue(Physics.RaycastSegment(Vector3.zero, new Vector3(0, 0, 5)));
                Assert.IsFalse(Physics.RaycastSegment(Vector3.zero, new Vector3(0, 0, 4)));
            }
        }

        [Test]
        public void TheIgnoreRaycastLayerIsMissedWithoutAMask()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Target(scene, IgnoreRaycastLayer);
                Vector3 origin = Vector3.zero;
                Vector3 direction = new Vector3(0, 0, 1);
                Ray ray = new Ray(origin, direction);
                RaycastHit hit;
                bool[] withoutMask = {
                    Physics.Raycast(origin, direction), Physics.Raycast(origin, direction, 10f),
                    Physics.Raycast(origin, direction, out hit), Physics.Raycast(origin, direction, out hit, 10f),
                    Physics.Raycast(ray), Physics.Raycast(ray, 10f), Physics.Raycast(ray, out hit),
                    Physics.Raycast(ray, out hit, 10f), Physics.RaycastAll(ray).Length > 0,
                    Physics.RaycastAll(ray, 10f).Length > 0, Physics.RaycastAll(origin, direction).Length > 0,
                    Physics.RaycastAll(origin, direction, 10f).Length > 0,
                    Physics.RaycastSegment(origin, new Vector3(0, 0, 10)),
                    Physics.RaycastSegment(origin, new Vector3(0, 0, 10), out hit),
                    Physics.CheckSphere(new Vector3(0, 0, 5), 1), Physics.CheckCapsule(new Vector3(0, 0, 5), new Vector3(0, 1, 5), 1),
                };
                for (int i = 0; i < withoutMask.Length; ++i)
                    Assert.IsFalse(withoutMask[i], "overload " + i + " without a mask");
                foreach (int mask in new int[] { -1, 1 << IgnoreRaycastLayer })
                {
                    Assert.IsTrue(Physics.Raycast(origin, direction, 10f, mask), "mask " + mask);
                    Assert.IsTrue(Physics.Raycast(ray, out hit, 10f, mask), "mask " + mask);
                    Assert.AreEqual(1, Physics.RaycastAll(ray, 10f, mask).Length, "mask " + mask);
                    Assert.IsTrue(Physics.RaycastSegment(origin, new Vector3(0, 0, 10), mask), "mask " + mask);
                    Assert.IsTrue(Physics.CheckSphere(new Vector3(0, 0, 5), 1, mask), "mask " + mask);
                }
                Assert.AreEqual(1, Physics.OverlapSphere(new Vector3(0, 0, 5), 1).Length, "every layer without a mask");
                Assert.AreEqual(0, Physics.OverlapSphere(new Vector3(0, 0, 5), 1, -5).Length);
            }
        }

        [Test]
        public void EmptyResultsAreEmptyArrays()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                RaycastHit[] hits = Physics.RaycastAll(new Vector3(0, 100, 0), new Vector3(0, 1, 0));
                Collider[] colliders = Physics.OverlapSphere(new Vector3(0, 100, 0), 1);
                Assert.IsNotNull(hits);
                Assert.IsNotNull(colliders);
                Assert.AreEqual(0, hits.Length);
                Assert.AreEqual(0, colliders.Length);
            }
        }

        [Test]
        public void OverlapSphereReturnsTheColliders()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject target = Target(scene, 0);
                Collider[] found = Physics.OverlapSphere(new Vector3(0, 0, 4), 1);
                Assert.AreEqual(1, found.Length);
                Assert.AreSame(target.collider, found[0]);
            }
        }

        [Test]
        public void AHitNamesTheBodyOrTheColliderAndItsTransform()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject wall = Target(scene, 0);
                Rigidbody body = scene.Body("body", new Vector3(0, 0, -5), 1);
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), out hit));
                Assert.IsNull(hit.rigidbody);
                Assert.AreSame(wall.transform, hit.transform);
                Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, -1), out hit));
                Assert.AreSame(body, hit.rigidbody);
                Assert.AreSame(body.transform, hit.transform);
                Assert.AreEqual(new Vector2(0, 0), hit.textureCoord, "a box has no texture coordinates");
                Assert.AreEqual(new Vector2(0, 0), hit.textureCoord2);
                TavikEngine.Object.DestroyImmediate(body.gameObject);
                Assert.AreEqual(new Vector2(0, 0), hit.textureCoord, "a destroyed collider");
                Assert.IsNull(hit.rigidbody, "a destroyed collider counts as null");
            }
        }

        [Test]
        public void AMeshHitInterpolatesItsTextureCoordinates()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Mesh mesh = new Mesh();
                mesh.vertices = new Vector3[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(-1, 1, 0) };
                mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) };
                mesh.triangles = new int[] { 0, 2, 1 };
                GameObject surface = scene.Make("surface", new Vector3(0, 0, 5), "MeshFilter");
                ((MeshFilter)surface.GetComponent(typeof(MeshFilter))).sharedMesh = mesh;
                surface.AddComponent("MeshCollider");
                RaycastHit hit;
                Assert.IsTrue(Physics.Raycast(new Vector3(-0.5f, -0.5f, 0), new Vector3(0, 0, 1), out hit, 10f, -1),
                              "the surface is hit");
                Assert.AreEqual(0, hit.triangleIndex);
                PhysicsCheck.Near(new Vector3(0.25f, 0.25f, 0), (Vector3)hit.textureCoord, "set 0");
                Assert.AreEqual(hit.textureCoord, hit.textureCoord2, "set 1 falls back to set 0");
                Assert.AreEqual(hit.textureCoord, hit.secondaryTextureCoord);
                TavikEngine.Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void IgnoreCollisionWithNullRaisesAnEmptyNullReference()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                Collider box = Target(scene, 0).collider;
                Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => Physics.IgnoreCollision(null, box)).Message);
                Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => Physics.IgnoreCollision(box, null, false)).Message);
            }
        }

        [Test]
        public void IgnoredPairsPassThroughEachOtherUntilRestored()
        {
            // ignore flag given (null: the default), collision expected
            object[,] cases = { { null, false }, { false, true } };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                using (SceneObjects scene = new SceneObjects())
                {
                    Rigidbody left = scene.Body("left", new Vector3(-1.2f, 0, 0), 1);
                    Rigidbody right = scene.Body("right", new Vector3(1.2f, 0, 0), 1);
                    Physics.IgnoreCollision(left.collider, right.collider);
                    if (cases[row, 0] != null)
                        Physics.IgnoreCollision(left.collider, right.collider, (bool)cases[row, 0]);
                    left.velocity = new Vector3(5, 0, 0);
                    right.velocity = new Vector3(-5, 0, 0);
                    NativePhysics.Step(25);
                    Assert.AreEqual((bool)cases[row, 1], left.position.x < right.position.x, "row " + row);
                }
            }
        }
    }
}
