using System;
using TavikEngine;
using TavikTests;

namespace MeshTests
{
    public class MeshTests
    {
        static readonly Vector3[] Triangle = { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };

        static Mesh TriangleMesh()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = Triangle;
            mesh.triangles = new int[] { 0, 1, 2 };
            return mesh;
        }

        static void SameInts(int[] expected, int[] actual, string what)
        {
            Assert.AreEqual(string.Join(",", Array.ConvertAll(expected, e => e.ToString())),
                            string.Join(",", Array.ConvertAll(actual, a => a.ToString())), what);
        }

        static void Near(float expected, float actual, string what)
        {
            if (!(Math.Abs(expected - actual) <= 1e-5f))
                throw new AssertionException(string.Format("{0}: expected {1} but was {2}", what, expected, actual));
        }

        [Test]
        public void ANewMeshAndAClearedOneHaveNoVerticesAndOneEmptySubmesh()
        {
            Mesh mesh = new Mesh();
            Assert.AreEqual(0, mesh.vertexCount);
            Assert.AreEqual(0, mesh.vertices.Length);
            Assert.AreEqual(1, mesh.subMeshCount);
            mesh = TriangleMesh();
            mesh.uv = new Vector2[3];
            mesh.Clear();
            Assert.AreEqual(0, mesh.vertexCount, "after Clear");
            Assert.AreEqual(0, mesh.triangles.Length, "after Clear");
            Assert.AreEqual(0, mesh.uv.Length, "after Clear");
            Assert.AreEqual(1, mesh.subMeshCount, "after Clear");
        }

        [Test]
        public void EveryChannelReadsBackWhatWasSet()
        {
            Mesh mesh = TriangleMesh();
            mesh.normals = new Vector3[] { Vector3.forward, Vector3.up, Vector3.right };
            mesh.tangents = new Vector4[] { new Vector4(1, 0, 0, -1), new Vector4(0, 1, 0, 1), new Vector4(0, 0, 1, 1) };
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) };
            mesh.uv2 = new Vector2[] { new Vector2(0.5f, 0.25f), new Vector2(2, 3), new Vector2(-1, 4) };
            mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity, Matrix4x4.zero };

            Assert.AreEqual(Triangle[1], mesh.vertices[1]);
            Assert.AreEqual(Vector3.up, mesh.normals[1]);
            Assert.AreEqual(new Vector4(1, 0, 0, -1), mesh.tangents[0], "the handedness is the fourth float");
            Assert.AreEqual(new Vector2(0, 1), mesh.uv[2]);
            Assert.AreEqual(new Vector2(2, 3), mesh.uv2[1]);
            Assert.AreEqual(2, mesh.bindposes.Length, "one bind pose a bone, not a vertex");
            Assert.AreEqual(Matrix4x4.identity, mesh.bindposes[0]);
            Assert.AreEqual(3, mesh.vertexCount);
        }

        [Test]
        public void SecondUVAndUV2AreOneChannel()
        {
            Mesh mesh = TriangleMesh();
            mesh.secondUV = new Vector2[] { new Vector2(1, 2), new Vector2(3, 4), new Vector2(5, 6) };
            Assert.AreEqual(new Vector2(3, 4), mesh.uv2[1]);
            mesh.uv2 = new Vector2[] { new Vector2(7, 8), new Vector2(9, 10), new Vector2(11, 12) };
            Assert.AreEqual(new Vector2(11, 12), mesh.secondUV[2]);
            Assert.AreEqual(0, mesh.uv.Length, "the first set stays empty");
        }

        [Test]
        public void ColoursAreStoredWithEightBitsAChannel()
        {
            Mesh mesh = TriangleMesh();
            mesh.colors = new Color[] { new Color(1, 0, 0, 1), new Color(0.2f, 0.5f, 2, -1), new Color(0, 0, 0, 0) };
            Color[] colors = mesh.colors;
            Assert.AreEqual(3, colors.Length);
            Assert.AreEqual(new Color(1, 0, 0, 1), colors[0]);
            Near(51 / 255f, colors[1].r, "0.2 is 51 of 255");
            Near(128 / 255f, colors[1].g, "0.5 rounds to 128 of 255");
            Near(1, colors[1].b, "above 1 clamps");
            Near(0, colors[1].a, "below 0 clamps");
        }

        [Test]
        public void AChannelThatWasNeverSetReadsAsAnEmptyArray()
        {
            Mesh mesh = TriangleMesh();
            Func<Mesh, Array>[] channels = {
                m => m.normals, m => m.tangents, m => m.uv, m => m.uv2, m => m.colors, m => m.boneWeights, m => m.bindposes,
            };
            for (int i = 0; i < channels.Length; ++i)
            {
                Array channel = channels[i](mesh);
                Assert.IsNotNull(channel, "channel " + i);
                Assert.AreEqual(0, channel.Length, "channel " + i);
            }
        }

        [Test]
        public void SettingNormalsToNullClearsNormalsAndTangents()
        {
            Mesh mesh = TriangleMesh();
            mesh.tangents = new Vector4[] { new Vector4(1, 0, 0, 1), new Vector4(1, 0, 0, 1), new Vector4(1, 0, 0, 1) };
            mesh.normals = null;
            Assert.AreEqual(0, mesh.normals.Length);
            Assert.AreEqual(0, mesh.tangents.Length, "they share one record");
        }

        [Test]
        public void NullClearsTheOtherChannels()
        {
            Mesh mesh = TriangleMesh();
            mesh.uv = new Vector2[3];
            mesh.uv2 = new Vector2[3];
            mesh.colors = new Color[3];
            mesh.boneWeights = new BoneWeight[3];
            mesh.bindposes = new Matrix4x4[1];
            mesh.uv = null;
            mesh.uv2 = null;
            mesh.colors = null;
            mesh.boneWeights = null;
            mesh.bindposes = null;
            Assert.AreEqual(0, mesh.uv.Length + mesh.uv2.Length + mesh.colors.Length + mesh.boneWeights.Length +
                               mesh.bindposes.Length);
            Assert.AreEqual(3, mesh.vertexCount);
        }

        [Test]
        public void NullVerticesAndNullTangentsRaiseBeforeTheMeshIsRead()
        {
            Mesh mesh = TriangleMesh();
            Assert.Throws<NullReferenceException>(() => mesh.vertices = null, "vertices");
            Assert.Throws<NullReferenceException>(() => mesh.tangents = null, "tangents");
            Assert.AreEqual(3, mesh.vertexCount);
            Mesh destroyed = new Mesh();
            TavikEngine.Object.DestroyImmediate(destroyed);
            NullReferenceException raised = Assert.Throws<NullReferenceException>(() => destroyed.vertices = null);
            Assert.AreEqual("", raised.Message, "the empty message");
        }

        [Test]
        public void ArraysOfTheWrongLengthAreRefusedWithTheMeshesMessage()
        {
            var cases = new[] {
                new { Set = (Action<Mesh>)(m => m.normals = new Vector3[2]), Message = "Mesh.normals is out of bounds." },
                new { Set = (Action<Mesh>)(m => m.tangents = new Vector4[4]), Message = "Mesh.tangents is out of bounds." },
                new { Set = (Action<Mesh>)(m => m.uv = new Vector2[1]), Message = "Mesh.uv is out of bounds." },
                new { Set = (Action<Mesh>)(m => m.uv2 = new Vector2[2]), Message = "Mesh.uv1 is out of bounds." },
                new { Set = (Action<Mesh>)(m => m.colors = new Color[5]), Message = "Mesh.colors is out of bounds." },
                new { Set = (Action<Mesh>)(m => m.boneWeights = new BoneWeight[2]),
                      Message = "Mesh.boneWeights is out of bounds." },
                new { Set = (Action<Mesh>)(m => m.triangles = new int[] { 0, 1 }),
                      Message = "The number of supplied triangle indices must be a multiple of 3." },
                new { Set = (Action<Mesh>)(m => m.triangles = new int[] { 0, 1, 3 }),
                      Message = "Some indices are referencing out of bounds vertices." },
                new { Set = (Action<Mesh>)(m => m.SetTriangles(new int[] { 0, 1, 2 }, 1)),
                      Message = "Failed setting triangles. Submesh index is out of bounds." },
                new { Set = (Action<Mesh>)(m => m.vertices = new Vector3[2]), Message = "Mesh.vertices is too small." },
                new { Set = (Action<Mesh>)(m => m.vertices = new Vector3[65536]), Message = "Mesh.vertices is too large." },
            };
            foreach (var refused in cases)
            {
                Mesh mesh = TriangleMesh();
                NativeLog.TakeReports();
                refused.Set(mesh);
                string reports = NativeLog.TakeReports();
                Assert.IsTrue(reports.Contains(refused.Message), refused.Message + " in: " + reports);
                Assert.AreEqual(3, mesh.vertexCount, refused.Message);
                SameInts(new int[] { 0, 1, 2 }, mesh.triangles, refused.Message);
                Assert.AreEqual(0, mesh.normals.Length + mesh.uv.Length + mesh.uv2.Length + mesh.colors.Length +
                                   mesh.boneWeights.Length, refused.Message);
            }
        }

        [Test]
        public void SixtyFiveThousandVerticesAreAccepted()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[65000];
            Assert.AreEqual(65000, mesh.vertexCount);
        }

        [Test]
        public void ANewVertexCountResizesThePresentChannelsOnly()
        {
            Mesh mesh = TriangleMesh();
            mesh.uv = new Vector2[] { new Vector2(1, 1), new Vector2(2, 2), new Vector2(3, 3) };
            mesh.vertices = new Vector3[5];
            Assert.AreEqual(5, mesh.uv.Length);
            Assert.AreEqual(new Vector2(2, 2), mesh.uv[1]);
            Assert.AreEqual(0, mesh.colors.Length, "an absent channel stays absent");
        }

        [Test]
        public void TheTrianglesPropertyMakesOneSubmeshAndSetTrianglesKeepsTheCount()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[6];
            mesh.subMeshCount = 3;
            mesh.SetTriangles(new int[] { 0, 1, 2 }, 0);
            mesh.SetTriangles(new int[] { 3, 4, 5 }, 1);
            Assert.AreEqual(3, mesh.subMeshCount, "SetTriangles keeps the count");
            SameInts(new int[] { 3, 4, 5 }, mesh.GetTriangles(1), "submesh 1");
            SameInts(new int[] { 0, 1, 2, 3, 4, 5 }, mesh.triangles, "all submeshes");

            // A count no memory holds raises and leaves the mesh as it was.
            TavikException refused = Assert.Throws<TavikException>(() => mesh.subMeshCount = int.MaxValue, "int.MaxValue");
            Assert.IsTrue(refused.Message.StartsWith("Out of memory"), refused.Message);
            Assert.AreEqual(3, mesh.subMeshCount, "after the refused count");
            SameInts(new int[] { 3, 4, 5 }, mesh.GetTriangles(1), "submesh 1 after the refused count");

            mesh.triangles = new int[] { 5, 4, 3 };
            Assert.AreEqual(1, mesh.subMeshCount);
            SameInts(new int[] { 5, 4, 3 }, mesh.GetTriangles(0), "the one submesh");
        }

        [Test]
        public void StripsReadBackAsStripsAndAsTriangles()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] {
                new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0),
            };
            mesh.SetTriangleStrip(new int[] { 0, 1, 2, 3 }, 0);
            SameInts(new int[] { 0, 1, 2, 3 }, mesh.GetTriangleStrip(0), "strip");
            Assert.AreEqual(6, mesh.GetTriangles(0).Length, "two triangles unpacked");

            mesh.triangles = new int[] { 0, 1, 2 };
            NativeLog.TakeReports();
            Assert.AreEqual(0, mesh.GetTriangleStrip(0).Length, "a list is no strip");
            Assert.IsTrue(NativeLog.TakeReports().Contains("triangle indices are not stripified"));
            Assert.AreEqual(0, mesh.GetTriangles(4).Length, "no such submesh");
            Assert.IsTrue(NativeLog.TakeReports().Contains("Failed getting triangles. Submesh index is out of bounds."));
        }

        [Test]
        public void OptimizeTurnsTheListIntoAStripOfTheSameTriangles()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] {
                new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0),
            };
            mesh.triangles = new int[] { 0, 1, 2, 2, 1, 3 };
            mesh.Optimize();
            Assert.IsTrue(mesh.GetTriangleStrip(0).Length >= 4, "stripified");
            Assert.AreEqual(6, mesh.triangles.Length);
        }

        [Test]
        public void BoundsAreRecalculatedFromThePositionsAndCanBeSet()
        {
            Mesh mesh = TriangleMesh();
            mesh.vertices = new Vector3[] { new Vector3(-1, 0, 2), new Vector3(3, 4, 2), new Vector3(1, -2, 6) };
            mesh.RecalculateBounds();
            Assert.AreEqual(new Vector3(1, 1, 4), mesh.bounds.center);
            Assert.AreEqual(new Vector3(2, 3, 2), mesh.bounds.extents);
            mesh.bounds = new Bounds(new Vector3(5, 5, 5), new Vector3(2, 2, 2));
            Assert.AreEqual(new Vector3(5, 5, 5), mesh.bounds.center);
            Assert.AreEqual(new Vector3(1, 1, 1), mesh.bounds.extents);
        }

        [Test]
        public void RecalculatedNormalsStandOnTheTrianglesPlane()
        {
            Mesh mesh = TriangleMesh();
            mesh.RecalculateNormals();
            Vector3[] normals = mesh.normals;
            Assert.AreEqual(3, normals.Length);
            // (1,0,0) x (0,1,0) is +z; either winding convention gives a unit normal along z.
            foreach (Vector3 normal in normals)
            {
                Near(0, normal.x, "x");
                Near(0, normal.y, "y");
                Near(1, Math.Abs(normal.z), "|z|");
            }
        }

        [Test]
        public void BoneWeightsCrossFieldForField()
        {
            BoneWeight weight = new BoneWeight();
            weight.weight0 = 0.5f;
            weight.weight1 = 0.25f;
            weight.weight2 = 0.125f;
            weight.weight3 = 0.125f;
            weight.boneIndex0 = 1;
            weight.boneIndex1 = 2;
            weight.boneIndex3 = 4;
            weight.boneIndex2 = 3;
            Assert.AreEqual(0.5f, weight.weight0, "other fields keep their values");
            Assert.AreEqual(4, weight.boneIndex3, "other fields keep their values");

            Mesh mesh = TriangleMesh();
            mesh.boneWeights = new BoneWeight[] { weight, new BoneWeight(), weight };
            BoneWeight read = mesh.boneWeights[2];
            Assert.AreEqual(0.25f, read.weight1);
            Assert.AreEqual(0.125f, read.weight3);
            Assert.AreEqual(3, read.boneIndex2);
            Assert.AreEqual(4, read.boneIndex3);
        }

        [Test]
        public void EveryCallOnADestroyedMeshRaisesTheNullReferenceException()
        {
            Mesh mesh = TriangleMesh();
            TavikEngine.Object.DestroyImmediate(mesh);
            Action[] calls = {
                () => mesh.Clear(), () => { var v = mesh.vertices; }, () => mesh.normals = null, () => { var u = mesh.uv; },
                () => mesh.colors = null, () => { var b = mesh.bounds; }, () => mesh.RecalculateBounds(),
                () => mesh.RecalculateNormals(), () => mesh.Optimize(), () => { var t = mesh.triangles; },
                () => mesh.SetTriangles(null, 0), () => mesh.GetTriangleStrip(0), () => { var c = mesh.vertexCount; },
                () => mesh.subMeshCount = 2, () => { var w = mesh.boneWeights; }, () => mesh.bindposes = null,
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
        }
    }
}
