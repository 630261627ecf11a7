using System.Reflection;

// The language runtime under the script language's runtime library. It holds what the library and
// the game's scripts use of it.
[assembly: AssemblyTitle("Boo.Lang")]
[assembly: AssemblyVersion("1.0.0.0")]
