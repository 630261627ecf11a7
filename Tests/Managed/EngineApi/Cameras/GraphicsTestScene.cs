using System;
using TavikEngine;
using TavikTests;

namespace CameraTests
{
    // Game objects the graphics tests make, destroyed again at the end of each test.
    public sealed class GraphicsTestScene : IDisposable
    {
        readonly System.Collections.Generic.List<GameObject> made = new System.Collections.Generic.List<GameObject>();

        public GameObject Make(string name)
        {
            GameObject gameObject = new GameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        public Camera MakeCamera(string name)
        {
            return (Camera)Make(name).AddComponent(typeof(Camera));
        }

        public Light MakeLight(string name)
        {
            return (Light)Make(name).AddComponent(typeof(Light));
        }

        // A component whose game object is gone.
        public T Destroyed<T>(T component) where T : Component
        {
            TavikEngine.Object.DestroyImmediate(component.gameObject, false);
            return component;
        }

        public void Dispose()
        {
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    TavikEngine.Object.DestroyImmediate(gameObject, false);
            }
            made.Clear();
        }

        public static void AreNear(Vector3 expected, Vector3 actual, string what)
        {
            if (Math.Abs(expected.x - actual.x) > 1e-3 || Math.Abs(expected.y - actual.y) > 1e-3 ||
                Math.Abs(expected.z - actual.z) > 1e-3)
                throw new AssertionException(what + ": expected " + expected + " but was " + actual);
        }
    }
}
