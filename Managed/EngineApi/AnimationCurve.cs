using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // How a curve or a clip continues past its ends.
    public enum WrapMode
    {
        Default = 0,
        Once = 1,
        Loop = 2,
        PingPong = 4,
        ClampForever = 8,
    }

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

        // Keys have one interpolation mode: reads 0, writes are ignored.
        public int keyMode
        {
            get { return 0; }
            set { }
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

        void Init(Keyframe[] keys)
        {
            INTERNAL_CALL_Init(this, keys);
        }

        void Cleanup()
        {
            INTERNAL_CALL_Cleanup(this);
        }

        public float Evaluate(float time)
        {
            return INTERNAL_CALL_Evaluate(this, time);
        }

        public Keyframe[] keys
        {
            get { return GetKeys(); }
            set { SetKeys(value); }
        }

        Keyframe[] GetKeys()
        {
            return INTERNAL_CALL_GetKeys(this);
        }

        void SetKeys(Keyframe[] keys)
        {
            INTERNAL_CALL_SetKeys(this, keys);
        }

        public Keyframe this[int index]
        {
            get { return GetKey_Internal(index); }
        }

        Keyframe GetKey_Internal(int index)
        {
            return INTERNAL_CALL_GetKey_Internal(this, index);
        }

        public int AddKey(float time, float value)
        {
            return INTERNAL_CALL_AddKey(this, time, value);
        }

        public int AddKey(Keyframe key)
        {
            return AddKey_Internal(key);
        }

        int AddKey_Internal(Keyframe key)
        {
            return INTERNAL_CALL_AddKey_Internal(this, ref key);
        }

        public int MoveKey(int index, Keyframe key)
        {
            return INTERNAL_CALL_MoveKey(this, index, ref key);
        }

        public void RemoveKey(int index)
        {
            INTERNAL_CALL_RemoveKey(this, index);
        }

        public void SmoothTangents(int index, float weight)
        {
            INTERNAL_CALL_SmoothTangents(this, index, weight);
        }

        // A straight line between two points: the slope in double precision, stored as a float.
        public static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            float slope = (float)(((double)valueEnd - (double)valueStart) / ((double)timeEnd - (double)timeStart));
            Keyframe[] keys = new Keyframe[2];
            keys[0] = new Keyframe(timeStart, valueStart, 0f, slope);
            keys[1] = new Keyframe(timeEnd, valueEnd, slope, 0f);
            return new AnimationCurve(keys);
        }

        public static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            Keyframe[] keys = new Keyframe[2];
            keys[0] = new Keyframe(timeStart, valueStart, 0f, 0f);
            keys[1] = new Keyframe(timeEnd, valueEnd, 0f, 0f);
            return new AnimationCurve(keys);
        }
    }
}
