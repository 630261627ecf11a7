using System;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // The bundle stored as the first object of the data file "bundle": "robot" (a game object, also
    // the main asset) and "text/greeting" (a text asset, then the game object "Sign").
    public class AssetBundleTests
    {
        readonly AssetBundle bundle;

        public AssetBundleTests()
        {
            TestData.Open();
            bundle = AssetUtility.LoadWithPathAndFileID("bundle", 0) as AssetBundle;
            Assert.IsNotNull(bundle, "the stored bundle");
        }

        [Test]
        public void TheMainAssetIsTheObjectItNames()
        {
            Assert.AreEqual("Downloaded", bundle.name, "bundle name");
            Assert.IsTrue(bundle.mainAsset is GameObject, "a game object");
            Assert.AreEqual("Robot", bundle.mainAsset.name, "its name");
        }

        [Test]
        public void LoadByNameInAnyLetterCaseAndByType()
        {
            TavikEngine.Object robot = bundle.Load("robot");
            Assert.AreSame(bundle.mainAsset, robot, "the main asset");
            Assert.AreSame(robot, bundle.Load("ROBOT"), "upper case");
            Assert.AreSame(((GameObject)robot).transform, bundle.Load("Robot", typeof(Transform)),
                           "a game object's component of the type");
            Assert.AreEqual("Greeting", bundle.Load("text/greeting").name, "untyped: the first entry");
            Assert.AreEqual("Sign", bundle.Load("Text/Greeting", typeof(GameObject)).name, "typed: the first match");
            Assert.IsNull(bundle.Load("text"), "a folder is no entry");
            Assert.IsNull(bundle.Load("robot", typeof(MonoBehaviour)), "no object of the type");
        }

        [Test]
        public void LoadAllTakesEveryEntryInNameOrder()
        {
            Assert.AreEqual("GameObject Robot, Transform Robot, asset Greeting, GameObject Sign, Transform Sign",
                            TestData.Names(bundle.LoadAll()), "everything");
            Assert.AreEqual("GameObject Robot, GameObject Sign", TestData.Names(bundle.LoadAll(typeof(GameObject))),
                            "game objects");
            Assert.AreEqual(typeof(TavikEngine.Object[]), bundle.LoadAll(typeof(GameObject)).GetType(), "array type");
        }

        [Test]
        public void ANullTypeRaisesANullReference()
        {
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => bundle.Load("robot", null)).Message, "Load");
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(() => bundle.LoadAll(null)).Message, "LoadAll");
        }

        [Test]
        public void PreloadDoesNothing()
        {
            NativeLog.TakeReports();
            bundle.Preload("robot");
            bundle.Preload(null);
            Assert.AreEqual("", NativeLog.TakeReports(), "nothing logged");
        }

        // A bundle read from a data file was not made from a download: there are no files to unload.
        [Test]
        public void UnloadingABundleWithoutDownloadedFilesIsReportedAndKeepsIt()
        {
            NativeLog.TakeReports();
            bundle.Unload(true);
            Assert.AreEqual("Resource file has already been unloaded.\n", NativeLog.TakeReports(), "report");
            Assert.IsTrue(bundle != null, "the bundle lives on");
            Assert.AreEqual("Robot", bundle.Load("robot").name, "and so do its objects");
        }

        [Test]
        public void ADeadOrNullBundleRaisesANullReference()
        {
            AssetBundle made = (AssetBundle)AssetUtility.CreateEngineObject("AssetBundle");
            Assert.IsNull(made.mainAsset, "an empty bundle names no main asset");
            Assert.AreEqual("", TestData.Names(made.LoadAll()), "and holds nothing");
            TavikEngine.Object.DestroyImmediate(made);
            Action[] calls = {
                () => { TavikEngine.Object unused = made.mainAsset; },
                () => made.Load("robot"),
                () => made.LoadAll(),
                () => made.Unload(false),
            };
            foreach (Action call in calls)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(call).Message, "dead bundle");
        }
    }
}
