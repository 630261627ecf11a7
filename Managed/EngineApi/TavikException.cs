using System;
using System.Runtime.Serialization;

namespace TavikEngine
{
    // The exception the engine raises into scripts.
    [Serializable]
    public class TavikException : SystemException
    {
        internal const int Result = unchecked((int)0x80004003);
        internal const string DefaultMessage = "A Tavik Runtime error occurred!";

        public TavikException() : base(DefaultMessage)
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
