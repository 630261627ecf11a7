using System;
using TavikEngine;
using TavikTests;

namespace DrawingTests
{
    // GL on the offscreen surface's device: matrices and the viewport read back from the device.
    class GLTests
    {
        GLTests()
        {
            DrawingCheck.OpenDevice();
            GL.LoadProjectionMatrix(Matrix4x4.identity);
            GL.LoadIdentity();
        }

        static Matrix4x4 Translation(float x, float y, float z)
        {
            return Matrix4x4.TRS(new Vector3(x, y, z), Quaternion.identity, Vector3.one);
        }

        [Test]
        void BeginAcceptsTheFourPrimitiveModes()
        {
            foreach (int mode in new[] { 4, 5, 7, 1 })
            {
                GL.Begin(mode);
                GL.Color(new Color(1f, 0f, 0f, 1f));
                GL.TexCoord2(0f, 1f);
                GL.TexCoord3(0f, 1f, 2f);
                GL.TexCoord(Vector3.one);
                GL.MultiTexCoord2(0, 0f, 1f);
                GL.MultiTexCoord3(1, 0f, 1f, 2f);
                GL.MultiTexCoord(1, Vector3.one);
                GL.Vertex3(0f, 0f, 0f);
                GL.Vertex(Vector3.one);
                GL.End();
            }
        }

        [Test]
        void BeginRefusesOtherModes()
        {
            foreach (int mode in new[] { 0, 2, 3, 6, 8, -1 })
            {
                TavikException refused = Assert.Throws<TavikException>(() => GL.Begin(mode), "mode " + mode);
                Assert.AreEqual("Invalid mode for GL.Begin", refused.Message);
            }
        }

        [Test]
        void ModelviewIsTheDevicesModelViewMatrix()
        {
            Matrix4x4 moved = Translation(1f, 2f, 3f);
            GL.modelview = moved;
            DrawingCheck.Near(moved, GL.modelview, "set then read");
            GL.MultMatrix(Matrix4x4.Scale(new Vector3(2f, 2f, 2f)));
            DrawingCheck.Near(moved * Matrix4x4.Scale(new Vector3(2f, 2f, 2f)), GL.modelview, "multiplied");
            GL.LoadIdentity();
            DrawingCheck.Near(Matrix4x4.identity, GL.modelview, "identity");
        }

        [Test]
        void PushAndPopSaveBothMatrices()
        {
            Matrix4x4 projection = Matrix4x4.Perspective(60f, 1f, 1f, 10f);
            GL.LoadProjectionMatrix(projection);
            GL.modelview = Translation(1f, 0f, 0f);
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.modelview = Translation(0f, 5f, 0f);
            GL.PopMatrix();
            DrawingCheck.Near(projection, DrawingCheck.ProjectionMatrix(), "projection");
            DrawingCheck.Near(Translation(1f, 0f, 0f), GL.modelview, "model-view");
        }

        [Test]
        void LoadOrthoCoversTheUnitSquare()
        {
            GL.modelview = Translation(1f, 2f, 3f);
            GL.LoadOrtho();
            DrawingCheck.Near(Matrix4x4.Ortho(0f, 1f, 0f, 1f, -1f, 100f), DrawingCheck.ProjectionMatrix(), "projection");
            DrawingCheck.Near(Matrix4x4.identity, GL.modelview, "model-view");
        }

        [Test]
        void LoadPixelMatrixWithFourValuesCoversThatRectangle()
        {
            GL.modelview = Translation(1f, 2f, 3f);
            GL.LoadPixelMatrix(10f, 330f, 20f, 500f);
            DrawingCheck.Near(Matrix4x4.Ortho(10f, 330f, 20f, 500f, -1f, 100f), DrawingCheck.ProjectionMatrix(),
                              "projection");
            DrawingCheck.Near(Matrix4x4.identity, GL.modelview, "model-view");
        }

        [Test]
        void LoadPixelMatrixOutsideACamerasRenderingChangesNothing()
        {
            Matrix4x4 projection = Matrix4x4.Perspective(60f, 1f, 1f, 10f);
            GL.LoadProjectionMatrix(projection);
            GL.modelview = Translation(1f, 2f, 3f);
            GL.LoadPixelMatrix();
            DrawingCheck.Near(projection, DrawingCheck.ProjectionMatrix(), "projection");
            DrawingCheck.Near(Translation(1f, 2f, 3f), GL.modelview, "model-view");
        }

        [Test]
        void ViewportIsRoundedToWholePixels()
        {
            var cases = new[] {
                new { rect = new Rect(10f, 20f, 100f, 50f), expected = new[] { 10, 20, 100, 50 } },
                new { rect = new Rect(10.5f, 20.4f, 99.5f, 49.6f), expected = new[] { 11, 20, 100, 50 } },
                new { rect = new Rect(0f, 0f, 320f, 480f), expected = new[] { 0, 0, 320, 480 } },
                // NaN gives 0; values past any surface stop at 2^28, where the viewport's sums stay in range.
                new { rect = new Rect(float.NaN, 0f, 320f, float.NaN), expected = new[] { 0, 0, 320, 0 } },
                new { rect = new Rect(-1e30f, 0f, 320f, 480f), expected = new[] { -(1 << 28), 0, 320, 480 } },
            };
            foreach (var c in cases)
            {
                GL.Viewport(c.rect);
                int[] viewport = new int[4];
                NativeDevice.GetViewport(viewport);
                for (int i = 0; i < 4; ++i)
                    Assert.AreEqual(c.expected[i], viewport[i], c.rect + " [" + i + "]");
            }
        }

        [Test]
        void RevertBackfacingTurnsTheFrontFace()
        {
            GL.SetRevertBackfacing(false);
            bool normal = NativeDevice.IsFrontFaceClockwise();
            GL.SetRevertBackfacing(true);
            Assert.AreEqual(!normal, NativeDevice.IsFrontFaceClockwise(), "reverted");
            GL.SetRevertBackfacing(false);
            Assert.AreEqual(normal, NativeDevice.IsFrontFaceClockwise(), "back to normal");
        }

        [Test]
        void ClearFillsTheTargetOnlyWhenAskedForColour()
        {
            GL.Viewport(new Rect(0f, 0f, 320f, 480f));
            GL.Clear(true, true, new Color(1f, 0.5f, 0f, 1f));
            Color32 pixel;
            NativeDevice.ReadPixel(160, 240, out pixel);
            DrawingCheck.Near(new Color32(255, 128, 0, 255), pixel, "orange");

            GL.Clear(true, false, new Color(0f, 0f, 1f, 1f));
            NativeDevice.ReadPixel(5, 5, out pixel);
            DrawingCheck.Near(new Color32(255, 128, 0, 255), pixel, "depth only");
        }
    }
}
