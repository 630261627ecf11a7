#pragma once

#include <string>
#include <vector>

// Compiles C# sources with Mono's mcs into a library assembly (with its symbol file) that references
// the given assemblies. The compiler runs in sourceFolder, so its messages name the sources as they
// are written there. False with the compiler's messages (file(line,column): error ...) in error.
bool CompileScripts(const std::string& sourceFolder, const std::vector<std::string>& sources,
                    const std::vector<std::string>& references, const std::string& outputAssembly, std::string* error);
