using System;

namespace Boo.Lang
{
    // A value that converts itself when late binding needs it as another type: the result is either a
    // value of the target type or the value itself when it has no such form.
    public interface ICoercionHook
    {
        object Coerce(Type targetType);
    }
}
