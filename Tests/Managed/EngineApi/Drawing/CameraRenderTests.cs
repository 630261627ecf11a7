using System;
using TavikEngine;
using TavikTests;

namespace DrawingTests
{
    // A camera rendering on demand on the offscreen device: into a render texture or a cube map, and with
    // a replacement shader. The host has no scene: what a camera draws is its clear or its sky.
    class CameraRenderTests
    {
        static readonly Color32 Red = new Color32(255, 0, 0, 255);
        static readonly Color32 Green = new Color32(0, 255, 0, 255);
        static readonly Color32 Blue = new Color32(0, 0, 255, 255);
        static readonly Color32 Black = new Color32(0, 0, 0, 255);

        // What the previous test made, destroyed when the next one starts.
        static readonly System.Collections.Generic.List<TavikEngine.Object> made = new System.Collections.Generic.List<TavikEngine.Object>();

        CameraRenderTests()
        {
            DrawingCheck.OpenDevice();
            foreach (TavikEngine.Object left in made)
                if (left != null)
                    TavikEngine.Object.DestroyImmediate(left);
            made.Clear();
            RenderSettings.skybox = null;
            RenderTexture.active = null;
            NativeLog.TakeReports();
        }

        static T Keep<T>(T made) where T : TavikEngine.Object
        {
            CameraRenderTests.made.Add(made);
            return made;
        }

        // A six-sided sky shader whose faces all draw the one colour.
        static Shader SkyShader(string name, Color color)
        {
            string pass = string.Format("Pass {{ Lighting Off Cull Off Color ({0},{1},{2},1) }} ", color.r, color.g, color.b);
            string text = "Shader \"Tests/" + name + "\" { SubShader { " + pass + pass + pass + pass + pass + pass + "} }";
            return Keep(new Material(text)).shader;
        }

        static Camera MakeCamera(CameraClearFlags flags, Color background)
        {
            GameObject gameObject = Keep(new GameObject("Rendering camera"));
            Camera camera = (Camera)gameObject.AddComponent(typeof(Camera));
            camera.clearFlags = flags;
            camera.backgroundColor = background;
            return camera;
        }

        static Color32 ScreenPixel()
        {
            RenderTexture.active = null;
            Color32 pixel;
            NativeDevice.ReadPixel(160, 240, out pixel);
            return pixel;
        }

        static void ClearScreen()
        {
            RenderTexture.active = null;
            GL.Viewport(new Rect(0f, 0f, 320f, 480f));
            GL.Clear(true, true, Color.black);
        }

        static string Faces(int[] faces)
        {
            return string.Join(",", Array.ConvertAll(faces, face => face.ToString()));
        }

        // Runs the body with a device that makes render targets (it draws nothing into them), putting the
        // offscreen device back afterwards.
        static void WithTargets(Action body)
        {
            NativeTextures.UseTargetMakingDevice(true);
            try
            {
                body();
            }
            finally
            {
                NativeTextures.UseTargetMakingDevice(false);
                NativeLog.TakeReports();
            }
        }

        // This device makes no render targets: the camera draws on the screen, within the texture's size.
        [Test]
        void WithoutRenderTargetsATargetTextureOnlySizesTheView()
        {
            Camera camera = MakeCamera(CameraClearFlags.SolidColor, Color.blue);
            camera.targetTexture = Keep(new RenderTexture(64, 64, 16));
            ClearScreen();
            camera.Render();
            Assert.IsTrue(NativeLog.TakeReports().Contains("RenderTexture.Create failed"), "the target is refused");
            Color32 pixel;
            NativeDevice.ReadPixel(32, 32, out pixel);
            DrawingCheck.Near(Blue, pixel, "inside the texture's size");
            DrawingCheck.Near(Black, ScreenPixel(), "outside it");
        }

        [Test]
        void ACameraWithATargetTextureRendersIntoItAndNullRendersToTheScreen()
        {
            WithTargets(() => {
                Camera camera = MakeCamera(CameraClearFlags.SolidColor, Color.blue);
                RenderTexture target = Keep(new RenderTexture(64, 64, 16));
                camera.targetTexture = target;
                NativeTextures.TakeActivatedFaces();
                camera.Render();
                Assert.AreEqual("-1", Faces(NativeTextures.TakeActivatedFaces()), "the target, once");
                Assert.IsTrue(target.IsCreated(), "made for the rendering");
                Assert.IsNull(RenderTexture.active, "the screen again afterwards");

                camera.targetTexture = null;
                camera.Render();
                Assert.AreEqual("", Faces(NativeTextures.TakeActivatedFaces()), "the screen");
            });
        }

        [Test]
        void TheSkyboxOfTheRenderSettingsIsDrawnBehindTheScene()
        {
            Camera camera = MakeCamera(CameraClearFlags.Skybox, Color.blue);
            RenderSettings.skybox = Keep(new Material(SkyShader("Red sky", Color.red)));
            ClearScreen();
            camera.Render();
            DrawingCheck.Near(Red, ScreenPixel(), "the sky");
            RenderSettings.skybox = null;
            camera.Render();
            DrawingCheck.Near(Blue, ScreenPixel(), "no sky: the background colour");
        }

        [Test]
        void RenderWithShaderReplacesTheShaderForOneRendering()
        {
            Camera camera = MakeCamera(CameraClearFlags.Skybox, Color.blue);
            RenderSettings.skybox = Keep(new Material(SkyShader("Red sky", Color.red)));
            Shader green = SkyShader("Green sky", Color.green);
            ClearScreen();
            camera.RenderWithShader(green, "");
            DrawingCheck.Near(Green, ScreenPixel(), "with the replacement");
            camera.Render();
            DrawingCheck.Near(Red, ScreenPixel(), "the next rendering draws as before");
            camera.RenderWithShader(null, "");
            DrawingCheck.Near(Red, ScreenPixel(), "a null shader replaces nothing");
        }

        [Test]
        void AReplacementShaderIsKeptUntilReset()
        {
            Camera camera = MakeCamera(CameraClearFlags.Skybox, Color.blue);
            RenderSettings.skybox = Keep(new Material(SkyShader("Red sky", Color.red)));
            camera.SetReplacementShader(SkyShader("Green sky", Color.green), "");
            ClearScreen();
            camera.Render();
            DrawingCheck.Near(Green, ScreenPixel(), "first rendering");
            camera.Render();
            DrawingCheck.Near(Green, ScreenPixel(), "second rendering");
            camera.ResetReplacementShader();
            camera.Render();
            DrawingCheck.Near(Red, ScreenPixel(), "after the reset");
        }

        // Face n is rendered when bit n of the mask is set; one argument renders all six.
        [Test]
        void RenderToCubemapRendersTheFacesOfTheMask()
        {
            WithTargets(() => {
                Camera camera = MakeCamera(CameraClearFlags.SolidColor, Color.blue);
                RenderTexture cube = Keep(new RenderTexture(16, 16, 16));
                cube.isCubemap = true;
                cube.isPowerOfTwo = true;
                NativeTextures.TakeActivatedFaces();
                Assert.IsTrue(camera.RenderToCubemap(cube, 5), "mask 5");
                Assert.AreEqual("0,2", Faces(NativeTextures.TakeActivatedFaces()), "mask 5");
                Assert.IsTrue(camera.RenderToCubemap(cube), "every face");
                Assert.AreEqual("0,1,2,3,4,5", Faces(NativeTextures.TakeActivatedFaces()), "mask 63");
                Assert.IsTrue(camera.RenderToCubemap(cube, 0), "no face");
                Assert.AreEqual("", Faces(NativeTextures.TakeActivatedFaces()), "mask 0");
                Assert.AreEqual("", NativeLog.TakeReports());

                RenderTexture flat = Keep(new RenderTexture(16, 16, 16));
                Assert.IsFalse(camera.RenderToCubemap(flat, 5), "a render texture that is not a cube map");
                Assert.AreEqual("Render texture must be a cubemap\n", NativeLog.TakeReports());
                Assert.IsFalse(camera.RenderToCubemap(flat), "the same with every face");
                Assert.AreEqual("Render texture must be a cubemap\n", NativeLog.TakeReports());
                Assert.AreEqual("", Faces(NativeTextures.TakeActivatedFaces()), "nothing rendered");
            });
        }
    }
}
