using System;
using System.Collections.Generic;
using TavikEngine;

namespace TavikTests
{
    // Game objects made by one test, destroyed when it ends (those it has not destroyed itself).
    public class SceneObjects : IDisposable
    {
        readonly List<GameObject> made = new List<GameObject>();

        public GameObject Make(string name, Vector3 position, params string[] components)
        {
            GameObject made = new GameObject(name);
            made.transform.position = position;
            foreach (string component in components)
                made.AddComponent(component);
            this.made.Add(made);
            return made;
        }

        // A box body of that mass without gravity, so that only the forces the test brings move it.
        public Rigidbody Body(string name, Vector3 position, float mass)
        {
            Rigidbody body = (Rigidbody)Make(name, position, "Rigidbody", "BoxCollider").rigidbody;
            body.mass = mass;
            body.useGravity = false;
            return body;
        }

        public virtual void Dispose()
        {
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    TavikEngine.Object.DestroyImmediate(gameObject);
            }
        }
    }
}
