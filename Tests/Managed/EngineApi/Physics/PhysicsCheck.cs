using System;
using TavikEngine;
using TavikTests;

namespace PhysicsTests
{
    // Game objects made by one test, destroyed when it ends.
    public sealed class PhysicsScene : IDisposable
    {
        private readonly System.Collections.Generic.List<GameObject> made = new System.Collections.Generic.List<GameObject>();

        public GameObject Make(string name, Vector3 position, params string[] components)
        {
            GameObject made = new GameObject(name);
            made.transform.position = position;
            foreach (string component in components)
                made.AddComponent(component);
            this.made.Add(made);
            return made;
        }

        // A body of that mass without gravity, so that only the test's forces move it.
        public Rigidbody Body(string name, Vector3 position, float mass)
        {
            Rigidbody body = (Rigidbody)Make(name, position, "Rigidbody", "BoxCollider").rigidbody;
            body.mass = mass;
            body.useGravity = false;
            return body;
        }

        public void Dispose()
        {
            foreach (GameObject gameObject in made)
                TavikEngine.Object.DestroyImmediate(gameObject);
        }
    }

    public static class PhysicsCheck
    {
        public static void Near(Vector3 expected, Vector3 actual, string what)
        {
            const float tolerance = 1e-5f;
            if (Math.Abs(expected.x - actual.x) > tolerance || Math.Abs(expected.y - actual.y) > tolerance ||
                Math.Abs(expected.z - actual.z) > tolerance)
                Assert.AreEqual(expected, actual, what);
        }
    }
}
