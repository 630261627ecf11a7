using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace ObjectTests
{
    public class GameObjectTests
    {
        static GameObject Make(string name)
        {
            return NativeScene.CreateTransform(name).gameObject;
        }

        static GameObject Destroyed()
        {
            Transform transform = NativeScene.CreateTransform("destroyed");
            GameObject gameObject = transform.gameObject;
            NativeScene.DestroyGameObjectOf(transform);
            return gameObject;
        }

        static void RaisesUnknownTag(Action action, string what)
        {
            TavikException error = Assert.Throws<TavikException>(action, what);
            Assert.AreEqual("Tag: No Such Tag is not defined!", error.Message, what);
        }

        [Test]
        public void AnUnknownTagIsReportedBeforeTheReceiverIsResolved()
        {
            GameObject live = Make("tagged");
            RaisesUnknownTag(() => live.CompareTag("No Such Tag"), "live game object");
            RaisesUnknownTag(() => live.transform.CompareTag("No Such Tag"), "component");
            RaisesUnknownTag(() => Destroyed().CompareTag("No Such Tag"), "destroyed game object");
            MethodInfo compare = typeof(GameObject).GetMethod("INTERNAL_CALL_CompareTag",
                                                              BindingFlags.NonPublic | BindingFlags.Static);
            TargetInvocationException wrapped = Assert.Throws<TargetInvocationException>(
                () => compare.Invoke(null, new object[] { null, "No Such Tag" }), "null receiver");
            Assert.AreEqual("Tag: No Such Tag is not defined!", wrapped.InnerException.Message);
            RaisesUnknownTag(() => GameObject.FindWithTag("No Such Tag"), "FindWithTag");
            RaisesUnknownTag(() => GameObject.FindGameObjectsWithTag("No Such Tag"), "FindGameObjectsWithTag");
        }

        [Test]
        public void SettingATagResolvesTheReceiverFirst()
        {
            GameObject destroyed = Destroyed();
            Assert.Throws<NullReferenceException>(() => destroyed.tag = "No Such Tag", "destroyed game object");
            GameObject live = Make("tagged");
            RaisesUnknownTag(() => live.tag = "No Such Tag", "live game object");
            RaisesUnknownTag(() => live.transform.tag = "No Such Tag", "component");
            Assert.AreEqual("Untagged", live.tag);
        }

        [Test]
        public void TagsAreSetThroughTheGameObjectOrItsComponentsAndFound()
        {
            GameObject player = Make("player");
            Assert.IsFalse(player.CompareTag("Player"));
            player.transform.tag = "Player";
            Assert.AreEqual("Player", player.tag);
            Assert.IsTrue(player.CompareTag("Player"));
            Assert.IsTrue(player.transform.CompareTag("Player"));
            Assert.AreSame(player, GameObject.FindWithTag("Player"));
            Assert.AreSame(player, GameObject.FindGameObjectWithTag("Player"));
            GameObject[] found = GameObject.FindGameObjectsWithTag("Player");
            Assert.AreEqual(1, found.Length);
            Assert.AreSame(player, found[0]);
            Assert.AreEqual(0, GameObject.FindGameObjectsWithTag("Untagged").Length, "untagged objects are not listed");
            player.tag = "Untagged";
            Assert.IsNull(GameObject.FindWithTag("Player"));
        }

        [Test]
        public void ALayerOutsideTheRangeIsRefused()
        {
            GameObject gameObject = Make("layered");
            gameObject.layer = 5;
            NativeLog.TakeReports();
            gameObject.layer = 32;
            Assert.AreEqual(5, gameObject.layer);
            Assert.AreEqual("A game object can only be in one layer. The layer needs to be in the range [0...32]\n",
                            NativeLog.TakeReports());
            gameObject.layer = -1;
            Assert.AreEqual(5, gameObject.layer);
            Assert.AreEqual("A game object can only be in one layer. The layer needs to be in the range [0...32]\n",
                            NativeLog.TakeReports());
            gameObject.layer = 31;
            Assert.AreEqual(31, gameObject.layer);
        }

        [Test]
        public void HideFlagsKeepTheLowFourBits()
        {
            GameObject gameObject = Make("hidden");
            gameObject.hideFlags = (HideFlags)21;
            Assert.AreEqual(5, (int)gameObject.hideFlags);
            Assert.AreEqual(5, (int)gameObject.transform.hideFlags, "a game object passes its flags to its components");
        }

        [Test]
        public void NamesAndStaticFlag()
        {
            GameObject gameObject = Make("first name");
            Assert.AreEqual("first name", gameObject.name);
            gameObject.name = "second name";
            Assert.AreEqual("second name", gameObject.transform.name);
            gameObject.isStatic = true;
            Assert.IsFalse(gameObject.isStatic, "the player keeps nothing static");
            Assert.AreSame(gameObject, gameObject.gameObject);
            Assert.AreSame(gameObject, gameObject.transform.gameObject);
            Assert.IsNull(GameObject.CreatePrimitive((PrimitiveType)5));
        }

        [Test]
        public void SetActiveRecursivelySwitchesTheWholeHierarchy()
        {
            GameObject root = Make("switch root");
            GameObject child = Make("switch child");
            GameObject grandchild = Make("switch grandchild");
            child.transform.parent = root.transform;
            grandchild.transform.parent = child.transform;

            root.SetActiveRecursively(false);
            foreach (GameObject gameObject in new GameObject[] { root, child, grandchild })
                Assert.IsFalse(gameObject.active, gameObject.name);
            Assert.IsFalse(grandchild.transform.active, "a component of an inactive game object");
            Assert.IsNull(GameObject.Find("switch root/switch child"), "Find skips inactive objects");

            root.SetActiveRecursively(true);
            foreach (GameObject gameObject in new GameObject[] { root, child, grandchild })
                Assert.IsTrue(gameObject.active, gameObject.name);
            Assert.AreSame(grandchild, GameObject.Find("switch root/switch child/switch grandchild"));

            child.transform.active = false;
            Assert.IsFalse(child.active);
            Assert.IsTrue(grandchild.active, "the plain active flag switches one game object");
        }

        [Test]
        public void InstantiateCopiesTheHierarchyWithReferencesToTheCopies()
        {
            GameObject root = Make("original");
            GameObject child = Make("part");
            child.transform.parent = root.transform;
            child.transform.localPosition = new Vector3(0, 2, 0);
            root.tag = "Player";

            GameObject copy = (GameObject)TavikEngine.Object.Instantiate(root);
            Assert.AreEqual("original(Clone)", copy.name);
            Assert.IsFalse(object.ReferenceEquals(root, copy), "a new object");
            Assert.AreEqual("Player", copy.tag);
            Assert.AreEqual(1, copy.transform.childCount);
            Transform copiedPart = copy.transform.GetChild(0);
            Assert.IsFalse(object.ReferenceEquals(child.transform, copiedPart), "the child is copied");
            Assert.AreSame(copy.transform, copiedPart.parent, "the copied child's parent is the copy");
            Assert.AreSame(copy, copiedPart.root.gameObject);
            Assert.AreEqual(1, root.transform.childCount, "the original keeps its child");

            Transform placed = (Transform)TavikEngine.Object.Instantiate(root.transform, new Vector3(5, 0, 0),
                                                                        Quaternion.identity);
            Assert.AreEqual("original(Clone)", placed.name);
            Assert.IsTrue(new Vector3(5, 2, 0) == placed.GetChild(0).position, "the copy's child moves with it");
        }

        [Test]
        public void AnInstanceIDOfAnotherClassIsANullReference()
        {
            Transform transform = NativeScene.CreateTransform("looked up by ID");
            FieldInfo instanceID = typeof(TavikEngine.Object).GetField("m_InstanceID",
                                                                       BindingFlags.NonPublic | BindingFlags.Instance);
            Transform byID = new Transform();
            instanceID.SetValue(byID, instanceID.GetValue(transform));
            byID.position = new Vector3(1, 2, 3);
            Assert.AreEqual(new Vector3(1, 2, 3), transform.position, "an unbound wrapper resolves its ID");

            Transform wrongClass = new Transform();
            instanceID.SetValue(wrongClass, instanceID.GetValue(transform.gameObject));
            Assert.Throws<NullReferenceException>(() => wrongClass.position = Vector3.zero, "a game object's ID");
            Assert.Throws<NullReferenceException>(() => wrongClass.childCount.ToString(), "a game object's ID");
        }

        [Test]
        public void DontDestroyOnLoadIgnoresNullAndDestroyedObjects()
        {
            TavikEngine.Object.DontDestroyOnLoad(null);
            TavikEngine.Object.DontDestroyOnLoad(Destroyed());
            GameObject kept = Make("kept");
            TavikEngine.Object.DontDestroyOnLoad(kept);
            Assert.IsTrue(kept.active);
        }
    }
}
