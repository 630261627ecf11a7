using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;

namespace ObjectTests
{
    public class TransformTests
    {
        const float Tolerance = 1e-5f;

        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            if (!(Vector3.Distance(expected, actual) <= Tolerance))
                throw new AssertionException(string.Format("{0}: expected {1} but was {2}", what, expected, actual));
        }

        // q and -q are the same rotation.
        static void SameRotation(Quaternion expected, Quaternion actual, string what)
        {
            if (!(Math.Abs(Quaternion.Dot(expected, actual)) >= 1 - Tolerance))
                throw new AssertionException(string.Format("{0}: expected {1} but was {2}", what, expected, actual));
        }

        [Test]
        public void TranslateSelfFollowsTheRotationAndWorldIgnoresIt()
        {
            Transform transform = NativeScene.CreateTransform("mover");
            transform.rotation = Quaternion.Euler(0, 90, 0);
            transform.Translate(new Vector3(0, 0, 1));
            Near(new Vector3(1, 0, 0), transform.position, "Self is the default");
            transform.Translate(0, 0, 1, Space.World);
            Near(new Vector3(1, 0, 1), transform.position, "World");
            transform.Translate(0, 1, 0, Space.Self);
            Near(new Vector3(1, 1, 1), transform.position, "Self about y keeps y");
        }

        [Test]
        public void RotateInWorldEqualsTheRotationOnTheLeftAndSelfOnTheRight()
        {
            Transform parent = NativeScene.CreateTransform("parent");
            parent.rotation = Quaternion.Euler(0, 0, 40);
            Transform child = NativeScene.CreateTransform("child");
            child.parent = parent;
            child.rotation = Quaternion.Euler(10, 20, 30);
            Quaternion q = Quaternion.Euler(30, 45, 60);

            Quaternion before = child.rotation;
            child.Rotate(new Vector3(30, 45, 60), Space.World);
            SameRotation(q * before, child.rotation, "World");

            Quaternion local = child.localRotation;
            child.Rotate(30, 45, 60);
            SameRotation(local * q, child.localRotation, "Self");
        }

        [Test]
        public void RotateAboutAnAxisTurnsAboutTheLocalOrTheWorldAxis()
        {
            Transform transform = NativeScene.CreateTransform("turned");
            transform.rotation = Quaternion.Euler(0, 0, 90);
            transform.Rotate(new Vector3(1, 0, 0), 90, Space.World);
            SameRotation(Quaternion.AngleAxis(90, new Vector3(1, 0, 0)) * Quaternion.Euler(0, 0, 90), transform.rotation,
                         "world axis");
            transform.rotation = Quaternion.Euler(0, 0, 90);
            transform.Rotate(new Vector3(1, 0, 0), 90);
            SameRotation(Quaternion.Euler(0, 0, 90) * Quaternion.AngleAxis(90, new Vector3(1, 0, 0)), transform.rotation,
                         "local axis");
        }

        [Test]
        public void RotateAroundHalfATurnMovesAcrossThePointAndTurnsHalfRound()
        {
            Transform transform = NativeScene.CreateTransform("orbiter");
            transform.RotateAround(new Vector3(1, 0, 0), new Vector3(0, 1, 0), 180);
            Near(new Vector3(2, 0, 0), transform.position, "position");
            Near(new Vector3(0, 0, -1), transform.forward, "forward");

            Quaternion rotation = transform.rotation;
            transform.RotateAround(new Vector3(5, 5, 5), new Vector3(0, 1, 0), 0);
            Near(new Vector3(2, 0, 0), transform.position, "angle 0 keeps the position");
            SameRotation(rotation, transform.rotation, "angle 0 keeps the rotation");
        }

        [Test]
        public void LookAtItsOwnPositionChangesNothing()
        {
            Transform transform = NativeScene.CreateTransform("looker");
            transform.position = new Vector3(3, 4, 5);
            transform.rotation = Quaternion.Euler(10, 20, 30);
            Quaternion before = transform.rotation;
            transform.LookAt(new Vector3(3, 4, 5));
            Assert.AreEqual(before, transform.rotation);
        }

        [Test]
        public void LookAtTurnsTheForwardAxisTowardTheTargetEvenAlongTheUpHint()
        {
            Transform transform = NativeScene.CreateTransform("looker");
            transform.position = new Vector3(1, 1, 1);
            transform.LookAt(new Vector3(4, 1, 1));
            Near(new Vector3(1, 0, 0), transform.forward, "sideways");
            transform.LookAt(new Vector3(1, 7, 1));
            Near(new Vector3(0, 1, 0), transform.forward, "straight up, parallel to the up hint");
        }

        [Test]
        public void GetChildOutsideTheChildrenRaises()
        {
            Transform parent = NativeScene.CreateTransform("parent");
            Transform first = NativeScene.CreateTransform("first");
            Transform last = NativeScene.CreateTransform("last");
            first.parent = parent;
            last.parent = parent;
            Assert.AreEqual(2, parent.childCount);
            Assert.AreSame(last, parent.GetChild(parent.childCount - 1), "count - 1 is the last child");
            foreach (int index in new int[] { parent.childCount, -1 })
            {
                TavikException error = Assert.Throws<TavikException>(() => parent.GetChild(index), "index " + index);
                Assert.AreEqual("Transform child out of bounds", error.Message);
            }
        }

        [Test]
        public void SettingADestroyedParentMakesARootThatKeepsItsPlace()
        {
            Transform oldParent = NativeScene.CreateTransform("old parent");
            oldParent.position = new Vector3(0, 3, 0);
            Transform child = NativeScene.CreateTransform("child");
            child.parent = oldParent;
            child.localPosition = new Vector3(1, 0, 0);
            Transform destroyed = NativeScene.CreateTransform("destroyed");
            NativeScene.DestroyGameObjectOf(destroyed);

            child.parent = destroyed;
            Assert.IsNull(child.parent, "destroyed parent");
            Assert.AreEqual(0, oldParent.childCount);
            Near(new Vector3(1, 3, 0), child.position, "world position");
            Assert.Throws<NullReferenceException>(() => destroyed.childCount.ToString(), "a destroyed receiver");
        }

        [Test]
        public void TheEnumeratorSeesAChildAddedDuringTheEnumeration()
        {
            Transform parent = NativeScene.CreateTransform("parent");
            NativeScene.CreateTransform("a").parent = parent;
            NativeScene.CreateTransform("b").parent = parent;
            Transform added = NativeScene.CreateTransform("added");
            List<Transform> visited = new List<Transform>();
            foreach (Transform child in parent)
            {
                if (visited.Count == 0)
                    added.parent = parent;
                visited.Add(child);
            }
            Assert.AreEqual(3, visited.Count);
            Assert.AreSame(added, visited[2]);

            System.Collections.IEnumerator enumerator = parent.GetEnumerator();
            Assert.Throws<TavikException>(() => enumerator.Current.ToString(), "Current before MoveNext");
        }

        [Test]
        public void HierarchyQueries()
        {
            Transform root = NativeScene.CreateTransform("root");
            Transform arm = NativeScene.CreateTransform("arm");
            Transform hand = NativeScene.CreateTransform("hand");
            arm.parent = root;
            hand.parent = arm;
            Assert.AreSame(root, hand.root);
            Assert.AreSame(hand, root.Find("arm/hand"));
            Assert.IsNull(root.Find("leg"));
            Assert.IsTrue(hand.IsChildOf(root));
            Assert.IsTrue(hand.IsChildOf(hand), "itself");
            Assert.IsFalse(root.IsChildOf(hand));
            Assert.Throws<NullReferenceException>(() => hand.IsChildOf(null), "null parent");

            hand.DetachChildren();
            root.DetachChildren();
            Assert.IsNull(arm.parent);
            Assert.AreSame(arm, hand.parent, "only the direct children are detached");
        }

        // Calls that reach the transform only through the binding, on a child of a moved, turned and
        // uniformly scaled parent; a destroyed transform raises.
        [Test]
        public void BindingCallsAnswerForTheTransform()
        {
            string[] names = { "lossyScale", "TransformDirection", "InverseTransformDirection", "InverseTransformPoint",
                               "localToWorldMatrix", "worldToLocalMatrix", "GetChildCount", "RotateAroundLocal" };
            Func<Transform, Transform, object>[] calls = {
                (p, c) => c.lossyScale,
                (p, c) => p.TransformDirection(new Vector3(0, 0, 1)),
                (p, c) => p.InverseTransformDirection(new Vector3(1, 0, 0)),
                (p, c) => p.InverseTransformPoint(new Vector3(1, 2, 1)),
                (p, c) => p.localToWorldMatrix.MultiplyPoint(new Vector3(1, 0, 0)),
                (p, c) => p.worldToLocalMatrix.MultiplyPoint(new Vector3(1, 2, 1)),
                (p, c) => p.GetChildCount(),
                (p, c) => {
                    c.localRotation = Quaternion.identity;
                    c.RotateAroundLocal(new Vector3(0, 2, 0), (float)(Math.PI / 2));
                    return c.localRotation;
                },
            };
            object[] expected = { new Vector3(2, 6, 1), new Vector3(1, 0, 0), new Vector3(0, 0, 1), new Vector3(1, 0, 0),
                                  new Vector3(1, 2, 1), new Vector3(1, 0, 0), 1, Quaternion.Euler(0, 90, 0) };
            for (int i = 0; i < calls.Length; ++i)
            {
                Transform parent = NativeScene.CreateTransform("parent");
                parent.position = new Vector3(1, 2, 3);
                parent.rotation = Quaternion.Euler(0, 90, 0);
                parent.localScale = new Vector3(2, 2, 2);
                Transform child = NativeScene.CreateTransform("child");
                child.parent = parent;
                child.localScale = new Vector3(1, 3, 0.5f);
                object result = calls[i](parent, child);
                if (expected[i] is Vector3)
                    Near((Vector3)expected[i], (Vector3)result, names[i]);
                else if (expected[i] is Quaternion)
                    SameRotation((Quaternion)expected[i], (Quaternion)result, names[i]);
                else
                    Assert.AreEqual(expected[i], result, names[i]);
                NativeScene.DestroyGameObjectOf(child);
                NativeScene.DestroyGameObjectOf(parent);
                Assert.Throws<NullReferenceException>(() => calls[i](parent, child), names[i] + " of a destroyed transform");
            }
        }
    }
}
