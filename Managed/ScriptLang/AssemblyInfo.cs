using System.Reflection;

// The runtime library of the game's script language.
[assembly: AssemblyTitle("TavikScript.Lang")]
[assembly: AssemblyVersion("1.0.0.0")]
