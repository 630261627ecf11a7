using System;

namespace Boo.Lang
{
    // The late-binding runtime's own failure: a member that cannot be found or chosen, or a service used
    // before it is ready.
    public class LateBindingException : Exception
    {
        public LateBindingException(string message) : base(message)
        {
        }
    }
}
