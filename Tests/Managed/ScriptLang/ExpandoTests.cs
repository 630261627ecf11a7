using System;
using System.Runtime.CompilerServices;
using System.Threading;
using TavikScript.Lang;
using TavikTests;

namespace ScriptLangTests
{
    public class ExpandoTests
    {
        [Test]
        public void MembersAreKeptPerObjectAndNullRemovesOne()
        {
            object first = new object();
            object second = new object();
            int before = ExpandoServices.LiveCount();
            Assert.IsNull(ExpandoServices.Find(first));
            Assert.IsNull(ExpandoServices.ReadMember(first, "speed"), "no entry");

            Assert.AreEqual(5, ExpandoServices.WriteMember(first, "speed", 5));
            ExpandoServices.WriteMember(first, "name", "rock");
            ExpandoServices.WriteMember(second, "speed", 9);
            Assert.AreEqual(before + 2, ExpandoServices.LiveCount(), "one entry per object");
            Assert.AreEqual(5, ExpandoServices.ReadMember(first, "speed"));
            Assert.AreEqual(9, ExpandoServices.ReadMember(second, "speed"));
            Assert.IsNull(ExpandoServices.ReadMember(first, "other"));

            Expando entry = ExpandoServices.Find(first);
            Assert.AreSame(first, entry.Target);
            Assert.AreSame(entry, ExpandoServices.FindOrCreate(first));
            ExpandoServices.WriteMember(first, "speed", null);
            Assert.IsNull(ExpandoServices.ReadMember(first, "speed"), "removed");
            Assert.AreEqual("rock", entry["name"]);
            Assert.AreSame(entry, ExpandoServices.Find(first), "the entry stays");
            Assert.AreEqual(before + 2, ExpandoServices.LiveCount());
            GC.KeepAlive(second);
        }

        [Test]
        public void EqualObjectsAreDifferentEntries()
        {
            string a = new string('z', 3);
            string b = new string('z', 3);
            ExpandoServices.WriteMember(a, "m", 1);
            Assert.IsNull(ExpandoServices.Find(b), "matched by identity, not equality");
            Assert.Throws<ArgumentNullException>(() => ExpandoServices.WriteMember(null, "m", 1));
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void GiveMembersToAnObjectNobodyKeeps()
        {
            ExpandoServices.WriteMember(new object(), "left", "behind");
        }

        static void CollectAll()
        {
            for (int i = 0; i < 3; ++i)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        }

        [Test]
        public void EntriesOfCollectedObjectsAreNotCounted()
        {
            // Entries of other tests' objects go first, so that only this one can change the count.
            CollectAll();
            int before = ExpandoServices.LiveCount();
            // A thread of its own leaves no reference to the object on this stack.
            Thread writer = new Thread(GiveMembersToAnObjectNobodyKeeps);
            writer.Start();
            writer.Join();
            CollectAll();
            Assert.AreEqual(before, ExpandoServices.LiveCount());
        }
    }
}
