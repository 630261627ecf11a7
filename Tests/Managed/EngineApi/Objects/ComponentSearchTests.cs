using System;
using TavikEngine;
using TavikTests;

namespace ObjectTests
{
    public class ComponentSearchTests
    {
        [Test]
        public void GetComponentInChildrenPassesThroughAnInactiveParentToAnActiveChild()
        {
            GameObject parent = new GameObject("inactive parent");
            GameObject child = new GameObject("active child");
            child.transform.parent = parent.transform;
            parent.active = false;
            Assert.IsTrue(child.active);

            Assert.AreSame(child.transform, parent.GetComponentInChildren(typeof(Transform)));
            Assert.AreSame(child.transform, parent.transform.GetComponentInChildren(typeof(Transform)));
            parent.active = true;
            Assert.AreSame(parent.transform, parent.GetComponentInChildren(typeof(Transform)), "the object itself first");
        }

        [Test]
        public void GetComponentsInChildrenSkipsInactiveObjectsUnlessAsked()
        {
            GameObject parent = new GameObject("parent");
            GameObject first = new GameObject("first");
            GameObject grandchild = new GameObject("grandchild");
            GameObject second = new GameObject("second");
            first.transform.parent = parent.transform;
            grandchild.transform.parent = first.transform;
            second.transform.parent = parent.transform;
            first.active = false;

            Component[] active = parent.GetComponentsInChildren(typeof(Transform));
            Assert.AreEqual(3, active.Length);
            Assert.AreSame(parent.transform, active[0]);
            Assert.AreSame(grandchild.transform, active[1], "an active descendant of an inactive object");
            Assert.AreSame(second.transform, active[2]);

            Component[] all = parent.transform.GetComponentsInChildren(typeof(Transform), true);
            Assert.AreEqual(4, all.Length);
            Assert.AreSame(first.transform, all[1], "depth first, pre-order");
        }

        [Test]
        public void TheConstructorAddsTheListedComponents()
        {
            GameObject plain = new GameObject("plain", new Type[0]);
            Assert.IsNotNull(plain.transform);
            Assert.AreEqual(1, plain.GetComponents(typeof(Component)).Length);
        }

        [Test]
        public void ADestroyedTransformArgumentSelectsTheFallback()
        {
            Transform transform = new GameObject("mover").transform;
            transform.rotation = Quaternion.Euler(0, 90, 0);
            Transform gone = new GameObject("gone").transform;
            TavikEngine.Object.DestroyImmediate(gone.gameObject);

            Quaternion before = transform.rotation;
            transform.LookAt((Transform)null);
            transform.LookAt(gone);
            Assert.IsTrue(before == transform.rotation, "LookAt a missing target");

            transform.Translate(new Vector3(0, 0, 1), gone);
            Assert.IsTrue(new Vector3(0, 0, 1) == transform.position, "world axes");
            Transform turned = new GameObject("turned").transform;
            turned.rotation = Quaternion.Euler(0, 90, 0);
            transform.Translate(0, 0, 1, turned);
            Assert.IsTrue(new Vector3(1, 0, 1) == transform.position, "the other transform's axes");

            Transform target = new GameObject("target").transform;
            target.position = new Vector3(0, 0, 5);
            transform.LookAt(target);
            Assert.IsTrue(new Vector3(-1, 0, 4).normalized == transform.forward, "toward the target");
        }
    }
}
