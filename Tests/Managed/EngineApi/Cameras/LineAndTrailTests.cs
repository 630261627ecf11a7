using System;
using TavikEngine;
using TavikTests;

namespace CameraTests
{
    // Lines and trails as scripts drive them.
    public class LineAndTrailTests
    {
        [Test]
        public void TrailSettingsReadBack()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                TrailRenderer trail = (TrailRenderer)scene.Make("trail").AddComponent(typeof(TrailRenderer));
                Assert.AreEqual(5f, trail.time, "default lifetime");
                trail.time = 2.5f;
                Assert.AreEqual(2.5f, trail.time, "time");
                trail.startWidth = 0.5f;
                trail.endWidth = 0.25f;
                Assert.AreEqual(0.5f, trail.startWidth, "startWidth");
                Assert.AreEqual(0.25f, trail.endWidth, "endWidth");
                Assert.IsFalse(trail.autodestruct, "off at first");
                trail.autodestruct = true;
                Assert.IsTrue(trail.autodestruct, "autodestruct");
                trail.autodestruct = false;
                Assert.IsFalse(trail.autodestruct, "off again");
            }
        }

        [Test]
        public void LinePositionsAndSpace()
        {
            using (GraphicsTestScene scene = new GraphicsTestScene())
            {
                LineRenderer line = (LineRenderer)scene.Make("line").AddComponent(typeof(LineRenderer));
                Assert.IsTrue(line.useWorldSpace, "world space after reset");
                line.useWorldSpace = false;
                Assert.IsFalse(line.useWorldSpace, "local");
                line.SetVertexCount(3);
                line.SetPosition(2, new Vector3(1, 2, 3));
                line.SetWidth(0.5f, 0.1f);
                line.SetColors(new Color(2, -1, 0, 1), Color.white);
                line.SetPosition(3, Vector3.zero);
                Assert.IsTrue(string.Join("\n", NativeLog.TakeReports()).Contains("LineRenderer.SetPosition index out of bounds!"),
                              "reported");
                // A negative count empties the line: no index is inside it.
                line.SetVertexCount(-1);
                line.SetPosition(0, Vector3.zero);
                Assert.IsTrue(string.Join("\n", NativeLog.TakeReports()).Contains("LineRenderer.SetPosition index out of bounds!"),
                              "reported on the empty line");
            }
        }
    }
}
