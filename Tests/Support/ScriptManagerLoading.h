#pragma once

#include <string>

class MonoBehaviour;
class MonoManager;
class MonoScript;

// The script manager of a test process, loaded as the player's global managers load it: the engine
// assembly at index 0 and one test assembly as the script assembly (index 2) under the identifier.
// The script runtime must be running. A manager that does not load ends the process with the
// manager's log, as no test of it could run.
MonoManager& LoadScriptManager(const std::string& testAssemblyPath, const std::string& identifier);

// A new script asset of a class of the manager's assemblies, bound as the manager binds the scripts of
// a loaded data file; its script type says whether the class was found. Game scripts live in the
// global namespace; other namespaces are for test helpers that are found only by a test.
MonoScript* NewBoundScript(MonoManager& manager, const std::string& className, const std::string& identifier,
                           const std::string& classNamespace = std::string());

// An enabled script component of the script on a new game object of its own (which owns it),
// activated unless told otherwise.
MonoBehaviour& NewScriptComponent(MonoScript& script, bool activate = true);

// A bound runtime script for every script class (derived from MonoBehaviour or ScriptableObject) of the
// global namespace of the assembly, as a data file's script list names them, so that scripts add
// components and create script objects by class name or type.
void AddRuntimeScripts(MonoManager& manager, const std::string& identifier);
