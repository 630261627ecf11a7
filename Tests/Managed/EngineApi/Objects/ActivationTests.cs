using System.Collections.Generic;
using TavikEngine;
using TavikTests;

// Records the calls the engine makes to it, with its game object's name, in one list for all
// instances.
public class ActivationRecorder : MonoBehaviour
{
    static readonly List<string> calls = new List<string>();

    // The calls recorded since the last Take, separated by commas.
    public static string Take()
    {
        string taken = string.Join(", ", calls.ToArray());
        calls.Clear();
        return taken;
    }

    void Awake() { calls.Add(name + " Awake"); }
    void OnEnable() { calls.Add(name + " OnEnable"); }
    void OnDisable() { calls.Add(name + " OnDisable"); }
}

namespace ObjectTests
{
    public class ActivationTests
    {
        // root with children a (holding a1) and b, each with a recorder, all active.
        static GameObject[] Hierarchy(bool active)
        {
            ActivationRecorder.Take();
            GameObject root = new GameObject("root");
            GameObject a = new GameObject("a");
            GameObject a1 = new GameObject("a1");
            GameObject b = new GameObject("b");
            a.transform.parent = root.transform;
            a1.transform.parent = a.transform;
            b.transform.parent = root.transform;
            GameObject[] all = { root, a, a1, b };
            foreach (GameObject gameObject in all)
            {
                gameObject.active = active;
                Assert.IsTrue(gameObject.AddComponent(typeof(ActivationRecorder)) is ActivationRecorder, gameObject.name);
            }
            return all;
        }

        [Test]
        public void SetActiveRecursivelySwitchesTheDeepestObjectsFirst()
        {
            GameObject root = Hierarchy(true)[0];
            Assert.AreEqual("root Awake, root OnEnable, a Awake, a OnEnable, a1 Awake, a1 OnEnable, b Awake, b OnEnable",
                            ActivationRecorder.Take(), "scripts added to active objects wake at once");

            root.SetActiveRecursively(false);
            Assert.AreEqual("a1 OnDisable, a OnDisable, b OnDisable, root OnDisable", ActivationRecorder.Take());
            root.SetActiveRecursively(false);
            Assert.AreEqual("", ActivationRecorder.Take(), "nothing changes state a second time");
            root.SetActiveRecursively(true);
            Assert.AreEqual("a1 OnEnable, a OnEnable, b OnEnable, root OnEnable", ActivationRecorder.Take());
        }

        [Test]
        public void SetActiveRecursivelyWakesScriptsOfInactiveObjectsDeepestFirst()
        {
            GameObject root = Hierarchy(false)[0];
            Assert.AreEqual("", ActivationRecorder.Take(), "scripts of inactive objects sleep");

            root.SetActiveRecursively(true);
            Assert.AreEqual("a1 Awake, a1 OnEnable, a Awake, a OnEnable, b Awake, b OnEnable, root Awake, root OnEnable",
                            ActivationRecorder.Take());
        }
    }
}
