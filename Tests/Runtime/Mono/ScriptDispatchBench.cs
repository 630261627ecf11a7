using System.Collections.Generic;
using TavikEngine;

namespace TavikBench
{
    // The receiver of the dispatch benchmark: every instance the engine makes joins the list.
    public class DispatchTarget : MonoBehaviour
    {
        public static readonly List<DispatchTarget> All = new List<DispatchTarget>();
        public static int Sum;

        public DispatchTarget()
        {
            All.Add(this);
        }

        public void OnLevelWasLoaded(int level)
        {
            Sum += level;
        }

        // The peer: a plain loop calling the same method on every instance.
        public static int CallAll(int level)
        {
            List<DispatchTarget> all = All;
            for (int i = 0; i < all.Count; ++i)
                all[i].OnLevelWasLoaded(level);
            return Sum;
        }
    }

    // The receiver of the per-frame call benchmark: an empty Update.
    public class UpdateTarget : MonoBehaviour
    {
        public void Update()
        {
        }
    }

    // A script whose Update calls four small helpers of its own, and the same work written out in one
    // method: what Update is once its helpers are inlined.
    public class HelperTarget : MonoBehaviour
    {
        public float Value = 0.5f;

        public void Update()
        {
            Value = Mix(Clamp(Scale(Value, 1.5f)), Offset(Value));
        }

        public void WrittenOut()
        {
            float scaled = Value * 1.5f;
            float clamped = scaled < 0.0f ? 0.0f : scaled > 1.0f ? 1.0f : scaled;
            Value = clamped * 0.75f + (Value + 0.25f) * 0.25f;
        }

        static float Scale(float value, float factor)
        {
            return value * factor;
        }

        static float Clamp(float value)
        {
            return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
        }

        static float Offset(float value)
        {
            return value + 0.25f;
        }

        static float Mix(float a, float b)
        {
            return a * 0.75f + b * 0.25f;
        }
    }
}
