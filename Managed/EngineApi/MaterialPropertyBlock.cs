using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // Property values that one mesh draw uses over its material's. The native block is owned from
    // the constructor to the finaliser; a draw copies it, so later changes do not reach it.
    [StructLayout(LayoutKind.Sequential)]
    public partial class MaterialPropertyBlock
    {
        internal IntPtr m_BlockPtr;

        public MaterialPropertyBlock()
        {
            InitBlock();
        }

        ~MaterialPropertyBlock()
        {
            DestroyBlock();
        }

        private void InitBlock() { INTERNAL_CALL_InitBlock(this); }
        private void DestroyBlock() { INTERNAL_CALL_DestroyBlock(this); }

        public void AddFloat(string name, float value) { AddFloat(Shader.PropertyToID(name), value); }
        public void AddFloat(int nameID, float value) { INTERNAL_CALL_AddFloat(this, nameID, value); }

        public void AddVector(string name, Vector4 value) { AddVector(Shader.PropertyToID(name), value); }
        public void AddVector(int nameID, Vector4 value) { INTERNAL_CALL_AddVector(this, nameID, ref value); }

        public void AddColor(string name, Color value) { AddColor(Shader.PropertyToID(name), value); }
        public void AddColor(int nameID, Color value) { INTERNAL_CALL_AddColor(this, nameID, ref value); }

        public void AddMatrix(string name, Matrix4x4 value) { AddMatrix(Shader.PropertyToID(name), value); }
        public void AddMatrix(int nameID, Matrix4x4 value) { INTERNAL_CALL_AddMatrix(this, nameID, ref value); }

        public void Clear() { INTERNAL_CALL_Clear(this); }
    }
}
