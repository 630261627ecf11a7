using System;
using TavikEngine;
using TavikTests;

namespace MathTests
{
    class GeometryTests
    {
        static void SameRect(Rect expected, Rect actual, string what)
        {
            Assert.IsTrue(expected.Equals(actual), what + ": expected " + expected + " but was " + actual);
        }

        [Test]
        static void RectContainsIsHalfOpen()
        {
            Rect r = new Rect(0f, 0f, 10f, 10f);
            Assert.IsTrue(r.Contains(new Vector2(0f, 0f)), "top-left corner");
            Assert.IsTrue(r.Contains(new Vector2(9.999f, 9.999f)), "inside the far corner");
            Assert.IsFalse(r.Contains(new Vector2(10f, 5f)), "right edge");
            Assert.IsFalse(r.Contains(new Vector2(5f, 10f)), "bottom edge");
            Assert.IsFalse(r.Contains(new Vector3(10f, 10f, -3f)), "far corner");
            Assert.IsTrue(r.Contains(new Vector3(5f, 5f, 100f)), "z ignored");
            Assert.IsFalse(new Rect(0f, 0f, 0f, 10f).Contains(new Vector2(0f, 5f)), "width 0");
            Assert.IsFalse(new Rect(0f, 0f, -5f, 10f).Contains(new Vector2(-1f, 5f)), "negative width");
            Assert.IsFalse(r.Contains(new Vector2(float.NaN, 5f)), "NaN point");
        }

        [Test]
        static void RectEdgesMoveAsTheirSettersSay()
        {
            SameRect(new Rect(2f, 3f, 3f, 4f), Rect.MinMaxRect(2f, 3f, 5f, 7f), "MinMaxRect");
            Rect r = new Rect(0f, 0f, 10f, 10f);
            r.xMin = 2f;
            SameRect(new Rect(2f, 0f, 8f, 10f), r, "xMin");
            r = new Rect(0f, 0f, 10f, 10f);
            r.xMax = 4f;
            SameRect(new Rect(0f, 0f, 4f, 10f), r, "xMax");
            r = new Rect(0f, 0f, 10f, 10f);
            r.yMin = 4f;
            SameRect(new Rect(0f, 4f, 10f, 6f), r, "yMin");
            r = new Rect(0f, 0f, 10f, 10f);
            r.x = 5f;
            SameRect(new Rect(5f, 0f, 10f, 10f), r, "x");
            Check.Exactly(15f, r.xMax, "right edge after x");
        }

        [Test]
        static void RectEqualityIsExact()
        {
            Assert.IsTrue(new Rect(1f, 2f, 3f, 4f) == new Rect(1f, 2f, 3f, 4f), "equal");
            Rect nan = new Rect(float.NaN, 2f, 3f, 4f);
            Rect copy = nan;
            Assert.IsTrue(nan != copy, "NaN != itself");
            Assert.IsTrue(nan.Equals(copy), "NaN Equals a copy");
            Assert.AreNotEqual(new Rect(1f, 2f, 3f, 4f).GetHashCode(), new Rect(1f, 3f, 2f, 4f).GetHashCode(), "hash order");
        }

        [Test]
        static void MatrixStorageIsColumnMajor()
        {
            Matrix4x4 m = Matrix4x4.zero;
            m[1, 0] = 5f;
            Check.Exactly(5f, m[1], "(1,0) is element 1");
            Check.Exactly(5f, m.m10, "m10");
            m[0, 1] = 7f;
            Check.Exactly(7f, m[4], "(0,1) is element 4");
            Check.Exactly(7f, m[4, 0], "row 4 column 0 reaches m01");
            Assert.Throws<IndexOutOfRangeException>(() => { Matrix4x4 z = Matrix4x4.zero; z[16] = 1f; }, "set 16");
            Assert.Throws<IndexOutOfRangeException>(() => { Matrix4x4 z = Matrix4x4.zero; z[-1] = 1f; }, "set -1");
            Assert.Throws<IndexOutOfRangeException>(() => { float f = Matrix4x4.identity[0, 4]; }, "get (0,4)");
        }

        [Test]
        static void MatrixProductsMatchTheWorkedValues()
        {
            Matrix4x4 t = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, Vector3.one);
            Matrix4x4 s = Matrix4x4.Scale(new Vector3(2f, 2f, 2f));
            Check.Exactly(new Vector3(3f, 4f, 5f), (t * s).MultiplyPoint(Vector3.one), "T x S");
            Check.Exactly(new Vector3(4f, 6f, 8f), (s * t).MultiplyPoint(Vector3.one), "S x T");
            Matrix4x4 m = t * s;
            Assert.IsTrue((Matrix4x4.identity * m).Equals(m), "identity x m");
            Assert.IsTrue((m * Matrix4x4.identity).Equals(m), "m x identity");
            Assert.IsTrue(t.GetColumn(3).Equals(new Vector4(1f, 2f, 3f, 1f)), "translation column");
            Assert.IsTrue(t.GetRow(3).Equals(new Vector4(0f, 0f, 0f, 1f)), "bottom row");
            Check.Exactly(Vector3.one, t.MultiplyVector(Vector3.one), "MultiplyVector ignores translation");
            Matrix4x4 half = Matrix4x4.identity;
            half.m33 = 2f;
            Check.Exactly(new Vector3(1f, 2f, 3f), half.MultiplyPoint(new Vector3(2f, 4f, 6f)), "projective divide");
            Check.Exactly(new Vector3(2f, 4f, 6f), half.MultiplyPoint3x4(new Vector3(2f, 4f, 6f)), "no divide");
            Assert.IsTrue((m * new Vector4(1f, 1f, 1f, 1f)).Equals(new Vector4(3f, 4f, 5f, 1f)), "matrix x vector");
            Matrix4x4 turn = Matrix4x4.TRS(Vector3.zero, new Quaternion(0f, 0f, 0.70710677f, 0.70710677f), Vector3.one);
            Check.Near(Vector3.up, turn.MultiplyPoint3x4(Vector3.right), 1e-6f, "TRS rotation");
        }

        [Test]
        static void NativeMatrixCallsAnswer()
        {
            Assert.IsTrue(Matrix4x4.Inverse(Matrix4x4.zero).Equals(Matrix4x4.zero), "inverse of zero");
            Matrix4x4 kept = Matrix4x4.Scale(new Vector3(3f, 3f, 3f));
            Assert.IsFalse(Matrix4x4.Invert(Matrix4x4.zero, out kept), "Invert of zero");
            Matrix4x4 s = Matrix4x4.Scale(new Vector3(2f, 4f, 8f));
            Matrix4x4 inverse;
            Assert.IsTrue(Matrix4x4.Invert(s, out inverse), "Invert of a scale");
            Check.Exactly(0.25f, inverse.m11, "inverse m11");
            Assert.IsTrue(s.inverse.Equals(inverse), "inverse property");
            Matrix4x4 m = Matrix4x4.zero;
            m[2, 3] = 9f;
            Check.Exactly(9f, m.transpose[3, 2], "transpose");
            Matrix4x4 nearly = Matrix4x4.identity;
            nearly.m01 = 0.00001f;
            Assert.IsFalse(nearly.isIdentity, "1e-5 off");
            nearly.m01 = 0.000009f;
            Assert.IsTrue(nearly.isIdentity, "9e-6 off");
            Matrix4x4 ortho = Matrix4x4.Ortho(-2f, 2f, -1f, 1f, 0f, 10f);
            Check.Exactly(0.5f, ortho.m00, "ortho m00");
            Check.Exactly(-0.2f, ortho.m22, "ortho m22");
            Matrix4x4 perspective = Matrix4x4.Perspective(90f, 2f, 1f, 3f);
            Check.Near(0.5f, perspective.m00, 1e-6f, "perspective m00");
            Check.Exactly(-1f, perspective.m32, "perspective m32");
        }

        [Test]
        static void BoundsGrowAndIntersect()
        {
            Bounds b = new Bounds(Vector3.zero, new Vector3(2f, 4f, 6f));
            Check.Exactly(new Vector3(1f, 2f, 3f), b.extents, "extents");
            Check.Exactly(new Vector3(-1f, -2f, -3f), b.min, "min");
            Check.Exactly(new Vector3(2f, 4f, 6f), b.size, "size");
            Bounds grown = b;
            grown.Encapsulate(new Vector3(5f, 0f, 0f));
            Check.Exactly(new Vector3(2f, 0f, 0f), grown.center, "encapsulated center");
            Check.Exactly(new Vector3(3f, 2f, 3f), grown.extents, "encapsulated extents");
            Bounds expanded = b;
            expanded.Expand(2f);
            Check.Exactly(new Vector3(2f, 3f, 4f), expanded.extents, "Expand(2)");
            expanded = b;
            expanded.Expand(new Vector3(2f, 0f, 0f));
            Check.Exactly(new Vector3(2f, 2f, 3f), expanded.extents, "Expand x");
            Bounds face = new Bounds(new Vector3(2f, 0f, 0f), new Vector3(2f, 4f, 6f));
            Assert.IsTrue(b.Intersects(face), "shared face");
            Assert.IsFalse(b.Intersects(new Bounds(new Vector3(float.NaN, 0f, 0f), Vector3.one)), "NaN centre");
            Assert.IsTrue(b.Contains(new Vector3(1f, 0f, 0f)), "point on a face");
            Check.Exactly(4f, b.SqrDistance(new Vector3(3f, 0f, 0f)), "SqrDistance");
            float distance;
            Assert.IsTrue(b.IntersectRay(new Ray(new Vector3(-5f, 0f, 0f), Vector3.right), out distance), "ray hit");
            Check.Exactly(4f, distance, "ray entry");
        }

        [Test]
        static void RaysAndPlanes()
        {
            Ray ray = new Ray(Vector3.zero, new Vector3(0f, 0f, 10f));
            Check.Exactly(Vector3.forward, ray.direction, "normalised direction");
            Check.Exactly(new Vector3(0f, 0f, 2f), ray.GetPoint(2f), "GetPoint");
            Check.Exactly(Vector3.zero, new Ray(Vector3.zero, new Vector3(0f, 0f, 0.000001f)).direction, "tiny direction");

            Plane p = new Plane(new Vector3(0f, 2f, 0f), new Vector3(0f, 1f, 0f));
            Check.Exactly(Vector3.up, p.normal, "normal");
            Check.Exactly(-2f, p.distance, "distance uses the normal as passed");
            Plane three = new Plane(Vector3.zero, new Vector3(0f, 0f, 1f), new Vector3(1f, 0f, 0f));
            Check.Exactly(Vector3.up, three.normal, "three-point normal");
            Check.Exactly(0f, three.distance, "three-point distance");
            Assert.IsFalse(three.GetSide(new Vector3(4f, 0f, 4f)), "point on the plane");
            Plane one = new Plane(Vector3.up, -1f);
            Assert.IsTrue(one.SameSide(new Vector3(0f, 2f, 0f), new Vector3(0f, 3f, 0f)), "same side");
            Assert.IsFalse(one.SameSide(new Vector3(0f, 0.5f, 0f), new Vector3(0f, 2f, 0f)), "opposite sides");

            float enter;
            Assert.IsFalse(three.Raycast(new Ray(Vector3.up, Vector3.right), out enter), "parallel");
            Check.Exactly(0f, enter, "parallel enter");
            Assert.IsTrue(three.Raycast(new Ray(new Vector3(0f, 5f, 0f), Vector3.down), out enter), "hit");
            Check.Exactly(5f, enter, "hit enter");
            Assert.IsFalse(three.Raycast(new Ray(new Vector3(0f, 5f, 0f), Vector3.up), out enter), "behind");
            Check.Exactly(-5f, enter, "behind enter");
        }
    }
}
