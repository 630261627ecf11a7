using System;

namespace TavikEngine
{
    // Single-precision helpers. Every expression is evaluated in double and rounded once where it is
    // stored, written out with casts so that the result does not depend on the JIT's float mode.
    public static partial class Mathf
    {
        const float SmallestPositive = 1.401298e-45f;

        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Tan(float f) { return (float)Math.Tan(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Atan(float f) { return (float)Math.Atan(f); }
        public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Exp(float power) { return (float)Math.Exp(power); }

        public static float Log(float f, float p)
        {
            float quotient = (float)(Math.Log(f) / Math.Log(p));
            return quotient == 0f ? 0f : quotient;
        }

        public static float Log(float f) { return (float)Math.Log(f); }
        public static float Log10(float f) { return (float)Math.Log10(f); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        public static float Round(float f) { return (float)Math.Round((double)f); }
        public static float Ceil(float f) { return (float)((double)(float)Math.Floor(f) + 1.0); }
        public static int FloorToInt(float f) { return (int)Math.Floor(f); }
        public static int RoundToInt(float f) { return (int)Math.Round((double)f); }
        public static int CeilToInt(float f) { return (int)Math.Floor(f) + 1; }

        public static float Abs(float f) { return f < 0f ? -f : f; }
        public static int Abs(int value) { return Math.Abs(value); }

        public static float Min(float a, float b) { return a < b ? a : b; }
        public static int Min(int a, int b) { return a < b ? a : b; }
        public static float Max(float a, float b) { return a > b ? a : b; }
        public static int Max(int a, int b) { return a > b ? a : b; }

        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static float Clamp01(float value)
        {
            if (value < 0f)
                return 0f;
            if (value > 1f)
                return 1f;
            return value;
        }

        public static float Sign(float f) { return f >= 0f ? 1f : -1f; }

        public static bool Approximately(float a, float b)
        {
            float difference = (float)((double)a - b);
            return Abs(difference) < SmallestPositive;
        }

        public static float Lerp(float from, float to, float t)
        {
            return (float)(from + ((double)to - from) * Clamp01(t));
        }

        public static float LerpAngle(float a, float b, float t)
        {
            float d = Repeat((float)((double)b - a), 360f);
            if (d > 180f)
                d = (float)((double)d - 360.0);
            return (float)(a + (double)d * Clamp01(t));
        }

        public static float SmoothStep(float from, float to, float t)
        {
            t = Clamp01(t);
            t = (float)(-2.0 * t * t * t + 3.0 * t * t);
            return (float)((double)to * t + (double)from * (1.0 - t));
        }

        public static float Gamma(float value, float absmax, float gamma)
        {
            bool negative = value < 0f;
            float a = Abs(value);
            if (a > absmax)
                return negative ? -a : a;
            float r = (float)((double)Pow((float)((double)a / absmax), gamma) * absmax);
            return negative ? -r : r;
        }

        public static float InverseLerp(float from, float to, float value)
        {
            if (from < to)
            {
                if (value < from)
                    return 0f;
                if (value > to)
                    return 1f;
                return (float)(((double)value - from) / ((double)to - from));
            }
            if (!(from > to))
                return 0f;
            if (value < to)
                return 1f;
            if (value > from)
                return 0f;
            return (float)(1.0 - ((double)value - to) / ((double)from - to));
        }

        public static float Repeat(float t, float length)
        {
            return (float)(t - (double)Floor((float)((double)t / length)) * length);
        }

        public static float PingPong(float t, float length)
        {
            t = Repeat(t, (float)((double)length * 2.0));
            return (float)(length - (double)Abs((float)((double)t - length)));
        }

        public static float DeltaAngle(float current, float target)
        {
            float d = Repeat((float)((double)target - current), 360f);
            if (d > 180f)
                d = (float)((double)d - 360.0);
            return d;
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime,
                                       float maxSpeed, float deltaTime)
        {
            smoothTime = Max(0.0001f, smoothTime);
            float omega = (float)(2.0 / smoothTime);
            float x = (float)((double)omega * deltaTime);
            float e = (float)(1.0 / (1.0 + x + 0.48f * (double)x * x + 0.235f * (double)x * x * x));
            float change = (float)((double)current - target);
            float originalTarget = target;
            float maxChange = (float)((double)maxSpeed * smoothTime);
            change = Clamp(change, -maxChange, maxChange);
            target = (float)((double)current - change);
            float temp = (float)((currentVelocity + (double)omega * change) * deltaTime);
            currentVelocity = (float)((currentVelocity - (double)omega * temp) * e);
            float output = (float)(target + ((double)change + temp) * e);
            if (((float)((double)originalTarget - current) > 0f) == (output > originalTarget))
            {
                output = originalTarget;
                // Without a time step the velocity cannot be derived from 0 / 0: at the target it is zero,
                // past it the velocity of the call is kept.
                if (deltaTime != 0f)
                    currentVelocity = (float)(((double)output - originalTarget) / deltaTime);
                else if (current == originalTarget)
                    currentVelocity = 0f;
            }
            return output;
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime,
                                       float maxSpeed)
        {
            float deltaTime = Time.deltaTime;
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, deltaTime);
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime)
        {
            float deltaTime = Time.deltaTime;
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, deltaTime);
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity,
                                            float smoothTime, float maxSpeed)
        {
            float deltaTime = Time.deltaTime;
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime, maxSpeed, deltaTime);
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime)
        {
            float deltaTime = Time.deltaTime;
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, deltaTime);
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity,
                                            float smoothTime, float maxSpeed, float deltaTime)
        {
            target = (float)(current + (double)DeltaAngle(current, target));
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, deltaTime);
        }

        public static int ClosestPowerOfTwo(int value)
        {
            return INTERNAL_CALL_ClosestPowerOfTwo(value);
        }

        public static float PerlinNoise(float x, float y)
        {
            return INTERNAL_CALL_PerlinNoise(x, y);
        }
    }
}
