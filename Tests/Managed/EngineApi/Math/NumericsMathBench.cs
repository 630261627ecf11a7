using System.Numerics;

// The same loops over System.Numerics, the managed math benchmark's peer. Its matrices keep the same
// values in the library's row-vector layout; only the work done per call is compared.
namespace TavikBench
{
    public static class NumericsMath
    {
        const int InputMask = 63;
        static readonly Vector3[] vectors = new Vector3[InputMask + 1];
        static readonly Quaternion[] rotations = new Quaternion[InputMask + 1];
        static readonly Matrix4x4[] matrices = new Matrix4x4[InputMask + 1];

        static NumericsMath()
        {
            for (int i = 0; i <= InputMask; ++i)
            {
                vectors[i] = new Vector3(BenchInputs.X(i), BenchInputs.Y(i), BenchInputs.Z(i));
                float[] q = BenchInputs.Rotation(i);
                rotations[i] = new Quaternion(q[0], q[1], q[2], q[3]);
                matrices[i] = TRS(vectors[i], rotations[i], new Vector3(1f + 0.1f * i, 2f, 0.5f));
            }
        }

        static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale)
        {
            return Matrix4x4.CreateScale(scale) * Matrix4x4.CreateFromQuaternion(rotation) * Matrix4x4.CreateTranslation(position);
        }

        public static float Vector3Add(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += (vectors[n & InputMask] + vectors[(n + 1) & InputMask]).X;
            return sum;
        }

        public static float Vector3Cross(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Vector3.Cross(vectors[n & InputMask], vectors[(n + 1) & InputMask]).Y;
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
                sum += Vector3.Normalize(vectors[n & InputMask]).Z;
            return sum;
        }

        public static float Vector3Lerp(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Vector3.Lerp(vectors[n & InputMask], vectors[(n + 1) & InputMask], 0.25f).X;
            return sum;
        }

        public static float QuaternionProduct(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += (rotations[n & InputMask] * rotations[(n + 1) & InputMask]).W;
            return sum;
        }

        public static float QuaternionRotateVector(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Vector3.Transform(vectors[(n + 1) & InputMask], rotations[n & InputMask]).X;
            return sum;
        }

        public static float QuaternionSlerp(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Quaternion.Slerp(rotations[n & InputMask], rotations[(n + 1) & InputMask], 0.25f).W;
            return sum;
        }

        public static float Matrix4x4Product(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += (matrices[n & InputMask] * matrices[(n + 1) & InputMask]).M41;
            return sum;
        }

        public static float Matrix4x4TransformPoint(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += Vector3.Transform(vectors[(n + 1) & InputMask], matrices[n & InputMask]).X;
            return sum;
        }

        public static float Matrix4x4Inverse(int count)
        {
            float sum = 0f;
            Matrix4x4 inverse;
            for (int n = 0; n < count; ++n)
            {
                Matrix4x4.Invert(matrices[n & InputMask], out inverse);
                sum += inverse.M41;
            }
            return sum;
        }

        public static float Matrix4x4TRS(int count)
        {
            float sum = 0f;
            for (int n = 0; n < count; ++n)
                sum += TRS(vectors[n & InputMask], rotations[(n + 1) & InputMask], vectors[(n + 2) & InputMask]).M41;
            return sum;
        }
    }
}
