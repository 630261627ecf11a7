using System;
using System.Collections;

namespace TavikScript.Lang
{
    // The members added at run time to one object. The object is held weakly so that its members do not
    // keep it alive.
    public class Expando
    {
        WeakReference target;
        Hashtable members;

        public Expando(object target)
        {
            this.target = new WeakReference(target);
            members = new Hashtable();
        }

        // The object, or null once it has been collected.
        public object Target
        {
            get { return target.Target; }
        }

        // A member that was never set reads null; setting null removes it.
        public object this[string name]
        {
            get { return members[name]; }
            set
            {
                if (value == null)
                    members.Remove(name);
                else
                    members[name] = value;
            }
        }
    }
}
