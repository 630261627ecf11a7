using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace DrawingTests
{
    class GeometryUtilityTests
    {
        // 90 degrees, square, near 1, far 100: the camera looks down -z.
        static Plane[] FrustumPlanes()
        {
            return GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Perspective(90f, 1f, 1f, 100f));
        }

        [Test]
        static void FrustumPlanesComeLeftRightBottomTopNearFarAndFaceInwards()
        {
            Plane[] planes = FrustumPlanes();
            Assert.AreEqual(6, planes.Length);
            float s = (float)(1.0 / Math.Sqrt(2.0));
            Plane[] expected = {
                MakePlane(s, 0f, -s, 0f), MakePlane(-s, 0f, -s, 0f), MakePlane(0f, s, -s, 0f),
                MakePlane(0f, -s, -s, 0f), MakePlane(0f, 0f, -1f, -1f), MakePlane(0f, 0f, 1f, 100f),
            };
            string[] names = { "left", "right", "bottom", "top", "near", "far" };
            for (int i = 0; i < 6; ++i)
                DrawingCheck.Near(expected[i], planes[i], names[i]);
        }

        static Plane MakePlane(float x, float y, float z, float distance)
        {
            Plane plane = new Plane();
            plane.normal = new Vector3(x, y, z);
            plane.distance = distance;
            return plane;
        }

        [Test]
        static void EachCallReturnsANewArray()
        {
            Matrix4x4 m = Matrix4x4.Perspective(60f, 1.5f, 0.3f, 1000f);
            Assert.IsFalse(ReferenceEquals(GeometryUtility.CalculateFrustumPlanes(m),
                                           GeometryUtility.CalculateFrustumPlanes(m)));
        }

        [Test]
        static void BoxesAreTestedAgainstTheFrustum()
        {
            Plane[] planes = FrustumPlanes();
            Vector3 small = new Vector3(0.5f, 0.5f, 0.5f);
            var cases = new[] {
                new { center = new Vector3(0f, 0f, -10f), inside = true, what = "straight ahead" },
                new { center = new Vector3(0f, 0f, 10f), inside = false, what = "behind the camera" },
                new { center = new Vector3(0f, 0f, -200f), inside = false, what = "past the far plane" },
                new { center = new Vector3(0f, 0f, -100.4f), inside = true, what = "across the far plane" },
                new { center = new Vector3(30f, 0f, -10f), inside = false, what = "far to the right" },
                new { center = new Vector3(10.4f, 0f, -10f), inside = true, what = "across the right plane" },
                new { center = new Vector3(0f, -30f, -10f), inside = false, what = "below" },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.inside, GeometryUtility.TestPlanesAABB(planes, new Bounds(c.center, small * 2f)),
                                c.what);
        }

        [Test]
        static void NoPlanesRejectNothing()
        {
            Bounds anywhere = new Bounds(new Vector3(1e6f, 0f, 0f), Vector3.one);
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(null, anywhere), "null");
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(new Plane[0], anywhere), "empty");
        }

        [Test]
        static void AnyNumberOfPlanesIsTestedButOnlyTheFirst32Count()
        {
            Plane rejectsPositiveX = MakePlane(-1f, 0f, 0f, 0f);
            Plane acceptsAll = MakePlane(1f, 0f, 0f, 1e9f);
            Bounds box = new Bounds(new Vector3(5f, 0f, 0f), Vector3.one);
            Assert.IsFalse(GeometryUtility.TestPlanesAABB(new Plane[] { rejectsPositiveX }, box), "one plane");

            Plane[] planes = new Plane[33];
            for (int i = 0; i < planes.Length; ++i)
                planes[i] = acceptsAll;
            planes[31] = rejectsPositiveX;
            Assert.IsFalse(GeometryUtility.TestPlanesAABB(planes, box), "plane 32 counts");
            planes[31] = acceptsAll;
            planes[32] = rejectsPositiveX;
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(planes, box), "plane 33 is ignored");
        }

        [Test]
        static void ExtractionRefusesArraysThatCannotHoldSixPlanes()
        {
            MethodInfo extract = typeof(GeometryUtility).GetMethod("INTERNAL_CALL_Internal_ExtractPlanes",
                                                                   BindingFlags.NonPublic | BindingFlags.Static);
            Matrix4x4 m = Matrix4x4.identity;
            Exception shortArray = Assert.Throws<TargetInvocationException>(
                () => extract.Invoke(null, new object[] { new Plane[5], m }), "five planes");
            Assert.AreEqual(typeof(IndexOutOfRangeException), shortArray.InnerException.GetType());
            Exception nullArray = Assert.Throws<TargetInvocationException>(
                () => extract.Invoke(null, new object[] { null, m }), "null");
            Assert.AreEqual(typeof(NullReferenceException), nullArray.InnerException.GetType());

            Plane[] seven = new Plane[7];
            seven[6] = MakePlane(1f, 2f, 3f, 4f);
            extract.Invoke(null, new object[] { seven, m });
            DrawingCheck.Near(MakePlane(1f, 2f, 3f, 4f), seven[6], "the seventh plane is left alone");
        }
    }
}
