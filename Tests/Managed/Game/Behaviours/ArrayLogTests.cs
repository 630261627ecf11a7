using TavikEngine;
using TavikTests;

namespace GameBehaviourTests
{
    public class ArrayLogTests
    {
        [Test]
        public void StartLogsTheSortedArrayJoinedByCommas()
        {
            NativeLog.TakeReports();
            GameObject holder = new GameObject("array log", typeof(ArrayLogTest));
            Assert.AreEqual("", NativeLog.TakeReports(), "nothing before start");
            holder.SendMessage("Start");
            Assert.AreEqual("0.1,0.2,0.33,1.1,1.3,1.4", NativeLog.TakeReports().Trim());
            TavikEngine.Object.DestroyImmediate(holder);
        }
    }
}
