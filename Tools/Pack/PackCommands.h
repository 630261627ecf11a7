#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file; false with an error text when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

// Prints the header, type trees, object table and external references of a data file to standard
// output. Returns the process exit status: 0, or 1 when the file cannot be read or is refused.
int DumpDataFile(const std::string& path);

// Checks a data file: its header and metadata, every object's range and type, and that every object
// of a registered class reads back exactly its stored bytes. Returns 0 when nothing is wrong, else 1.
int VerifyDataFile(const std::string& path);

// Builds a data folder from a JSON description (see Tools/Pack/DESCRIPTION.md): produces the described
// objects, fills their fields, checks what the loader relies on and writes one data file per described
// file into outputFolder. Returns 0, or 1 with a message on standard error and nothing written.
int BuildDataFolder(const std::string& descriptionPath, const std::string& outputFolder);

// Prints the stored fields of a class, with their types and the values a new object stores, from the
// class's type tree (the one builds fill). Returns 0, or 1 with a message for an unknown or abstract class.
int PrintClassFields(const std::string& className);

// "unknown class "X"", with the nearest registered class name when one is close.
std::string UnknownClassProblem(const std::string& className);
