using System;
using TavikEngine;
using TavikTests;

namespace MeshTests
{
    public class MeshFilterTests
    {
        static Mesh NamedTriangle(string name)
        {
            Mesh mesh = new Mesh();
            mesh.name = name;
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
            mesh.triangles = new int[] { 0, 1, 2 };
            return mesh;
        }

        [Test]
        public void TheSharedMeshIsTheMeshItself()
        {
            MeshFilter filter = (MeshFilter)new GameObject("filtered").AddComponent(typeof(MeshFilter));
            Assert.IsNull(filter.sharedMesh, "none yet");
            Mesh mesh = NamedTriangle("shared");
            filter.sharedMesh = mesh;
            Assert.AreSame(mesh, filter.sharedMesh);
            filter.sharedMesh = null;
            Assert.IsNull(filter.sharedMesh);
        }

        [Test]
        public void MeshGivesTheFilterItsOwnCopyOnce()
        {
            MeshFilter filter = (MeshFilter)new GameObject("owner").AddComponent(typeof(MeshFilter));
            Mesh shared = NamedTriangle("rock");
            filter.sharedMesh = shared;

            Mesh own = filter.mesh;
            Assert.IsTrue(own != shared, "a copy");
            Assert.AreEqual("rock Instance", own.name);
            Assert.AreEqual(3, own.vertexCount, "with the shared mesh's data");
            Assert.AreSame(own, filter.sharedMesh, "the copy takes the shared mesh's place");
            Assert.AreSame(own, filter.mesh, "the filter owns it now: no second copy");

            own.vertices = new Vector3[] { new Vector3(5, 5, 5), new Vector3(6, 6, 6), new Vector3(7, 7, 7) };
            Assert.AreEqual(new Vector3(1, 0, 0), shared.vertices[1], "the shared mesh is untouched");
        }

        [Test]
        public void MeshOfAFilterWithoutAMeshIsANewMeshNamedAfterTheFilter()
        {
            GameObject holder = new GameObject("empty filter");
            MeshFilter filter = (MeshFilter)holder.AddComponent(typeof(MeshFilter));
            Mesh own = filter.mesh;
            Assert.IsNotNull(own);
            Assert.AreEqual(0, own.vertexCount);
            Assert.AreEqual("empty filter", own.name);
        }

        [Test]
        public void SettingMeshTakesTheMeshAsItIs()
        {
            MeshFilter filter = (MeshFilter)new GameObject("given").AddComponent(typeof(MeshFilter));
            Mesh mesh = NamedTriangle("given mesh");
            filter.mesh = mesh;
            Assert.AreSame(mesh, filter.sharedMesh);
            filter.mesh = null;
            Assert.IsNull(filter.sharedMesh);
        }

        [Test]
        public void ADestroyedSharedMeshIsStoredByIDAndReadsBackNull()
        {
            MeshFilter filter = (MeshFilter)new GameObject("stale").AddComponent(typeof(MeshFilter));
            Mesh mesh = NamedTriangle("gone");
            TavikEngine.Object.DestroyImmediate(mesh);
            filter.sharedMesh = mesh;
            Assert.IsNull(filter.sharedMesh);
        }

        [Test]
        public void ADestroyedFilterRaisesTheNullReferenceException()
        {
            GameObject holder = new GameObject("doomed");
            MeshFilter filter = (MeshFilter)holder.AddComponent(typeof(MeshFilter));
            TavikEngine.Object.DestroyImmediate(holder);
            Action[] calls = {
                () => { var m = filter.mesh; }, () => filter.mesh = null, () => { var s = filter.sharedMesh; },
                () => filter.sharedMesh = null,
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
        }
    }
}
