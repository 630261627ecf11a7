using System;
using System.Runtime.Serialization;

namespace TavikEngine
{
    // Exceptions of the engine's own kinds, shaped as TavikException: no fields, the engine's result
    // code, the same default message.

    // An engine object used after it was destroyed.
    [Serializable]
    public class DestroyedObjectException : SystemException
    {
        public DestroyedObjectException() : base(TavikException.DefaultMessage)
        {
            HResult = TavikException.Result;
        }

        public DestroyedObjectException(string message) : base(message)
        {
            HResult = TavikException.Result;
        }

        public DestroyedObjectException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = TavikException.Result;
        }

        protected DestroyedObjectException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }

    // A component asked of a game object that has none of its kind.
    [Serializable]
    public class AbsentComponentException : SystemException
    {
        public AbsentComponentException() : base(TavikException.DefaultMessage)
        {
            HResult = TavikException.Result;
        }

        public AbsentComponentException(string message) : base(message)
        {
            HResult = TavikException.Result;
        }

        public AbsentComponentException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = TavikException.Result;
        }

        protected AbsentComponentException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }

    // A script field that should name an object and was never set.
    [Serializable]
    public class EmptyFieldException : SystemException
    {
        public EmptyFieldException() : base(TavikException.DefaultMessage)
        {
            HResult = TavikException.Result;
        }

        public EmptyFieldException(string message) : base(message)
        {
            HResult = TavikException.Result;
        }

        public EmptyFieldException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = TavikException.Result;
        }

        protected EmptyFieldException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
