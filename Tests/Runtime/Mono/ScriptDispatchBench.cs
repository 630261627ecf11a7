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
}
