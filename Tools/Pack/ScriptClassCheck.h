#pragma once

#include <string>
#include <vector>

// An assembly of the bundle and the classes it defines ("Namespace.Name", or "Name" in the global
// namespace).
struct AssemblyClasses
{
    std::string fileName; // as the script manager lists it
    bool present = false; // the file opened as an assembly
    std::vector<std::string> classes;
};

// Reads the class definitions of an assembly file with the running script runtime, without loading
// it into the domain. present stays false when the file is missing or no assembly.
AssemblyClasses ReadAssemblyClasses(const std::string& path, const std::string& fileName);

// The candidate closest to name by edit distance (letter case ignored), or empty when none is
// close enough to be a likely misspelling.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates);

// Why a script's class cannot be bound: empty when the assembly its identifier names holds the
// class, else "class \"X\" is in no assembly of the bundle (searched A.dll, B.dll); did you mean \"Y\"?"
// or the reason its assembly is missing.
std::string ScriptClassProblem(const std::string& qualifiedClassName, const std::string& assemblyFileName,
                               const std::vector<AssemblyClasses>& assemblies);
