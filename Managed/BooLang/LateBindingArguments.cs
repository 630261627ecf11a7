using System;
using System.Reflection;

namespace Boo.Lang
{
    // How late-bound values are fitted to parameters: as they are, through their coercion hook, or as a
    // number converted to another number type.
    static class LateBindingArguments
    {
        // How well a value fits a parameter type: 3 exactly, 2 as it is or through its coercion hook, 1 as
        // a number converted, 0 not at all.
        public static int Fit(object value, Type parameter)
        {
            if (value == null)
                return !parameter.IsValueType || Nullable.GetUnderlyingType(parameter) != null ? 2 : 0;
            if (value.GetType() == parameter)
                return 3;
            if (parameter.IsInstanceOfType(value))
                return 2;
            if (value is ICoercionHook)
                return CoercesTo((ICoercionHook)value, parameter) ? 2 : 0;
            return IsNumber(value.GetType()) && IsNumber(parameter) ? 1 : 0;
        }

        // A hook whose conversion fails (an element that does not fit a typed array) rules out this
        // parameter only, so that another overload can still take the value.
        static bool CoercesTo(ICoercionHook value, Type parameter)
        {
            try
            {
                return parameter.IsInstanceOfType(value.Coerce(parameter));
            }
            catch (InvalidCastException)
            {
                return false;
            }
        }

        // The value as the parameter type; a value that does not fit raises the cast error.
        public static object Convert(object value, Type parameter)
        {
            if (value == null || parameter.IsInstanceOfType(value))
            {
                if (value == null && parameter.IsValueType && Nullable.GetUnderlyingType(parameter) == null)
                    throw new InvalidCastException("null cannot be converted to " + parameter.FullName + ".");
                return value;
            }
            if (value is ICoercionHook)
            {
                object coerced = ((ICoercionHook)value).Coerce(parameter);
                if (parameter.IsInstanceOfType(coerced))
                    return coerced;
            }
            else if (IsNumber(value.GetType()) && IsNumber(parameter))
            {
                return System.Convert.ChangeType(value, parameter, System.Globalization.CultureInfo.InvariantCulture);
            }
            throw new InvalidCastException(value.GetType().FullName + " cannot be converted to " + parameter.FullName +
                                           ".");
        }

        // How well the arguments fit the parameters, or -1 when they do not.
        // Trailing arguments fit a params array one by one when the array itself is not given.
        public static int Score(ParameterInfo[] parameters, object[] args, out bool expanded)
        {
            expanded = false;
            int fixedCount = parameters.Length;
            int score = args.Length == fixedCount ? ScoreRange(parameters, args, fixedCount) : -1;
            if (score >= 0 || !HasParamsArray(parameters) || args.Length < fixedCount - 1)
                return score;
            score = ScoreRange(parameters, args, fixedCount - 1);
            Type element = parameters[parameters.Length - 1].ParameterType.GetElementType();
            for (int i = fixedCount - 1; i < args.Length && score >= 0; ++i)
            {
                int fit = Fit(args[i], element);
                score = fit == 0 ? -1 : score + fit;
            }
            expanded = score >= 0;
            return score;
        }

        // The arguments converted for the parameters, the trailing ones packed when expanded.
        public static object[] ConvertAll(ParameterInfo[] parameters, object[] args, bool expanded)
        {
            int fixedCount = parameters.Length - (expanded ? 1 : 0);
            object[] converted = new object[parameters.Length];
            for (int i = 0; i < fixedCount; ++i)
                converted[i] = Convert(args[i], parameters[i].ParameterType);
            if (expanded)
            {
                Type element = parameters[parameters.Length - 1].ParameterType.GetElementType();
                System.Array packed = System.Array.CreateInstance(element, args.Length - fixedCount);
                for (int i = 0; i < packed.Length; ++i)
                    packed.SetValue(Convert(args[fixedCount + i], element), i);
                converted[fixedCount] = packed;
            }
            return converted;
        }

        static int ScoreRange(ParameterInfo[] parameters, object[] args, int count)
        {
            int score = 0;
            for (int i = 0; i < count; ++i)
            {
                int fit = Fit(args[i], parameters[i].ParameterType);
                if (fit == 0)
                    return -1;
                score += fit;
            }
            return score;
        }

        static bool HasParamsArray(ParameterInfo[] parameters)
        {
            return parameters.Length != 0 &&
                   parameters[parameters.Length - 1].IsDefined(typeof(ParamArrayAttribute), false);
        }

        static bool IsNumber(Type type)
        {
            switch (Type.GetTypeCode(type))
            {
            case TypeCode.SByte:
            case TypeCode.Byte:
            case TypeCode.Int16:
            case TypeCode.UInt16:
            case TypeCode.Int32:
            case TypeCode.UInt32:
            case TypeCode.Int64:
            case TypeCode.UInt64:
            case TypeCode.Single:
            case TypeCode.Double:
            case TypeCode.Decimal:
                return !type.IsEnum;
            default:
                return false;
            }
        }
    }
}
