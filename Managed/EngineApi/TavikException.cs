using System;
using System.Runtime.Serialization;

namespace TavikEngine
{
    // The exception the engine raises into scripts.
    [Serializable]
    public class TavikException : SystemException
    {
        const int Result = unchecked((int)0x80004003);

        public TavikException() : base("A Tavik Runtime error occurred!")
        {
            HResult = Result;
        }

        public TavikException(string message) : base(message)
        {
            HResult = Result;
        }

        public TavikException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = Result;
        }

        protected TavikException(SerializationInfo info, StreamingContext context) : base(info, context)
        {
        }
    }
}
