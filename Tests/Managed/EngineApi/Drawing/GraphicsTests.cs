using System;
using TavikEngine;
using TavikTests;

namespace DrawingTests
{
    class GraphicsTests
    {
        GraphicsTests()
        {
            DrawingCheck.OpenDevice();
            NativeLog.TakeReports();
        }

        // Every overload of both names, each with the same mesh.
        static Action[] DrawNowOverloads(Mesh mesh)
        {
            Vector3 p = Vector3.zero;
            Quaternion q = Quaternion.identity;
            Matrix4x4 m = Matrix4x4.identity;
            return new Action[] {
                () => Graphics.DrawMeshNow(mesh, p, q), () => Graphics.DrawMeshNow(mesh, p, q, 0),
                () => Graphics.DrawMeshNow(mesh, m), () => Graphics.DrawMeshNow(mesh, m, 0),
                () => Graphics.DrawMeshImmediate(mesh, p, q), () => Graphics.DrawMeshImmediate(mesh, p, q, 0),
                () => Graphics.DrawMeshImmediate(mesh, m), () => Graphics.DrawMeshImmediate(mesh, m, 0),
            };
        }

        [Test]
        void DrawingNowNeedsALiveMesh()
        {
            Mesh destroyed = new Mesh();
            TavikEngine.Object.DestroyImmediate(destroyed);
            Action[] withNull = DrawNowOverloads(null);
            Action[] withDestroyed = DrawNowOverloads(destroyed);
            for (int i = 0; i < withNull.Length; ++i)
            {
                Assert.Throws<NullReferenceException>(withNull[i], "null, overload " + i);
                Assert.Throws<NullReferenceException>(withDestroyed[i], "destroyed, overload " + i);
            }
            Assert.AreEqual("", NativeLog.TakeReports(), "refused before drawing");
        }

        [Test]
        void DrawingNowOutsideACamerasRenderingDrawsNothing()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { Vector3.zero, Vector3.up, Vector3.right };
            mesh.triangles = new int[] { 0, 1, 2 };
            foreach (Action draw in DrawNowOverloads(mesh))
            {
                draw();
                Assert.AreEqual("DrawMesh is called while no camera renders; nothing is drawn.\n",
                                NativeLog.TakeReports());
            }
            TavikEngine.Object.DestroyImmediate(mesh);
        }

        [Test]
        void TheDeviceIsDescribedBySystemInfo()
        {
            Assert.AreEqual("OpenGLES", Graphics.deviceName);
            Assert.AreEqual("POWERVR", Graphics.deviceVendor);
            Assert.AreEqual("MBXlite", Graphics.deviceVersion);
            Assert.IsFalse(Graphics.supportsVertexProgram);
        }
    }
}
