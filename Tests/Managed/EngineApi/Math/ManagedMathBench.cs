using TavikEngine;

// Loops over the engine's math types for the managed math benchmark: each method runs one operation
// count times on 64 prepared inputs and returns a sum of the results so that none is left out.
namespace TavikBench
{
    public static class EngineMath
    {
        const int InputMask = 63;
        static readonly Vector3[] vectors = new Vector3[InputMask + 1];
        static readonly Quaternion[] rotations = new Quaternion[InputMask + 1];
        static readonly Matrix4x4[] matrices = new Matrix4x4[InputMask + 1];

        static EngineMath()
        {
            for (int i = 0; i <= InputMask; ++i)
            {
                vectors[i] = new Vector3(BenchInputs.X(i), BenchInputs.Y(i), BenchInputs.Z(i));
                float[] q = BenchInputs.Rotation(i);
                rotations[i] = new Quaternion(q[0], q[1], q[2], q[3]);
                matrices[i] = Matrix4x4.TRS(vectors[i], rotations[i], new Vector3(1f + 0.1f * i, 2f, 0.5f));
            }
        }

        public static float Vector3Add(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += (vectors[n & InputMask] + vectors[(n + 1) & InputMask]).x;
            return sum;
        }

        public static float Vector3Cross(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Vector3.Cross(vectors[n & InputMask], vectors[(n + 1) & InputMask]).y;
            return sum;
        }

        public static float Vector3Dot(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Vector3.Dot(vectors[n & InputMask], vectors[(n + 1) & InputMask]);
            return sum;
        }

        public static float Vector3Normalize(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Vector3.Normalize(vectors[n & InputMask]).z;
            return sum;
        }

        public static float Vector3Lerp(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Vector3.Lerp(vectors[n & InputMask], vectors[(n + 1) & InputMask], 0.25f).x;
            return sum;
        }

        public static float QuaternionProduct(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += (rotations[n & InputMask] * rotations[(n + 1) & InputMask]).w;
            return sum;
        }

        public static float QuaternionRotateVector(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += (rotations[n & InputMask] * vectors[(n + 1) & InputMask]).x;
            return sum;
        }

        public static float QuaternionSlerp(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Quaternion.Slerp(rotations[n & InputMask], rotations[(n + 1) & InputMask], 0.25f).w;
            return sum;
        }

        public static float Matrix4x4Product(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += (matrices[n & InputMask] * matrices[(n + 1) & InputMask]).m03;
            return sum;
        }

        public static float Matrix4x4TransformPoint(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += matrices[n & InputMask].MultiplyPoint3x4(vectors[(n + 1) & InputMask]).x;
            return sum;
        }

        public static float Matrix4x4Inverse(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Matrix4x4.Inverse(matrices[n & InputMask]).m03;
            return sum;
        }

        public static float Matrix4x4TRS(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Matrix4x4.TRS(vectors[n & InputMask], rotations[(n + 1) & InputMask], vectors[(n + 2) & InputMask]).m03;
            return sum;
        }
    }

    // The inputs both sides of the benchmark use.
    public static class BenchInputs
    {
        public static float X(int i) { return 0.5f + i; }
        public static float Y(int i) { return 1f - 0.25f * i; }
        public static float Z(int i) { return 0.1f * i - 3f; }

        // A unit quaternion (x, y, z, w).
        public static float[] Rotation(int i)
        {
            float x = 0.1f * i, y = 1f - 0.01f * i, z = 0.3f, w = 0.5f + 0.02f * i;
            float length = (float)System.Math.Sqrt(x * x + y * y + z * z + w * w);
            return new float[] { x / length, y / length, z / length, w / length };
        }
    }
}
