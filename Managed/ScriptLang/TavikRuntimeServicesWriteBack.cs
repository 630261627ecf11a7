using System;
using System.Collections;
using System.Collections.Generic;
using Boo.Lang;

namespace TavikScript.Lang
{
    public static partial class TavikRuntimeServices
    {
        // One changed copy of a value-type value to put back into the object it was read from.
        public abstract class ValueTypeChange
        {
            public object target;
            public object value;

            protected ValueTypeChange(object target, object value)
            {
                this.target = target;
                this.value = value;
            }

            public bool HasValueType
            {
                get { return value != null && value.GetType().IsValueType; }
            }

            // False when there was nothing to write back or the write failed.
            public abstract bool Apply();

            // A late-bound write that raises has failed.
            protected static bool Attempt(Action write)
            {
                try
                {
                    write();
                }
                catch (Exception)
                {
                    return false;
                }
                return true;
            }
        }

        public class MemberWriteBack : ValueTypeChange
        {
            public string memberName;

            public MemberWriteBack(object target, string memberName, object value) : base(target, value)
            {
                this.memberName = memberName;
            }

            public override bool Apply()
            {
                return HasValueType && Attempt(() => LateBinding.SetProperty(target, memberName, value));
            }
        }

        public class IndexWriteBack : ValueTypeChange
        {
            public object index;

            public IndexWriteBack(object target, object index, object value) : base(target, value)
            {
                this.index = index;
            }

            public override bool Apply()
            {
                if (!HasValueType)
                    return false;
                IList list = target as IList;
                if (list != null)
                {
                    list[LateBinding.UnboxInt32(index)] = value;
                    return true;
                }
                return Attempt(() => LateBinding.SetSlice(target, "", new object[] { index, value }));
            }
        }

        // Applies the changes in order up to the first that fails.
        public static void WriteBackChanges(IEnumerable<ValueTypeChange> changes)
        {
            foreach (ValueTypeChange change in changes)
            {
                if (!change.Apply())
                    return;
            }
        }
    }
}
