using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // One key of a float curve.
    [StructLayout(LayoutKind.Sequential)]
    public struct Keyframe
    {
        public float time;
        public float value;
        public float inTangent;
        public float outTangent;

        public Keyframe(float time, float value)
        {
            this.time = time;
            this.value = value;
            inTangent = 0f;
            outTangent = 0f;
        }

        public Keyframe(float time, float value, float inTangent, float outTangent)
        {
            this.time = time;
            this.value = value;
            this.inTangent = inTangent;
            this.outTangent = outTangent;
        }
    }

    // A float curve owned by this object: the native curve is made by the constructor and freed by
    // the finaliser.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class AnimationCurve
    {
        internal IntPtr m_Curve;

        public AnimationCurve(params Keyframe[] keys)
        {
            Init(keys);
        }

        public AnimationCurve()
        {
            Init(null);
        }

        ~AnimationCurve()
        {
            Cleanup();
        }
    }
}
