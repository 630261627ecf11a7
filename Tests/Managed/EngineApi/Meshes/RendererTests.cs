using System;
using TavikEngine;
using TavikTests;

namespace MeshTests
{
    public class RendererTests
    {
        static GameObject Drawn(string name)
        {
            GameObject gameObject = new GameObject(name, typeof(MeshFilter));
            gameObject.AddComponent("MeshRenderer");
            return gameObject;
        }

        [Test]
        public void TheRendererGetterFindsAnyRendererOrNull()
        {
            GameObject drawn = Drawn("drawn");
            Renderer renderer = drawn.renderer;
            Assert.IsNotNull(renderer, "a mesh renderer is a renderer");
            Assert.AreSame(renderer, drawn.transform.renderer, "the component getter answers the same");
            Assert.AreSame(drawn, renderer.gameObject);

            GameObject bare = new GameObject("bare");
            Assert.IsNull(bare.renderer);
            Assert.IsNull(bare.transform.renderer);

            GameObject skinned = new GameObject("skinned", typeof(SkinnedMeshRenderer));
            Assert.IsTrue(skinned.renderer is SkinnedMeshRenderer, "the wrapper of the most derived managed class");
        }

        [Test]
        public void SwitchesReadBackWhatWasSet()
        {
            Renderer renderer = Drawn("switches").renderer;
            Assert.IsTrue(renderer.enabled && renderer.castShadows && renderer.receiveShadows, "defaults");
            renderer.enabled = false;
            renderer.castShadows = false;
            renderer.receiveShadows = false;
            Assert.IsFalse(renderer.enabled || renderer.castShadows || renderer.receiveShadows);
            renderer.lightmapTilingOffset = new Vector4(2, 3, 0.5f, 0.25f);
            Assert.AreEqual(new Vector4(2, 3, 0.5f, 0.25f), renderer.lightmapTilingOffset);
            Assert.IsFalse(renderer.isVisible, "no camera has culled it");
        }

        [Test]
        public void LightmapIndexKeepsMinusOneToTwoHundredFiftyFour()
        {
            Renderer renderer = Drawn("lightmapped").renderer;
            Assert.AreEqual(-1, renderer.lightmapIndex, "none");
            var cases = new[] { new { Set = 0, Read = 0 }, new { Set = 254, Read = 254 }, new { Set = -1, Read = -1 },
                                new { Set = 255, Read = -1 }, new { Set = 1000, Read = -1 }, new { Set = -2, Read = -1 } };
            foreach (var c in cases)
            {
                NativeLog.TakeReports();
                renderer.lightmapIndex = c.Set;
                Assert.AreEqual(c.Read, renderer.lightmapIndex, "set " + c.Set);
                bool logged = NativeLog.TakeReports().Contains("Lightmap index must be less than 256");
                Assert.AreEqual(c.Set < -1 || c.Set > 254, logged, "message for " + c.Set);
            }
        }

        [Test]
        public void BoundsAreTheWorldBoxOfTheMesh()
        {
            GameObject drawn = Drawn("boxed");
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(-1, -1, -1), new Vector3(1, 1, 1), new Vector3(1, -1, 1) };
            mesh.triangles = new int[] { 0, 1, 2 };
            ((MeshFilter)drawn.GetComponent(typeof(MeshFilter))).sharedMesh = mesh;
            drawn.transform.position = new Vector3(10, 0, 0);
            Bounds bounds = drawn.renderer.bounds;
            Assert.AreEqual(new Vector3(10, 0, 0), bounds.center);
            Assert.AreEqual(new Vector3(1, 1, 1), bounds.extents);
        }

        // A quad of half-size 0.25 about the renderer's origin.
        static Mesh Quad()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(-0.25f, -0.25f, 0), new Vector3(0.25f, -0.25f, 0),
                                            new Vector3(0.25f, 0.25f, 0), new Vector3(-0.25f, 0.25f, 0) };
            mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
            return mesh;
        }

        static Color32 ScreenPixel(int x, int y)
        {
            Color32 pixel;
            NativeDevice.ReadPixel(x, y, out pixel);
            return pixel;
        }

        // Render draws at once with the current pass, at the renderer's transform, and leaves the device's
        // matrix as it found it. With nothing to draw, or with no graphics device, it draws nothing and
        // does not fail. With the identity projection and view, the quad at x 0.5 covers the surface's
        // pixels around (240, 240) and leaves its middle (160, 240) clear.
        [Test]
        public void RenderDrawsAtOnceWhereTheRendererStands()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            GameObject quad = Drawn("quad");
            ((MeshFilter)quad.GetComponent(typeof(MeshFilter))).sharedMesh = Quad();
            quad.transform.position = new Vector3(0.5f, 0, 0);
            GameObject empty = Drawn("no mesh");
            Material red =
                new Material("Shader \"Tests/Red\" { SubShader { Pass { Lighting Off Cull Off Color (1,0,0,1) } } }");
            // The material indices handed to Render, whether a device is installed, whether the quad shows.
            var cases = new[] {
                new { name = "a mesh", renderer = quad.renderer, materials = new[] { 0 }, device = true, drawn = true },
                new { name = "no mesh", renderer = empty.renderer, materials = new[] { 0, 1, -1 }, device = true,
                      drawn = false },
                new { name = "no device", renderer = quad.renderer, materials = new[] { 0 }, device = false,
                      drawn = false },
            };
            foreach (var row in cases)
            {
                RenderTexture.active = null;
                GL.Viewport(new Rect(0f, 0f, 320f, 480f));
                GL.Clear(true, true, Color.black);
                GL.LoadProjectionMatrix(Matrix4x4.identity);
                GL.LoadIdentity();
                Assert.IsTrue(red.SetPass(0), row.name + ": the pass");
                NativeLog.TakeReports();
                NativeDevice.SetDeviceInstalled(row.device);
                try
                {
                    foreach (int material in row.materials)
                        row.renderer.Render(material);
                }
                finally
                {
                    NativeDevice.SetDeviceInstalled(true);
                }
                Assert.AreEqual("", NativeLog.TakeReports(), row.name + ": nothing reported");
                Color32 there = ScreenPixel(240, 240);
                Assert.AreEqual(row.drawn, there.r > 200 && there.g < 50, row.name + ": drawn where it stands, " + there);
                Assert.AreEqual(0, (int)ScreenPixel(160, 240).r, row.name + ": the middle stays clear");
                Assert.AreEqual(Matrix4x4.identity, GL.modelview, row.name + ": the matrix is put back");
            }
            TavikEngine.Object.DestroyImmediate(quad);
            Assert.Throws<NullReferenceException>(() => cases[0].renderer.Render(0));
        }

        [Test]
        public void SkinnedMeshRendererPropertiesReadBack()
        {
            SkinnedMeshRenderer skin =
                (SkinnedMeshRenderer)new GameObject("skin").AddComponent(typeof(SkinnedMeshRenderer));
            skin.quality = SkinQuality.Bone2;
            Assert.AreEqual(SkinQuality.Bone2, skin.quality);
            skin.skinNormals = false;
            Assert.IsFalse(skin.skinNormals);
            skin.updateWhenOffscreen = true;
            Assert.IsTrue(skin.updateWhenOffscreen);

            Mesh mesh = new Mesh();
            skin.sharedMesh = mesh;
            Assert.AreSame(mesh, skin.sharedMesh);
            skin.sharedMesh = null;
            Assert.IsNull(skin.sharedMesh);
        }

        [Test]
        public void BonesAreTransformsAndNullElementsStayNull()
        {
            SkinnedMeshRenderer skin =
                (SkinnedMeshRenderer)new GameObject("skeleton").AddComponent(typeof(SkinnedMeshRenderer));
            Assert.AreEqual(0, skin.bones.Length);
            Transform hip = new GameObject("hip").transform;
            Transform knee = new GameObject("knee").transform;
            skin.bones = new Transform[] { hip, null, knee };
            Transform[] bones = skin.bones;
            Assert.AreEqual(3, bones.Length);
            Assert.AreSame(hip, bones[0]);
            Assert.IsNull(bones[1]);
            Assert.AreSame(knee, bones[2]);
            Assert.IsTrue(bones != skin.bones, "a new array each time");

            skin.bones = null;
            Assert.AreEqual(0, skin.bones.Length, "null gives an empty list");
        }

        [Test]
        public void ADestroyedRendererRaisesTheNullReferenceException()
        {
            GameObject drawn = Drawn("doomed renderer");
            Renderer renderer = drawn.renderer;
            TavikEngine.Object.DestroyImmediate(drawn);
            Action[] calls = {
                () => { var e = renderer.enabled; }, () => renderer.castShadows = true, () => { var b = renderer.bounds; },
                () => renderer.lightmapIndex = 0, () => { var v = renderer.isVisible; }, () => renderer.Render(0),
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
        }
    }
}
