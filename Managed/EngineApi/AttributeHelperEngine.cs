using System;
using System.Collections;

namespace TavikEngine
{
    // Reads the attributes of script classes that the host asks about.
    class AttributeHelperEngine
    {
        // The search stops below the script component base class.
        static bool IsScriptBase(Type klass)
        {
            return klass.FullName == "TavikEngine.MonoBehaviour";
        }

        public static Type[] GetRequiredComponents(Type klass)
        {
            ArrayList list = null;
            while (klass != null && !IsScriptBase(klass))
            {
                object[] attributes = klass.GetCustomAttributes(typeof(RequiredComponentsAttribute), false);
                foreach (RequiredComponentsAttribute attribute in attributes)
                {
                    if (list == null && attributes.Length == 1 && klass.BaseType != null && IsScriptBase(klass.BaseType))
                        return new Type[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 };
                    if (list == null)
                        list = new ArrayList();
                    if (attribute.m_Type0 != null)
                        list.Add(attribute.m_Type0);
                    if (attribute.m_Type1 != null)
                        list.Add(attribute.m_Type1);
                    if (attribute.m_Type2 != null)
                        list.Add(attribute.m_Type2);
                }
                klass = klass.BaseType;
            }
            if (list == null)
                return null;
            return (Type[])list.ToArray(typeof(Type));
        }

        public static bool CheckIsEditorScript(Type klass)
        {
            while (klass != null && !IsScriptBase(klass))
            {
                if (klass.GetCustomAttributes(typeof(EditorScriptAttribute), false).Length != 0)
                    return true;
                klass = klass.BaseType;
            }
            return false;
        }
    }
}
