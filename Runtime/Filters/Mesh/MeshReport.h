#pragma once

#include <source_location>

class Object;

// Reports a refused mesh operation as an error from the mesh's source file.
void ReportMeshError(const char* message, const Object* context = nullptr,
                     std::source_location where = std::source_location::current());
