using TavikEngine;
using TavikTests;

namespace PhysicsTests
{
    public class ComponentGetterTests
    {
        [Test]
        public void GameObjectsAndTheirComponentsFindTheirPhysicsComponents()
        {
            using (SceneObjects scene = new SceneObjects())
            {
                GameObject full = scene.Make("full", Vector3.zero, "Rigidbody", "ConstantForce", "BoxCollider");
                GameObject bare = scene.Make("bare", new Vector3(5, 0, 0));
                Rigidbody body = full.rigidbody;
                ConstantForce push = full.constantForce;
                Collider box = full.collider;
                Assert.IsNotNull(body);
                Assert.IsNotNull(push);
                Assert.IsNotNull(box);
                Assert.AreEqual("TavikEngine.BoxCollider", box.GetType().FullName, "a box collider is a managed BoxCollider");
                foreach (Component component in new Component[] { full.transform, body, push, box })
                {
                    Assert.AreSame(body, component.rigidbody);
                    Assert.AreSame(push, component.constantForce);
                    Assert.AreSame(box, component.collider);
                }
                Assert.IsNull(bare.rigidbody);
                Assert.IsNull(bare.constantForce);
                Assert.IsNull(bare.collider);
                Assert.IsNull(bare.transform.rigidbody);
                Assert.IsNull(bare.transform.constantForce);
                Assert.IsNull(bare.transform.collider);
            }
        }

        [Test]
        public void GettersOfAComponentWithoutAGameObjectRaise()
        {
            Transform orphan = (Transform)AssetUtility.CreateEngineObject("Transform");
            const string message = "The component is not attached to any game object!";
            Assert.AreEqual(message, Assert.Throws<TavikException>(() => { Rigidbody b = orphan.rigidbody; }).Message);
            Assert.AreEqual(message, Assert.Throws<TavikException>(() => { ConstantForce f = orphan.constantForce; }).Message);
            Assert.AreEqual(message, Assert.Throws<TavikException>(() => { Collider c = orphan.collider; }).Message);
            TavikEngine.Object.DestroyImmediate(orphan);
        }
    }
}
