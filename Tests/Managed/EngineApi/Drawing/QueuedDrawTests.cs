using System;
using TavikEngine;
using TavikTests;

namespace DrawingTests
{
    // Graphics.DrawMesh, SetupVertexLights and the frustum of a camera, on the offscreen device.
    class QueuedDrawTests
    {
        const string FlatShader = "Shader \"Tests/Flat Unculled\" { Properties { _Color (\"Main Color\", Color) = (1,1,1,1) } " +
                                  "SubShader { Pass { Lighting Off Cull Off Color [_Color] } } }";

        // What the previous test made, destroyed when the next one starts.
        static readonly System.Collections.Generic.List<TavikEngine.Object> made = new System.Collections.Generic.List<TavikEngine.Object>();

        QueuedDrawTests()
        {
            DrawingCheck.OpenDevice();
            foreach (TavikEngine.Object left in made)
                if (left != null)
                    TavikEngine.Object.DestroyImmediate(left);
            made.Clear();
        }

        static T Keep<T>(T made) where T : TavikEngine.Object
        {
            QueuedDrawTests.made.Add(made);
            return made;
        }

        // A 2 x 2 square in the z = 0 plane, centred on the origin.
        static Mesh Square()
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new Vector3[] { new Vector3(-1f, -1f, 0f), new Vector3(-1f, 1f, 0f), new Vector3(1f, 1f, 0f),
                                            new Vector3(1f, -1f, 0f) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            mesh.RecalculateBounds();
            return mesh;
        }

        // Six units in front of the square, looking at it, clearing to black.
        static Camera MakeCamera()
        {
            GameObject gameObject = Keep(new GameObject("Drawing camera"));
            gameObject.transform.position = new Vector3(0f, 0f, -6f);
            Camera camera = (Camera)gameObject.AddComponent(typeof(Camera));
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            return camera;
        }

        static Light MakeLight(Color color)
        {
            GameObject gameObject = Keep(new GameObject("Vertex light"));
            Light light = (Light)gameObject.AddComponent(typeof(Light));
            light.type = LightType.Directional;
            light.color = color;
            light.intensity = 1f;
            return light;
        }

        // The host has no scene: draws for every camera reach no camera's own list.
        [Test]
        void DrawMeshQueuesForTheCameraItNames()
        {
            Mesh mesh = Square();
            Material material = Keep(new Material(FlatShader));
            Camera camera = MakeCamera();
            int queued = NativeDevice.QueuedDrawCount(camera);

            Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, 0);
            Graphics.DrawMesh(mesh, Matrix4x4.identity, material, 0, null, 0, new MaterialPropertyBlock());
            Assert.AreEqual(queued, NativeDevice.QueuedDrawCount(camera), "none for the camera alone");

            Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, 0, camera);
            Graphics.DrawMesh(mesh, Matrix4x4.identity, material, 0, camera, 0, null, false, false);
            Graphics.DrawMesh(null, Vector3.zero, Quaternion.identity, null, 0, camera);
            Assert.AreEqual(queued + 3, NativeDevice.QueuedDrawCount(camera), "for the camera, null mesh and material too");

            Camera destroyed = MakeCamera();
            TavikEngine.Object.DestroyImmediate(destroyed.gameObject);
            Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, 0, destroyed);
            Assert.AreEqual(queued + 3, NativeDevice.QueuedDrawCount(camera), "a destroyed camera is no camera");
        }

        [Test]
        void DrawMeshOutsideTheLayersQueuesNothingAndSaysSo()
        {
            Mesh mesh = Square();
            Material material = Keep(new Material(FlatShader));
            Camera camera = MakeCamera();
            int queued = NativeDevice.QueuedDrawCount(camera);
            NativeLog.TakeReports();
            foreach (int layer in new[] { 40, 32, -1, int.MinValue })
            {
                Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, layer, camera);
                Assert.IsTrue(NativeLog.TakeReports().Contains("the layer " + layer + " is outside [0...31]"), "layer " + layer);
            }
            Assert.AreEqual(queued, NativeDevice.QueuedDrawCount(camera), "nothing queued");
            Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, material, 31, camera);
            Assert.AreEqual(queued + 1, NativeDevice.QueuedDrawCount(camera), "layer 31 draws");
        }

        [Test]
        void VertexLightsTakeSlotsInOrderSkippingDeadOnes()
        {
            Color[] colors = { new Color(1f, 0f, 0f, 1f), new Color(0f, 1f, 0f, 1f) };
            Light a = MakeLight(colors[0]);
            Light b = MakeLight(colors[1]);
            RenderSettings.ambientLight = new Color(0.4f, 0.6f, 0.8f, 1f);
            Graphics.SetupVertexLights(new Light[] { null, a, b });

            Color diffuse;
            for (int slot = 0; slot < 2; ++slot)
            {
                Assert.IsTrue(NativeDevice.GetVertexLight(slot, out diffuse), "slot " + slot + " on");
                for (int channel = 0; channel < 3; ++channel)
                    DrawingCheck.Near(colors[slot][channel], diffuse[channel], 1e-6f, "slot " + slot);
            }
            for (int slot = 2; slot < 8; ++slot)
                Assert.IsFalse(NativeDevice.GetVertexLight(slot, out diffuse), "slot " + slot + " off");
            Color ambient;
            NativeDevice.GetAmbient(out ambient);
            Color half = new Color(0.2f, 0.3f, 0.4f, 0.5f);
            for (int channel = 0; channel < 4; ++channel)
                DrawingCheck.Near(half[channel], ambient[channel], 1e-6f, "half the scene's ambient");

            Graphics.SetupVertexLights(null);
            for (int slot = 0; slot < 8; ++slot)
                Assert.IsFalse(NativeDevice.GetVertexLight(slot, out diffuse), "none: slot " + slot + " off");
        }

        [Test]
        void AtMostTheDevicesEightLightsAreSetAndNullsCountTowardsThem()
        {
            Light[] lights = new Light[12];
            for (int i = 0; i < lights.Length; ++i)
                lights[i] = MakeLight(new Color(i / 16f, 0f, 0f, 1f));
            Color diffuse;
            Graphics.SetupVertexLights(lights);
            for (int slot = 0; slot < 8; ++slot)
            {
                Assert.IsTrue(NativeDevice.GetVertexLight(slot, out diffuse), "twelve: slot " + slot);
                DrawingCheck.Near(slot / 16f, diffuse.r, 1e-6f, "twelve: slot " + slot);
            }

            lights[0] = null;
            TavikEngine.Object.DestroyImmediate(lights[3].gameObject);
            Graphics.SetupVertexLights(lights);
            int[] expected = { 1, 2, 4, 5, 6, 7 };
            for (int slot = 0; slot < expected.Length; ++slot)
            {
                Assert.IsTrue(NativeDevice.GetVertexLight(slot, out diffuse), "with gaps: slot " + slot);
                DrawingCheck.Near(expected[slot] / 16f, diffuse.r, 1e-6f, "with gaps: slot " + slot);
            }
            Assert.IsFalse(NativeDevice.GetVertexLight(6, out diffuse), "the ninth light stays out");
        }

        [Test]
        void FrustumPlanesOfACameraSeeWhatIsInFrontOfIt()
        {
            Camera camera = MakeCamera();
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            Assert.AreEqual(6, planes.Length);
            Plane[] fromMatrix = GeometryUtility.CalculateFrustumPlanes(camera.projectionMatrix * camera.worldToCameraMatrix);
            for (int i = 0; i < 6; ++i)
                DrawingCheck.Near(fromMatrix[i], planes[i], "plane " + i);
            Vector3 small = new Vector3(0.5f, 0.5f, 0.5f);
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(planes, new Bounds(Vector3.zero, small)), "in front");
            Assert.IsFalse(GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0f, 0f, -12f), small)), "behind");
        }
    }
}
