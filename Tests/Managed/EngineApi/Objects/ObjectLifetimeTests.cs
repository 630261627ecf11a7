using System.Reflection;
using TavikEngine;
using TavikTests;

namespace ObjectTests
{
    public class ObjectLifetimeTests
    {
        static int InstanceIDOf(TavikEngine.Object obj)
        {
            FieldInfo field = typeof(TavikEngine.Object).GetField("m_InstanceID",
                                                                  BindingFlags.NonPublic | BindingFlags.Instance);
            return (int)field.GetValue(obj);
        }

        [Test]
        public void ADestroyedWrapperEqualsNullAndKeepsItsInstanceID()
        {
            Transform transform = NativeScene.CreateTransform("short lived");
            GameObject gameObject = transform.gameObject;
            int id = InstanceIDOf(gameObject);
            Assert.IsTrue(id != 0, "a live object has an instance ID");
            NativeScene.DestroyGameObjectOf(transform);

            Assert.IsTrue(gameObject == null, "== null");
            Assert.IsTrue(null == gameObject, "null ==");
            Assert.IsFalse(gameObject != null, "!= null");
            Assert.IsFalse(gameObject, "as a condition");
            Assert.IsTrue(gameObject.Equals(null), "Equals(null)");
            Assert.IsTrue(transform == null, "its component is gone too");
            Assert.IsFalse(object.ReferenceEquals(gameObject, null), "the wrapper itself remains");
            Assert.AreEqual(id, InstanceIDOf(gameObject));
            Assert.AreEqual(id, gameObject.GetHashCode());
        }

        [Test]
        public void DestroyKeepsTheObjectAliveUntilTheDelayedPass()
        {
            GameObject gameObject = NativeScene.CreateTransform("destroyed later").gameObject;
            int id = InstanceIDOf(gameObject);
            TavikEngine.Object.Destroy(gameObject);
            Assert.IsTrue(gameObject != null, "alive right after Destroy");
            Assert.AreEqual("destroyed later", gameObject.name);
            Assert.AreSame(gameObject, GameObject.Find("destroyed later"));

            NativeClock.RunDelayedCalls();
            Assert.IsTrue(gameObject == null, "gone after the delayed pass");
            Assert.IsNull(GameObject.Find("destroyed later"));
            Assert.AreEqual(id, InstanceIDOf(gameObject));
        }

        [Test]
        public void DestroyWithADelayWaitsForTheTime()
        {
            GameObject gameObject = NativeScene.CreateTransform("destroyed in a second").gameObject;
            NativeClock.ResetTime();
            TavikEngine.Object.Destroy(gameObject, 1.0F);
            NativeClock.RunDelayedCalls();
            Assert.IsTrue(gameObject != null, "not due yet");

            // Short frames: a long one would be clipped to the largest frame time.
            for (int frame = 0; frame < 15; ++frame)
            {
                NativeClock.AdvanceRealTime(0.1);
                NativeClock.NextFrame();
            }
            NativeClock.RunDelayedCalls();
            Assert.IsTrue(gameObject == null, "due after the delay");
        }
    }
}
