using TavikEngine;
using TavikTests;

namespace PhysicsTests
{
    public class PhysicMaterialTests
    {
        [Test]
        public void AMaterialMadeByAScriptIsNamedAndUsableAtOnce()
        {
            PhysicMaterial plain = new PhysicMaterial();
            PhysicMaterial named = new PhysicMaterial("ice");
            Assert.AreEqual("", plain.name);
            Assert.AreEqual("ice", named.name);
            Assert.AreEqual(0.4f, named.dynamicFriction);
            Assert.AreEqual(0.4f, named.staticFriction);
            Assert.AreEqual(0f, named.bouncyness);
            Assert.AreEqual(PhysicMaterialCombine.Average, named.frictionCombine);
            TavikEngine.Object.DestroyImmediate(plain);
            TavikEngine.Object.DestroyImmediate(named);
        }

        [Test]
        public void ValuesReadBack()
        {
            PhysicMaterial material = new PhysicMaterial("rubber");
            material.dynamicFriction = 0.7f;
            material.staticFriction = 0.9f;
            material.bouncyness = 0.5f;
            material.dynamicFriction2 = 0.2f;
            material.staticFriction2 = 0.3f;
            material.frictionCombine = PhysicMaterialCombine.Maximum;
            material.bounceCombine = PhysicMaterialCombine.Multiply;
            material.frictionDirection = new Vector3(0, 0, 1);
            Assert.AreEqual(0.7f, material.dynamicFriction);
            Assert.AreEqual(0.9f, material.staticFriction);
            Assert.AreEqual(0.5f, material.bouncyness);
            Assert.AreEqual(0.2f, material.dynamicFriction2);
            Assert.AreEqual(0.3f, material.staticFriction2);
            Assert.AreEqual(PhysicMaterialCombine.Maximum, material.frictionCombine);
            Assert.AreEqual(PhysicMaterialCombine.Multiply, material.bounceCombine);
            Assert.AreEqual(new Vector3(0, 0, 1), material.frictionDirection2);
            TavikEngine.Object.DestroyImmediate(material);
            Assert.AreEqual("", Assert.Throws<System.NullReferenceException>(() => { float f = material.bouncyness; }).Message);
        }
    }

    public class PhysicsSettingsTests
    {
        [Test]
        public void SettingsReachTheManager()
        {
            Vector3 gravity = Physics.gravity;
            Assert.AreEqual(new Vector3(0, -9.81f, 0), gravity);
            Physics.gravity = new Vector3(0, -2, 0);
            Assert.AreEqual(new Vector3(0, -2, 0), Physics.gravity);
            Physics.gravity = gravity;

            float threshold = Physics.bounceThreshold;
            Physics.bounceThresholdAlias = 3;
            Assert.AreEqual(3f, Physics.bounceThreshold);
            Assert.AreEqual(3f, Physics.bounceThresholdAlias);
            Physics.bounceThreshold = threshold;

            float maxAngular = Physics.maxAngularVelocity;
            Physics.maxAngularVelocity = 9;
            Assert.AreEqual(9f, Physics.maxAngularVelocity);
            Physics.maxAngularVelocity = maxAngular;

            float penetration = Physics.minPenetrationForPenalty;
            foreach (float value in new[] { 0.01f, 0.1f, 0f })
            {
                Physics.minPenetrationForPenalty = value;
                Assert.AreEqual(value, Physics.minPenetrationForPenalty, "minPenetrationForPenalty " + value);
            }
            Physics.minPenetrationForPenalty = penetration;
        }
    }
}
