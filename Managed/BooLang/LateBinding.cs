using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.ExceptionServices;

namespace Boo.Lang
{
    // Member access on values whose type is known only at run time: calls by name, property and field
    // reads and writes, indexer writes, iteration, and the registered classes of extension operations.
    public static class LateBinding
    {
        const BindingFlags PublicMembers = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static |
                                           BindingFlags.FlattenHierarchy;

        static readonly List<Type> extensions = new List<Type>();

        // The public static methods of the class become callable on the value given as their first argument.
        public static void RegisterExtensions(Type operations)
        {
            if (operations == null)
                throw new ArgumentNullException("operations");
            if (!extensions.Contains(operations))
                extensions.Add(operations);
        }

        // Calls the best-fitting public method of that name of the target's type, else of the registered
        // extension operations.
        public static object Invoke(object target, string name, object[] args)
        {
            CheckTarget(target, name);
            if (args == null)
                throw new ArgumentNullException("args");
            Overload own = Choose(target.GetType().GetMethods(PublicMembers), name, args);
            if (own.method != null)
                return Call(own.method, own.method.IsStatic ? null : target, own.Arguments(args));

            object[] withTarget = new object[args.Length + 1];
            withTarget[0] = target;
            System.Array.Copy(args, 0, withTarget, 1, args.Length);
            List<MethodInfo> operations = new List<MethodInfo>();
            foreach (Type type in extensions)
                operations.AddRange(type.GetMethods(BindingFlags.Public | BindingFlags.Static));
            Overload extension = Choose(operations.ToArray(), name, withTarget);
            if (extension.method != null)
                return Call(extension.method, null, extension.Arguments(withTarget));
            throw new LateBindingException(string.Format("No method '{0}' of {1} takes {2} such argument(s).", name,
                                                         target.GetType().FullName, args.Length));
        }

        public static object GetProperty(object target, string name)
        {
            CheckTarget(target, name);
            PropertyInfo property = FindProperty(target.GetType(), name, true);
            if (property != null)
                return Call(property.GetGetMethod(), target, new object[0]);
            FieldInfo field = target.GetType().GetField(name, PublicMembers);
            if (field != null)
                return field.GetValue(target);
            throw MissingMember(target, name);
        }

        // Writes the value, converted to the member's type, and returns it.
        public static object SetProperty(object target, string name, object value)
        {
            CheckTarget(target, name);
            PropertyInfo property = FindProperty(target.GetType(), name, false);
            if (property != null)
            {
                Call(property.GetSetMethod(), target,
                     new object[] { LateBindingArguments.Convert(value, property.PropertyType) });
                return value;
            }
            FieldInfo field = target.GetType().GetField(name, PublicMembers);
            if (field != null && !field.IsInitOnly && !field.IsLiteral)
            {
                field.SetValue(target, LateBindingArguments.Convert(value, field.FieldType));
                return value;
            }
            throw MissingMember(target, name);
        }

        // Writes through an indexer: the arguments are the indices, then the value. An empty name means the
        // type's default indexer (a built-in array's elements).
        public static object SetSlice(object target, string name, object[] args)
        {
            CheckTarget(target, name);
            if (args == null || args.Length < 2)
                throw new ArgumentException("An indexer write takes at least one index and the value.", "args");
            object value = args[args.Length - 1];
            object[] indices = new object[args.Length - 1];
            System.Array.Copy(args, indices, indices.Length);
            System.Array builtin = target as System.Array;
            if (builtin != null && name.Length == 0)
            {
                int[] positions = new int[indices.Length];
                for (int i = 0; i < indices.Length; ++i)
                    positions[i] = UnboxInt32(indices[i]);
                builtin.SetValue(LateBindingArguments.Convert(value, builtin.GetType().GetElementType()), positions);
                return value;
            }
            string indexer = name.Length != 0 ? name : DefaultMemberName(target.GetType());
            List<MethodInfo> setters = new List<MethodInfo>();
            foreach (PropertyInfo property in target.GetType().GetProperties(PublicMembers))
            {
                MethodInfo setter = property.GetSetMethod();
                if (property.Name == indexer && setter != null && property.GetIndexParameters().Length != 0)
                    setters.Add(setter);
            }
            Overload chosen = Choose(setters.ToArray(), null, args);
            if (chosen.method == null)
                throw MissingMember(target, indexer);
            Call(chosen.method, target, chosen.Arguments(args));
            return value;
        }

        // The value as a sequence to loop over.
        public static IEnumerable GetEnumerable(object value)
        {
            if (value == null)
                throw new ArgumentNullException("value");
            IEnumerable sequence = value as IEnumerable;
            if (sequence == null)
                throw new LateBindingException(value.GetType().FullName + " cannot be enumerated.");
            return sequence;
        }

        // A boxed number of any integral or floating type as a 32-bit integer.
        public static int UnboxInt32(object value)
        {
            if (value is int)
                return (int)value;
            IConvertible number = value as IConvertible;
            if (number == null)
                throw new InvalidCastException((value == null ? "null" : value.GetType().FullName) +
                                               " is not a number.");
            return number.ToInt32(CultureInfo.InvariantCulture);
        }

        struct Overload
        {
            public MethodInfo method;
            public bool expanded;

            public object[] Arguments(object[] args)
            {
                return LateBindingArguments.ConvertAll(method.GetParameters(), args, expanded);
            }
        }

        // The best-fitting method of the name (any name when null); among equal fits a method of a more
        // derived class hides one it inherits, any other tie is ambiguous.
        static Overload Choose(MethodInfo[] candidates, string name, object[] args)
        {
            Overload best = new Overload();
            int bestScore = -1;
            bool ambiguous = false;
            foreach (MethodInfo method in candidates)
            {
                if (name != null && method.Name != name)
                    continue;
                bool expanded;
                int score = LateBindingArguments.Score(method.GetParameters(), args, out expanded);
                if (score < 0 || score < bestScore)
                    continue;
                if (score == bestScore)
                {
                    if (best.method.DeclaringType.IsSubclassOf(method.DeclaringType))
                        continue;
                    if (!method.DeclaringType.IsSubclassOf(best.method.DeclaringType))
                    {
                        ambiguous = true;
                        continue;
                    }
                }
                best.method = method;
                best.expanded = expanded;
                bestScore = score;
                ambiguous = false;
            }
            if (ambiguous)
                throw new LateBindingException(string.Format("The call of '{0}' with {1} argument(s) is ambiguous.",
                                                             best.method.Name, args.Length));
            return best;
        }

        // The plain (not indexed) property of the name, readable or writable as asked; the most derived one
        // when a class hides an inherited one.
        static PropertyInfo FindProperty(Type type, string name, bool read)
        {
            PropertyInfo found = null;
            foreach (PropertyInfo property in type.GetProperties(PublicMembers))
            {
                if (property.Name != name || property.GetIndexParameters().Length != 0)
                    continue;
                if ((read ? property.GetGetMethod() : property.GetSetMethod()) == null)
                    continue;
                if (found == null || property.DeclaringType.IsSubclassOf(found.DeclaringType))
                    found = property;
            }
            return found;
        }

        static string DefaultMemberName(Type type)
        {
            object[] attributes = type.GetCustomAttributes(typeof(DefaultMemberAttribute), true);
            return attributes.Length != 0 ? ((DefaultMemberAttribute)attributes[0]).MemberName : "Item";
        }

        // Raises what the member itself raised, not the reflection wrapper.
        static object Call(MethodInfo method, object target, object[] args)
        {
            try
            {
                return method.Invoke(target, args);
            }
            catch (TargetInvocationException wrapped)
            {
                ExceptionDispatchInfo.Capture(wrapped.InnerException).Throw();
                throw;
            }
        }

        static void CheckTarget(object target, string name)
        {
            if (target == null)
                throw new NullReferenceException("Member '" + name + "' of null.");
            if (name == null)
                throw new ArgumentNullException("name");
        }

        static LateBindingException MissingMember(object target, string name)
        {
            return new LateBindingException(string.Format("{0} has no public member '{1}' to use here.",
                                                          target.GetType().FullName, name));
        }
    }
}
