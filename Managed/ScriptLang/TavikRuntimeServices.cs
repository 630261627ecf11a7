using System;
using System.Collections;
using System.Reflection;
using Boo.Lang;

namespace TavikScript.Lang
{
    // What compiled scripts call for dynamically typed values: late-bound calls that start a script's
    // iterator methods as coroutines, member access that falls back to members added at run time, loops
    // that can write back, and the write-back of changed value-type copies.
    public static partial class TavikRuntimeServices
    {
        const string NotInitialized = "The script runtime services are not initialized.";
        // The script base class's method that runs an iterator as a coroutine.
        const string StartCoroutineMethod = "StartCoroutine_Auto";

        static Type iteratorType;
        static bool initialized;

        static TavikRuntimeServices()
        {
            Initialize();
        }

        static void Initialize()
        {
            iteratorType = typeof(IEnumerator);
            LateBinding.RegisterExtensions(typeof(ScriptOperators));
            initialized = true;
        }

        // The late-bound call; an iterator that an instance method of a script returns is started as a
        // coroutine of that script, and the coroutine is the result.
        public static object CallMember(object target, string name, object[] args, Type scriptBaseType)
        {
            CheckInitialized();
            object result = LateBinding.Invoke(target, name, args);
            if (result == null || !IsIteratorValue(result))
                return result;
            if (!scriptBaseType.IsInstanceOfType(target))
                return result;
            if (IsStaticMethod(target.GetType(), name))
                return result;
            return LateBinding.Invoke(target, StartCoroutineMethod, new object[] { result });
        }

        // A member the object's type lacks is one added at run time; value types get none.
        public static object ReadMember(object target, string name)
        {
            CheckInitialized();
            try
            {
                return LateBinding.GetProperty(target, name);
            }
            catch (LateBindingException)
            {
                if (target.GetType().IsValueType)
                    throw;
            }
            return ExpandoServices.ReadMember(target, name);
        }

        public static object WriteMember(object target, string name, object value)
        {
            CheckInitialized();
            try
            {
                return LateBinding.SetProperty(target, name, value);
            }
            catch (LateBindingException)
            {
                if (target.GetType().IsValueType)
                    throw;
            }
            return ExpandoServices.WriteMember(target, name, value);
        }

        public static Type TypeOfValue(object value)
        {
            return value == null ? null : value.GetType();
        }

        public static bool IsIteratorValue(object value)
        {
            // Iterator methods are declared to return the enumerator interface and give values of classes
            // the compiler makes; assignability to the interface also covers enumerators of any element type.
            Type type = value.GetType();
            return type == iteratorType || iteratorType.IsAssignableFrom(type);
        }

        // Whether the one public method of the name is static; a missing or overloaded name counts as static.
        public static bool IsStaticMethod(Type type, string name)
        {
            try
            {
                MethodInfo method = type.GetMethod(name);
                return method == null || method.IsStatic;
            }
            catch (AmbiguousMatchException)
            {
                return true;
            }
        }

        // Loops over an array of the language or a built-in value-type array can store into it.
        public static IEnumerator LoopEnumerator(object value)
        {
            if (value == null)
                throw new ArgumentNullException("value");
            if (IsValueTypeArray(value) || value is Array)
                return new WritableListEnumerator((IList)value);
            IEnumerator enumerator = value as IEnumerator;
            if (enumerator != null)
                return enumerator;
            return LateBinding.GetEnumerable(value).GetEnumerator();
        }

        public static void StoreLoopValue(IEnumerator enumerator, object value)
        {
            if (enumerator == null)
                throw new ArgumentNullException("enumerator");
            WritableListEnumerator writable = enumerator as WritableListEnumerator;
            if (writable != null)
                writable.Store(value);
        }

        public static bool IsValueTypeArray(object value)
        {
            System.Array array = value as System.Array;
            return array != null && array.GetType().GetElementType().IsValueType;
        }

        static void CheckInitialized()
        {
            if (!initialized)
                throw new LateBindingException(NotInitialized);
        }
    }
}
