using System;
using System.Reflection;

// The small test framework compiled into every managed test assembly: methods marked [Test] of any
// class, each run on a new instance of its class (static ones without), counted by the host.
namespace TavikTests
{
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class TestAttribute : Attribute
    {
    }

    public class AssertionException : Exception
    {
        public AssertionException(string message) : base(message)
        {
        }
    }

    public static class Assert
    {
        public static void AreEqual(object expected, object actual, string what = "")
        {
            if (!object.Equals(expected, actual))
                throw new AssertionException(string.Format("{0}expected <{1}> but was <{2}>", Prefix(what),
                                                           Show(expected), Show(actual)));
        }

        public static void AreNotEqual(object unexpected, object actual, string what = "")
        {
            if (object.Equals(unexpected, actual))
                throw new AssertionException(string.Format("{0}did not expect <{1}>", Prefix(what), Show(actual)));
        }

        public static void AreSame(object expected, object actual, string what = "")
        {
            if (!object.ReferenceEquals(expected, actual))
                throw new AssertionException(Prefix(what) + "expected the same object");
        }

        public static void IsTrue(bool condition, string what = "")
        {
            if (!condition)
                throw new AssertionException(Prefix(what) + "expected true");
        }

        public static void IsFalse(bool condition, string what = "")
        {
            if (condition)
                throw new AssertionException(Prefix(what) + "expected false");
        }

        public static void IsNull(object value, string what = "")
        {
            if (value != null)
                throw new AssertionException(string.Format("{0}expected null but was <{1}>", Prefix(what), Show(value)));
        }

        public static void IsNotNull(object value, string what = "")
        {
            if (value == null)
                throw new AssertionException(Prefix(what) + "expected an object but was null");
        }

        // Runs the action and returns the exception of type T it threw.
        public static T Throws<T>(Action action, string what = "") where T : Exception
        {
            try
            {
                action();
            }
            catch (T expected)
            {
                return expected;
            }
            catch (Exception other)
            {
                throw new AssertionException(string.Format("{0}expected {1} but {2} was thrown: {3}", Prefix(what),
                                                           typeof(T).Name, other.GetType().Name, other.Message));
            }
            throw new AssertionException(string.Format("{0}expected {1} but nothing was thrown", Prefix(what),
                                                       typeof(T).Name));
        }

        static string Prefix(string what)
        {
            return what.Length == 0 ? "" : what + ": ";
        }

        static string Show(object value)
        {
            return value == null ? "null" : value.ToString();
        }
    }

    public static class TestRunner
    {
        // The full names of this assembly's classes that hold tests, one a line, for running each class alone.
        public static string ListClasses()
        {
            var names = new System.Collections.Generic.List<string>();
            foreach (Type type in Assembly.GetExecutingAssembly().GetTypes())
            {
                foreach (MethodInfo method in type.GetMethods(BindingFlags.Public | BindingFlags.NonPublic |
                                                              BindingFlags.Instance | BindingFlags.Static |
                                                              BindingFlags.DeclaredOnly))
                {
                    if (method.GetCustomAttributes(typeof(TestAttribute), false).Length == 0)
                        continue;
                    names.Add(type.FullName);
                    break;
                }
            }
            names.Sort(StringComparer.Ordinal);
            return string.Join("\n", names.ToArray());
        }

        // A filter that ends with a dot names one class by its full name; any other selects the tests whose
        // "Namespace.Class.Method" name contains it (all for an empty one).
        static bool Selects(string filter, string name)
        {
            if (filter.EndsWith(".", StringComparison.Ordinal))
                return name.StartsWith(filter, StringComparison.Ordinal) && name.IndexOf('.', filter.Length) < 0;
            return name.IndexOf(filter, StringComparison.Ordinal) >= 0;
        }

        // Runs every test of this assembly that the filter selects, prints each failure, and returns the
        // counts { passed, failed }.
        public static int[] RunAll(string filter)
        {
            int passed = 0;
            int failed = 0;
            foreach (Type type in Assembly.GetExecutingAssembly().GetTypes())
            {
                foreach (MethodInfo method in type.GetMethods(BindingFlags.Public | BindingFlags.NonPublic |
                                                              BindingFlags.Instance | BindingFlags.Static |
                                                              BindingFlags.DeclaredOnly))
                {
                    if (method.GetCustomAttributes(typeof(TestAttribute), false).Length == 0)
                        continue;
                    string name = type.FullName + "." + method.Name;
                    if (!Selects(filter, name))
                        continue;
                    try
                    {
                        object instance = method.IsStatic ? null : Activator.CreateInstance(type, true);
                        method.Invoke(instance, null);
                        ++passed;
                    }
                    catch (Exception error)
                    {
                        Exception cause = error is TargetInvocationException && error.InnerException != null
                                              ? error.InnerException
                                              : error;
                        ++failed;
                        Console.WriteLine("FAILED " + name + ": " + cause.GetType().Name + ": " + cause.Message);
                        Console.WriteLine(cause.StackTrace);
                    }
                }
            }
            return new int[] { passed, failed };
        }
    }
}
