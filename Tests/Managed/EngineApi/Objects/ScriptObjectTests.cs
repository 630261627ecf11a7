using System;
using TavikEngine;
using TavikTests;

// A script object class of the test assembly's scripts.
public class MarkedSettings : ScriptableObject
{
}

// A script component class, here made with new instead of by the engine.
public class UnattachedScript : MonoBehaviour
{
    public int constructed = 7;
}

// A handle class derived from the reference-counted base, as engine handle classes are.
public class DerivedHandle : RefCounted
{
}

namespace ObjectTests
{
    public class ScriptObjectTests
    {
        [Test]
        public void SetDirtySetsBothDirtyBits()
        {
            ScriptableObject settings = ScriptableObject.CreateInstance("MarkedSettings");
            Assert.IsNotNull(settings);
            NativeScene.ClearLoadState(settings);
            Assert.AreEqual(0, NativeScene.FlagByte(settings) & 2, "cleared");
            settings.SetDirty();
            Assert.AreEqual(3, NativeScene.FlagByte(settings) & 3);
            DestroyNow(settings);
        }

        [Test]
        public void SetDirtyOfADestroyedScriptObjectRaises()
        {
            ScriptableObject settings = ScriptableObject.CreateInstance("MarkedSettings");
            DestroyNow(settings);
            Assert.Throws<NullReferenceException>(() => settings.SetDirty());
        }

        [Test]
        public void AScriptComponentMadeWithNewHasNoNativeObject()
        {
            UnattachedScript script = new UnattachedScript();
            Assert.AreEqual(7, script.constructed, "the script's own constructor ran");
            Assert.IsTrue(script == null, "equals null");
            Assert.IsFalse(script, "tests false");
            Assert.IsFalse(object.ReferenceEquals(script, null));
            Assert.AreEqual(0, script.GetInstanceID());
        }

        static void DestroyNow(TavikEngine.Object obj)
        {
            TavikEngine.Object.DestroyImmediate(obj);
        }
    }

    public class RefCountedTests
    {
        [Test]
        public void TwoHandlesOnOneRecordAreEqualWithOneHashCode()
        {
            RefCounted first = NativeRecords.NewHandle();
            RefCounted second = NativeRecords.AnotherHandle(first);
            Assert.IsFalse(object.ReferenceEquals(first, second), "two handles");
            Assert.AreEqual(2, NativeRecords.ScriptReferences(first), "each handle counts");
            Assert.IsTrue(first == second, "==");
            Assert.IsFalse(first != second, "!=");
            Assert.IsTrue(first.Equals(second), "Equals");
            Assert.AreEqual(first.GetHashCode(), second.GetHashCode());
            Assert.IsTrue(first, "tests true");
            Assert.IsFalse(first == null, "not null");

            RefCounted other = NativeRecords.NewHandle();
            Assert.IsFalse(first == other, "another record");
            Assert.IsFalse(first.Equals(other));
        }

        [Test]
        public void AHandleWithoutARecordEqualsNullAndTestsFalse()
        {
            RefCounted empty = new DerivedHandle();
            Assert.IsTrue(empty == null, "== null");
            Assert.IsTrue(null == empty, "null ==");
            Assert.IsFalse(empty != null, "!= null");
            Assert.IsFalse(empty, "tests false");
            Assert.IsTrue(empty.Equals(null), "Equals(null)");
            Assert.IsTrue(empty == new RefCounted(), "two empty handles");
            Assert.AreEqual(0, empty.GetHashCode());
            RefCounted live = NativeRecords.NewHandle();
            Assert.IsFalse(live == empty, "a live handle is not an empty one");
        }

        [Test]
        public void EqualsWithAnotherKindOfObjectComparesWithNull()
        {
            RefCounted live = NativeRecords.NewHandle();
            Assert.IsFalse(live.Equals("a string"), "a live handle");
            Assert.IsFalse(live.Equals(42));
            RefCounted empty = new RefCounted();
            Assert.IsTrue(empty.Equals("a string"), "an empty handle");
            Assert.IsTrue(empty.Equals(new object()));
        }
    }
}
