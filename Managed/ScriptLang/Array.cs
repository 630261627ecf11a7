using System;
using System.Collections;
using System.Text;
using Boo.Lang;

namespace TavikScript.Lang
{
    // The script language's growable list of dynamically typed values. Every operation works on the
    // collection base's inner list, so an array is also a plain list to any code that takes one.
    public class Array : CollectionBase, ICoercionHook
    {
        const string DefaultSeparator = ",";
        const string SequenceParameter = "collection";
        const string ItemsParameter = "items";

        public Array()
        {
        }

        // That many null elements.
        public Array(int length)
        {
            if (length < 0)
                throw new ArgumentException("An array cannot have a negative length.", "length");
            Grow(length);
        }

        // The sequence's elements, except that a string is one element.
        public Array(IEnumerable collection)
        {
            if (collection == null)
                throw new ArgumentNullException(SequenceParameter);
            if (collection is string)
                InnerList.Add(collection);
            else
                AddSequence(collection);
        }

        // One value that is itself a sequence (a string too) gives its elements; any other values are
        // one element each.
        public static Array CreateFromItems(params object[] items)
        {
            if (items == null)
                throw new ArgumentNullException(ItemsParameter);
            Array array = new Array();
            IEnumerable only = items.Length == 1 ? items[0] as IEnumerable : null;
            array.AddSequence(only != null ? only : items);
            return array;
        }

        public static Array FromEnumerable(IEnumerable collection)
        {
            return new Array(collection);
        }

        public static Array FromBuiltinArray(System.Array builtin)
        {
            if (builtin == null)
                throw new ArgumentNullException(SequenceParameter);
            Array array = new Array();
            array.AddSequence(builtin);
            return array;
        }

        // A built-in array of the element type; an element of another type fails the copy.
        public System.Array ToBuiltin(Type elementType)
        {
            return InnerList.ToArray(elementType);
        }

        public object Coerce(Type targetType)
        {
            return targetType.IsArray ? (object)ToBuiltin(targetType.GetElementType()) : this;
        }

        public int length
        {
            get { return InnerList.Count; }
            set
            {
                Grow(value);
                if (value < InnerList.Count)
                    InnerList.RemoveRange(value, InnerList.Count - value);
            }
        }

        // Reading checks the index; writing past the end grows the array with nulls first.
        public object this[int index]
        {
            get { return InnerList[index]; }
            set
            {
                Grow(index + 1);
                InnerList[index] = value;
            }
        }

        // Hides the base's clear, which also runs the base's clear hooks.
        public new void Clear()
        {
            InnerList.Clear();
        }

        public void Remove(object value)
        {
            InnerList.Remove(value);
        }

        public void remove(object value)
        {
            Remove(value);
        }

        public object Pop()
        {
            int last = InnerList.Count - 1;
            object value = InnerList[last];
            InnerList.RemoveAt(last);
            return value;
        }

        public object pop()
        {
            return Pop();
        }

        public object Shift()
        {
            object value = InnerList[0];
            InnerList.RemoveAt(0);
            return value;
        }

        public object shift()
        {
            return Shift();
        }

        public void Add(object value)
        {
            InnerList.Add(value);
        }

        public void Add(object value, params object[] items)
        {
            CheckItems(items);
            InnerList.Add(value);
            InnerList.AddRange(items);
        }

        public int Push(object value)
        {
            InnerList.Add(value);
            return InnerList.Count;
        }

        public int push(object value)
        {
            return Push(value);
        }

        public int Push(object value, params object[] items)
        {
            Add(value, items);
            return InnerList.Count;
        }

        public int push(object value, params object[] items)
        {
            return Push(value, items);
        }

        // The new front is the value, then the items in their order.
        public int Unshift(object value, params object[] items)
        {
            CheckItems(items);
            InnerList.InsertRange(0, items);
            InnerList.Insert(0, value);
            return InnerList.Count;
        }

        public int unshift(object value, params object[] items)
        {
            return Unshift(value, items);
        }

        public void Splice(int start, int deleteCount, params object[] items)
        {
            CheckItems(items);
            if (deleteCount != 0)
            {
                CheckRange(start, deleteCount);
                InnerList.RemoveRange(start, deleteCount);
            }
            InnerList.InsertRange(start, items);
        }

        public void splice(int start, int deleteCount, params object[] items)
        {
            Splice(start, deleteCount, items);
        }

        // A new array: this one's elements, then those of the collection and of each further collection.
        public Array Concat(ICollection collection, params object[] items)
        {
            CheckItems(items);
            Array result = new Array(InnerList);
            result.InnerList.AddRange(collection);
            ForEach(items, delegate(object item) { result.InnerList.AddRange((ICollection)item); });
            return result;
        }

        public Array concat(ICollection collection, params object[] items)
        {
            return Concat(collection, items);
        }

        public Array Reverse()
        {
            InnerList.Reverse();
            return this;
        }

        public Array reverse()
        {
            return Reverse();
        }

        // Ascending by the elements' own comparison; elements that cannot compare fail the sort.
        public Array Sort()
        {
            InnerList.Sort();
            return this;
        }

        public Array sort()
        {
            return Sort();
        }

        public Array Slice(int start, int end)
        {
            CheckRange(start, end - start);
            return new Array(InnerList.GetRange(start, end - start));
        }

        public Array slice(int start, int end)
        {
            return Slice(start, end);
        }

        public Array Slice(int start)
        {
            CheckRange(start, InnerList.Count - start);
            return new Array(InnerList.GetRange(start, InnerList.Count - start));
        }

        public Array slice(int start)
        {
            return Slice(start);
        }

        // The elements' texts with the separator between neighbours; a null element adds no text.
        public string Join(string separator)
        {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < InnerList.Count; ++i)
            {
                if (i != 0)
                    text.Append(separator);
                object element = InnerList[i];
                if (element != null)
                    text.Append(element.ToString());
            }
            return text.ToString();
        }

        public string join(string separator)
        {
            return Join(separator);
        }

        public override string ToString()
        {
            return Join(DefaultSeparator);
        }

        public string toString()
        {
            return ToString();
        }

        // Appends nulls until the count is n; never shrinks.
        void Grow(int n)
        {
            while (InnerList.Count < n)
                InnerList.Add(null);
        }

        // Element by element, so that a failing sequence leaves what it gave; the enumerator is
        // disposed either way.
        void AddSequence(IEnumerable sequence)
        {
            ForEach(sequence, delegate(object element) { InnerList.Add(element); });
        }

        static void ForEach(IEnumerable sequence, Action<object> visit)
        {
            IEnumerator elements = sequence.GetEnumerator();
            try
            {
                while (elements.MoveNext())
                    visit(elements.Current);
            }
            finally
            {
                IDisposable disposable = elements as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
        }

        // A range reaching past either end is out of range, whichever bound it passes.
        void CheckRange(int start, int count)
        {
            if (start < 0 || count < 0 || start > InnerList.Count - count)
                throw new ArgumentOutOfRangeException("start", "The range lies outside the array.");
        }

        static void CheckItems(object[] items)
        {
            if (items == null)
                throw new ArgumentNullException(ItemsParameter);
        }
    }
}
