using System.Collections;
using TavikEngine;

namespace TavikBench
{
    // What every coroutine of the benchmark does in a step.
    public static class Spinning
    {
        public static int Steps;

        public static IEnumerator Spin()
        {
            while (true)
            {
                ++Steps;
                yield return null;
            }
        }

        // The peer: the same enumerators stepped by a managed loop, reading Current as the engine does.
        public static object StepAll(IEnumerator[] routines)
        {
            object last = null;
            for (int i = 0; i < routines.Length; ++i)
                if (routines[i].MoveNext())
                    last = routines[i].Current;
            return last;
        }

        public static IEnumerator[] MakeRoutines(int count)
        {
            IEnumerator[] routines = new IEnumerator[count];
            for (int i = 0; i < count; ++i)
                routines[i] = Spin();
            return routines;
        }
    }
}

// A script whose one coroutine, started by the bench, yields null every frame.
public class SpinningBehaviour : MonoBehaviour
{
    public void Begin()
    {
        StartCoroutine(TavikBench.Spinning.Spin());
    }
}
