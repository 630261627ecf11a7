using System;
using TavikEngine;
using TavikTests;

namespace ObjectTests
{
    public class ScriptRecursionTests
    {
        // Endless recursion that calls the engine at every level.
        static float Deeper(Transform transform, GameObject gameObject, int depth)
        {
            Vector3 position = transform.position;
            gameObject.GetComponent(typeof(Transform));
            return position.x + Deeper(transform, gameObject, depth + 1);
        }

        [Test]
        public void RecursionThroughEngineCallsEndsInAnExceptionInTheScript()
        {
            Transform transform = NativeScene.CreateTransform("recursing");
            for (int round = 0; round < 2; ++round)
            {
                StackOverflowException thrown = Assert.Throws<StackOverflowException>(
                    () => Deeper(transform, transform.gameObject, 0), "round " + round);
                Assert.AreEqual("Too little stack left for an engine call (endless recursion?)", thrown.Message);
            }
            transform.position = new Vector3(1, 2, 3);
            Assert.AreEqual(new Vector3(1, 2, 3), transform.position, "engine calls work again");
            NativeScene.DestroyGameObjectOf(transform);
        }
    }
}
