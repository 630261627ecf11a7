using System;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    public class AssetUtilityTests
    {
        public AssetUtilityTests() { TestData.Open(); }

        [Test]
        public void EngineObjectsAreMadeByClassNameAndReset()
        {
            TavikEngine.Object made = AssetUtility.CreateEngineObject("GameObject");
            Assert.IsTrue(made is GameObject, "a game object");
            TavikEngine.Object.DestroyImmediate(made);

            Transform transform = (Transform)AssetUtility.CreateEngineObject("Transform");
            Assert.AreEqual(Vector3.one, transform.localScale, "reset scale");
            Assert.AreEqual(Quaternion.identity, transform.localRotation, "reset rotation");
            TavikEngine.Object.DestroyImmediate(transform);

            string[] refused = { "NoSuchClass", "", null, "gameobject", "Behaviour", "Object" };
            foreach (string className in refused)
                Assert.IsNull(AssetUtility.CreateEngineObject(className), "class name " + (className ?? "null"));
        }

        [Test]
        public void WritingAssetsIsRefusedInThePlayerWithoutLookingAtTheArguments()
        {
            NativeLog.TakeReports();
            AssetUtility.CreateAsset(null, "Assets/a.asset");
            AssetUtility.CreateAsset(null, null, null);
            AssetUtility.AddAssetToSameFile(null, null);
            AssetUtility.SaveAsset(null);
            Assert.AreEqual("SaveAsset is not supported in the player!\n" +
                            "SaveAsset is not supported in the player!\n" +
                            "AddAssetToSameFile is not supported in the player!\n" +
                            "SaveAsset is not supported in the player!\n", NativeLog.TakeReports(), "reports");
        }

        [Test]
        public void StoredObjectsByPositionInTheirDataFile()
        {
            Assert.AreEqual(6, AssetUtility.GetObjectCountAtPath("bundle"), "objects in the bundle file");
            Assert.IsTrue(AssetUtility.LoadWithPathAndFileID("bundle", 0) is AssetBundle, "the first is the bundle");
            Assert.AreEqual("Robot", AssetUtility.LoadWithPathAndFileID("bundle", 1).name, "then the robot");
            Assert.IsTrue(AssetUtility.LoadWithPathAndFileID("bundle", 2) is Transform, "its transform");
            Assert.IsNotNull(AssetUtility.LoadWithPathAndFileID("bundle", 5), "the last");
            int[] outside = { 6, -1, int.MinValue, int.MaxValue };
            foreach (int index in outside)
                Assert.IsNull(AssetUtility.LoadWithPathAndFileID("bundle", index), "index " + index);
            Assert.AreEqual(0, AssetUtility.GetObjectCountAtPath("no such file"), "a missing file holds nothing");
            Assert.IsNull(AssetUtility.LoadWithPathAndFileID("no such file", 0), "nor gives anything");
        }
    }
}
