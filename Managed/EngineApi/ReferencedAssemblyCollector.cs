using System;
using System.Collections;
using System.Reflection;

namespace TavikEngine
{
    // Lists the assemblies an assembly references, directly or through others, writing each step
    // to the console.
    public class ReferencedAssemblyCollector
    {
        public static void CollectReferences(Assembly assembly, ArrayList list)
        {
            if (assembly == null || list.Contains(assembly))
                return;
            Console.WriteLine("Collecting the references of " + assembly.FullName);
            list.Add(assembly);
            foreach (AssemblyName name in assembly.GetReferencedAssemblies())
            {
                Console.WriteLine("Referenced assembly: " + name.FullName);
                CollectReferences(Assembly.Load(name), list);
            }
        }

        // The simple names of every assembly root reaches, root itself left out.
        public static string[] GetReferencedAssemblyNames(Assembly root)
        {
            Console.WriteLine("Referenced assemblies of " + root.FullName + ":");
            ArrayList list = new ArrayList();
            foreach (AssemblyName name in root.GetReferencedAssemblies())
                CollectReferences(Assembly.Load(name), list);
            string[] names = new string[list.Count];
            for (int i = 0; i < list.Count; ++i)
            {
                names[i] = ((Assembly)list[i]).GetName().Name;
                Console.WriteLine(names[i]);
            }
            return names;
        }
    }
}
