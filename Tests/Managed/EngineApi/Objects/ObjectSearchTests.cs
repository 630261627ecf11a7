using System;
using TavikEngine;
using TavikTests;

// A script class no object holds.
public class NeverAddedScript : MonoBehaviour
{
}

namespace ObjectTests
{
    public class ObjectSearchTests
    {
        [Test]
        public void FindObjectOfTypeGivesNullWhereNoEngineObjectCanBeFound()
        {
            NativeLog.TakeReports();
            foreach (Type type in new Type[] { typeof(string), typeof(ObjectSearchTests) })
            {
                Assert.IsNull(TavikEngine.Object.FindObjectOfType(type), type.Name);
                string reports = NativeLog.TakeReports();
                Assert.IsTrue(reports.Contains("The type has to be derived from Object. Type is " + type.Name), reports);
            }
            Assert.IsNull(TavikEngine.Object.FindObjectOfType(typeof(NeverAddedScript)), "no live object of the type");
        }
    }
}
