using System;

namespace TavikEngine
{
    // Base of every texture: size, sampler settings and the global texture limits.
    public partial class Texture : Object
    {
        public Texture()
        {
        }

        private static int Internal_GetWidth(Texture mono) { return INTERNAL_CALL_Internal_GetWidth(mono); }
        private static int Internal_GetHeight(Texture mono) { return INTERNAL_CALL_Internal_GetHeight(mono); }

        public virtual int width
        {
            get { return Internal_GetWidth(this); }
            set { throw new NotSupportedException("A texture's width cannot be set."); }
        }

        public virtual int height
        {
            get { return Internal_GetHeight(this); }
            set { throw new NotSupportedException("A texture's height cannot be set."); }
        }
    }
}
