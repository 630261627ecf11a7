using System.Collections;

namespace TavikScript.Lang
{
    // Enumerates a list and can replace the element it stands on, so that a loop over a value-type array
    // writes its changed copies back.
    public class WritableListEnumerator : IEnumerator
    {
        IList list;
        int index;

        public WritableListEnumerator(IList list)
        {
            this.list = list;
            index = -1;
        }

        public bool MoveNext()
        {
            ++index;
            return index < list.Count;
        }

        public object Current
        {
            get { return list[index]; }
        }

        public void Reset()
        {
            index = -1;
        }

        public void Store(object value)
        {
            list[index] = value;
        }
    }
}
