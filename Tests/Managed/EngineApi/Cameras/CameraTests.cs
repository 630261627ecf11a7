using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace CameraTests
{
    public class CameraTests
    {
        const float ScreenWidth = 320;
        const float ScreenHeight = 480;

        [Test]
        public void SettingsReadBackAndAliasesShareThem()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("settings");
                camera.fieldOfView = 45;
                Assert.AreEqual(45.0F, camera.fov, "fov after fieldOfView");
                camera.fov = 30;
                Assert.AreEqual(30.0F, camera.fieldOfView, "fieldOfView after fov");
                camera.near = 0.5F;
                Assert.AreEqual(0.5F, camera.nearClipPlane);
                camera.farClipPlane = 250;
                Assert.AreEqual(250.0F, camera.far);
                camera.isOrthographic = true;
                Assert.IsTrue(camera.orthographic);
                camera.orthographicSize = 6;
                Assert.AreEqual(6.0F, camera.orthographicSize);
                camera.depth = -3;
                Assert.AreEqual(-3.0F, camera.depth);
                camera.cullingMask = -2;
                Assert.AreEqual(-2, camera.cullingMask);
                camera.backgroundColor = new Color(0.25F, 0.5F, 0.75F, 1);
                Assert.AreEqual(new Color(0.25F, 0.5F, 0.75F, 1), camera.backgroundColor);
                camera.clearFlags = CameraClearFlags.SolidColor;
                Assert.AreEqual(CameraClearFlags.SolidColor, camera.clearFlags);
                Assert.AreEqual(2, (int)camera.clearFlags, "native value of a solid-colour clear");
                Assert.AreEqual(new Vector3(0, 0, 0), camera.velocity, "a camera that never rendered");
            }
        }

        // Projection settings mark only the camera's matrices, never the object's stored state.
        [Test]
        public void ProjectionSettersLeaveTheFlagByteAlone()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("flags");
                int before = NativeObjectState.FlagByte(camera);
                camera.fieldOfView = 20;
                camera.nearClipPlane = 1;
                camera.farClipPlane = 50;
                camera.orthographicSize = 3;
                camera.orthographic = true;
                Assert.AreEqual(before, NativeObjectState.FlagByte(camera));
            }
        }

        [Test]
        public void TheViewportFollowsTheScreenAndTheRect()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera full = scene.MakeCamera("full");
                Camera quarter = scene.MakeCamera("quarter");
                quarter.rect = new Rect(0.5F, 0.5F, 0.5F, 0.5F);
                Assert.AreEqual(new Rect(0, 0, ScreenWidth, ScreenHeight), full.pixelRect);
                Assert.AreEqual(new Rect(160, 240, 160, 240), quarter.pixelRect);
                Assert.AreEqual(ScreenWidth, full.pixelWidth);
                Assert.AreEqual(ScreenHeight, full.pixelHeight);
                Assert.AreEqual(160.0F, quarter.pixelWidth);
                Assert.AreEqual(240.0F, quarter.pixelHeight);
                foreach (Camera camera in new Camera[] { full, quarter })
                {
                    Assert.AreEqual(ScreenWidth, camera.GetScreenWidth(), camera.name);
                    Assert.AreEqual(ScreenHeight, camera.GetScreenHeight(), camera.name);
                }

                quarter.pixelRect = new Rect(0, 0, 80, 120);
                Assert.AreEqual(new Rect(0, 0, 0.25F, 0.25F), quarter.rect, "pixels back to the normalized rect");
                full.rect = new Rect(-1, 0.5F, 3, 3);
                Assert.AreEqual(new Rect(0, 0.5F, 1, 0.5F), full.rect, "clamped to the unit square");
            }
        }

        [Test]
        public void AnExplicitAspectHoldsUntilReset()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("aspect");
                camera.aspect = 2;
                Assert.AreEqual(2.0F, camera.aspect);
                camera.ResetAspect();
                Assert.AreEqual(ScreenWidth / ScreenHeight, camera.aspect);
            }
        }

        [Test]
        public void UserMatricesHoldUntilReset()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("matrices");
                camera.transform.position = new Vector3(1, 2, 3);
                Matrix4x4 implicitView = camera.worldToCameraMatrix;
                Matrix4x4 implicitProjection = camera.projectionMatrix;
                Matrix4x4 user = Matrix4x4.TRS(new Vector3(5, 0, 0), Quaternion.identity, new Vector3(2, 2, 2));

                camera.worldToCameraMatrix = user;
                camera.projectionMatrix = user;
                camera.transform.position = new Vector3(7, 7, 7);
                camera.fieldOfView = 10;
                Assert.AreEqual(user, camera.worldToCameraMatrix, "user view");
                Assert.AreEqual(user, camera.projectionMatrix, "user projection");

                camera.transform.position = new Vector3(1, 2, 3);
                camera.fieldOfView = 60;
                camera.ResetWorldToCameraMatrix();
                camera.ResetProjectionMatrix();
                Assert.AreEqual(implicitView, camera.worldToCameraMatrix, "view follows the transform again");
                Assert.AreEqual(implicitProjection, camera.projectionMatrix, "projection follows the settings again");
                GraphicsTestScene.AreNear(new Vector3(1, 2, 3), camera.cameraToWorldMatrix.MultiplyPoint(Vector3.zero),
                                          "camera origin in the world");
            }
        }

        // The default camera looks down +z from the origin: the view's centre is the screen's centre.
        [Test]
        public void PointsConvertBetweenWorldScreenAndViewport()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("conversions");
                GraphicsTestScene.AreNear(new Vector3(160, 240, 10), camera.WorldToScreenPoint(new Vector3(0, 0, 10)),
                                          "WorldToScreenPoint");
                GraphicsTestScene.AreNear(new Vector3(0.5F, 0.5F, 10),
                                          camera.WorldToViewportPoint(new Vector3(0, 0, 10)), "WorldToViewportPoint");
                GraphicsTestScene.AreNear(new Vector3(0, 0, 10), camera.ScreenToWorldPoint(new Vector3(160, 240, 10)),
                                          "ScreenToWorldPoint");
                GraphicsTestScene.AreNear(new Vector3(0, 0, 4), camera.ViewportToWorldPoint(new Vector3(0.5F, 0.5F, 4)),
                                          "ViewportToWorldPoint");
                Assert.AreEqual(new Vector3(80, 360, 3), camera.ViewportToScreenPoint(new Vector3(0.25F, 0.75F, 3)));
                Assert.AreEqual(new Vector3(0.25F, 0.75F, 3), camera.ScreenToViewportPoint(new Vector3(80, 360, 3)));

                // A point beside the camera, in its plane, cannot be projected.
                Assert.AreEqual(Vector3.zero, camera.WorldToScreenPoint(new Vector3(1, 0, 0)), "in the camera plane");
            }
        }

        [Test]
        public void RaysStartOnTheNearPlaneAndIgnoreZ()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("rays");
                Ray centre = camera.ViewportPointToRay(new Vector3(0.5F, 0.5F, 7));
                Ray flat = camera.ViewportPointToRay(new Vector3(0.5F, 0.5F, 0));
                Assert.AreEqual(flat.origin, centre.origin, "z is not used");
                Assert.AreEqual(flat.direction, centre.direction, "z is not used");
                GraphicsTestScene.AreNear(new Vector3(0, 0, 0.3F), centre.origin, "origin on the near plane");
                GraphicsTestScene.AreNear(new Vector3(0, 0, 1), centre.direction, "direction");

                Ray screen = camera.ScreenPointToRay(new Vector3(160, 240, 99));
                GraphicsTestScene.AreNear(centre.origin, screen.origin, "screen centre");
                GraphicsTestScene.AreNear(centre.direction, screen.direction, "screen centre");
                Ray corner = camera.ScreenPointToRay(new Vector3(0, 0, 0));
                Assert.IsTrue(corner.direction.x < 0 && corner.direction.y < 0 && corner.direction.z > 0,
                              "the bottom-left corner looks down and left");
                GraphicsTestScene.AreNear(new Vector3(1, 1, 1), new Vector3(corner.direction.magnitude, 1, 1), "unit length");
            }
        }

        [Test]
        public void LayerCullDistancesAreExactlyThirtyTwo()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("layers");
                float[] distances = camera.layerCullDistances;
                Assert.AreEqual(32, distances.Length);
                Assert.AreEqual(0.0F, distances[31]);

                float[] set = new float[32];
                for (int layer = 0; layer < 32; ++layer)
                    set[layer] = layer * 10;
                camera.layerCullDistances = set;
                set[5] = -1;
                float[] read = camera.layerCullDistances;
                Assert.AreEqual(50.0F, read[5], "the camera keeps its own copy");
                Assert.AreEqual(310.0F, read[31]);
                Assert.IsFalse(ReferenceEquals(read, camera.layerCullDistances), "a new array per read");

                foreach (int length in new int[] { 0, 31, 33 })
                {
                    TavikException error = Assert.Throws<TavikException>(
                        () => camera.layerCullDistances = new float[length], length.ToString());
                    Assert.AreEqual(" Array needs to contain exactly 32 floats for layerCullDistances.", error.Message);
                }
                NullReferenceException none = Assert.Throws<NullReferenceException>(() => camera.layerCullDistances = null);
                Assert.AreEqual("", none.Message);
                Assert.AreEqual(310.0F, camera.layerCullDistances[31], "refused arrays change nothing");
            }
        }

        [Test]
        public void TheMainCameraIsTheFirstEnabledOneTagged()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Assert.IsNull(Camera.main, "nothing tagged");
                GameObject withoutCamera = scene.Make("no camera");
                withoutCamera.tag = "MainCamera";
                scene.MakeCamera("first").gameObject.tag = "MainCamera";
                scene.MakeCamera("second").gameObject.tag = "MainCamera";
                scene.MakeCamera("untagged");

                // The tag search decides the order; main takes the first usable camera in it.
                Camera leading = null;
                Camera trailing = null;
                foreach (GameObject tagged in GameObject.FindGameObjectsWithTag("MainCamera"))
                {
                    if (tagged.camera == null)
                        continue;
                    if (leading == null)
                        leading = tagged.camera;
                    else
                        trailing = tagged.camera;
                }
                Assert.IsTrue(leading != null && trailing != null, "both tagged cameras are found");
                Assert.AreSame(leading, Camera.main, "the first enabled one");
                leading.enabled = false;
                Assert.AreSame(trailing, Camera.main, "a disabled camera is passed over");
                Assert.AreSame(trailing, Camera.mainCamera, "mainCamera");
                trailing.enabled = false;
                Assert.IsNull(Camera.main, "only disabled cameras");
                leading.enabled = true;
                Assert.AreSame(leading, Camera.main, "enabled again");
                trailing.enabled = true;
                TavikEngine.Object.DestroyImmediate(leading);
                Assert.AreSame(trailing, Camera.main, "a destroyed camera is passed over");
                TavikEngine.Object.DestroyImmediate(trailing);
                Assert.IsNull(Camera.main, "no camera left");
            }
        }

        [Test]
        public void AllCamerasListsTheEnabledScreenCamerasByDepth()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera late = scene.MakeCamera("late");
                late.depth = 5;
                Camera early = scene.MakeCamera("early");
                early.depth = -5;
                Camera off = scene.MakeCamera("off");
                off.enabled = false;
                Camera[] all = Camera.allCameras;
                Assert.AreEqual(2, all.Length);
                Assert.AreSame(early, all[0]);
                Assert.AreSame(late, all[1]);
                early.depth = 10;
                Assert.AreSame(early, Camera.allCameras[1], "a new depth re-sorts the list");
            }
            Assert.AreEqual(0, Camera.allCameras.Length, "destroyed cameras leave the list");
        }

        [Test]
        public void TheTargetTextureReadsBackUntilClearedOrDestroyed()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("target");
                Assert.IsNull(camera.targetTexture, "the screen at first");
                RenderTexture target = new RenderTexture(64, 32, 16);
                camera.targetTexture = target;
                Assert.AreSame(target, camera.targetTexture);
                Assert.AreEqual(new Rect(0, 0, 64, 32), camera.pixelRect, "the viewport follows the target");
                camera.targetTexture = null;
                Assert.IsNull(camera.targetTexture, "null is the screen");
                Assert.AreEqual(new Rect(0, 0, ScreenWidth, ScreenHeight), camera.pixelRect, "the screen again");

                camera.targetTexture = target;
                TavikEngine.Object.DestroyImmediate(target);
                Assert.IsNull(camera.targetTexture, "a destroyed target");
            }
        }

        // Without a cube map or render texture nothing renders: the call says so and answers false.
        [Test]
        public void RenderingToAMissingCubemapLogsAndAnswersFalse()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera camera = scene.MakeCamera("cube");
                Cubemap destroyedCubemap = new Cubemap(16, TextureFormat.ARGB32, false);
                TavikEngine.Object.DestroyImmediate(destroyedCubemap);
                RenderTexture destroyedTarget = new RenderTexture(16, 16, 16);
                TavikEngine.Object.DestroyImmediate(destroyedTarget);
                Func<bool>[] calls = {
                    () => camera.RenderToCubemap((Cubemap)null), () => camera.RenderToCubemap((Cubemap)null, 5),
                    () => camera.RenderToCubemap(destroyedCubemap), () => camera.RenderToCubemap(destroyedCubemap, 1),
                    () => camera.RenderToCubemap((RenderTexture)null), () => camera.RenderToCubemap((RenderTexture)null, 5),
                    () => camera.RenderToCubemap(destroyedTarget), () => camera.RenderToCubemap(destroyedTarget, 63),
                };
                NativeLog.TakeReports();
                for (int index = 0; index < calls.Length; ++index)
                {
                    Assert.IsFalse(calls[index](), "call " + index);
                    Assert.AreEqual("Cubemap must not be null\n", NativeLog.TakeReports(), "call " + index);
                }
                Camera gone = scene.Destroyed(scene.MakeCamera("gone"));
                Assert.Throws<NullReferenceException>(() => gone.RenderToCubemap((Cubemap)null), "a destroyed camera");
            }
        }

        [Test]
        public void SetupCurrentWithNullLeavesNoCurrentCamera()
        {
            Camera.SetupCurrent(null);
            Assert.IsNull(Camera.current);
        }

        [Test]
        public void ReplacementShaderResetAndCopyFrom()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera source = scene.MakeCamera("source");
                source.fieldOfView = 33;
                source.backgroundColor = new Color(1, 0, 0, 1);
                source.transform.position = new Vector3(4, 5, 6);
                Camera copy = scene.MakeCamera("copy");
                copy.ResetReplacementShader();
                copy.CopyFrom(source);
                Assert.AreEqual(33.0F, copy.fieldOfView);
                Assert.AreEqual(new Color(1, 0, 0, 1), copy.backgroundColor);
                Assert.AreEqual(new Vector3(4, 5, 6), copy.transform.position);
                Assert.Throws<NullReferenceException>(() => copy.CopyFrom(null), "no camera to copy from");
                Assert.Throws<NullReferenceException>(() => copy.CopyFrom(scene.Destroyed(source)), "a destroyed one");
                Assert.AreEqual(33.0F, copy.fieldOfView);
            }
        }

        // Every instance member resolves its receiver, except the two screen-size calls.
        [Test]
        public void NullAndDestroyedCamerasRaiseButStillTellTheScreenSize()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                Camera destroyed = scene.Destroyed(scene.MakeCamera("gone"));
                Action<Camera>[] calls = {
                    c => c.fieldOfView = 1,    c => { float f = c.nearClipPlane; },
                    c => c.depth = 1,          c => c.aspect = 1,
                    c => c.rect = new Rect(),  c => { Rect r = c.pixelRect; },
                    c => { float w = c.pixelWidth; }, c => { Matrix4x4 m = c.projectionMatrix; },
                    c => c.ResetAspect(),      c => c.ResetProjectionMatrix(),
                    c => c.ResetWorldToCameraMatrix(), c => c.WorldToScreenPoint(Vector3.one),
                    c => c.ScreenPointToRay(Vector3.one), c => c.ViewportPointToRay(Vector3.one),
                    c => c.DoClear(),          c => c.Render(),
                    c => c.RenderDontRestore(), c => c.ResetReplacementShader(),
                    c => { float[] d = c.layerCullDistances; }, c => c.layerCullDistances = null,
                    c => c.clearFlags = CameraClearFlags.Nothing, c => c.CopyFrom(c),
                };
                for (int index = 0; index < calls.Length; ++index)
                {
                    NullReferenceException error =
                        Assert.Throws<NullReferenceException>(() => calls[index](destroyed), "destroyed, call " + index);
                    Assert.AreEqual("", error.Message, "call " + index);
                }
                MethodInfo resetAspect = typeof(Camera).GetMethod("INTERNAL_CALL_ResetAspect",
                                                                  BindingFlags.NonPublic | BindingFlags.Static);
                TargetInvocationException wrapped = Assert.Throws<TargetInvocationException>(
                    () => resetAspect.Invoke(null, new object[] { null }), "null receiver");
                Assert.IsTrue(wrapped.InnerException is NullReferenceException, "null receiver");
                Assert.AreEqual(ScreenWidth, destroyed.GetScreenWidth());
                Assert.AreEqual(ScreenHeight, destroyed.GetScreenHeight());
                MethodInfo width = typeof(Camera).GetMethod("INTERNAL_CALL_GetScreenWidth",
                                                            BindingFlags.NonPublic | BindingFlags.Static);
                Assert.AreEqual(ScreenWidth, width.Invoke(null, new object[] { null }), "a null camera");
            }
        }

        [Test]
        public void GameObjectsAndComponentsFindTheirCamera()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                GameObject plain = scene.Make("plain");
                Assert.IsNull(plain.camera);
                Assert.IsNull(plain.transform.camera);
                Camera camera = scene.MakeCamera("with camera");
                Assert.AreSame(camera, camera.gameObject.camera);
                Assert.AreSame(camera, camera.transform.camera);
                Assert.AreSame(camera, camera.camera);
            }
        }
    }
}
