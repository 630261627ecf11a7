using System;
using System.Collections.Generic;

namespace TavikScript.Lang
{
    // The registry of run-time members, one entry per object, matched by identity. Entries of collected
    // objects are dropped at the next search or count.
    public static class ExpandoServices
    {
        static readonly List<Expando> registry = new List<Expando>();

        public static Expando Find(object target)
        {
            lock (registry)
            {
                RemoveDead();
                foreach (Expando entry in registry)
                {
                    if (ReferenceEquals(entry.Target, target))
                        return entry;
                }
                return null;
            }
        }

        // A null target could never be found again, so it has no entry.
        public static Expando FindOrCreate(object target)
        {
            if (target == null)
                throw new ArgumentNullException("target");
            lock (registry)
            {
                Expando entry = Find(target);
                if (entry == null)
                {
                    entry = new Expando(target);
                    registry.Add(entry);
                }
                return entry;
            }
        }

        public static object ReadMember(object target, string name)
        {
            Expando entry = Find(target);
            return entry == null ? null : entry[name];
        }

        // Setting null removes the member but keeps the entry.
        public static object WriteMember(object target, string name, object value)
        {
            FindOrCreate(target)[name] = value;
            return value;
        }

        public static int LiveCount()
        {
            lock (registry)
            {
                RemoveDead();
                return registry.Count;
            }
        }

        public static void RemoveDead()
        {
            lock (registry)
                registry.RemoveAll(entry => entry.Target == null);
        }
    }
}
