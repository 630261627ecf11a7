#pragma once

#include <string_view>

// Names of files inside a web stream live in memory only. A name is refused when it is empty or
// holds '/' or "..", so it can never be taken for a path.
bool IsValidStreamFileName(std::string_view name);

// Whether a stream's file may be registered as an in-memory file: a valid name that does not
// shadow a file already registered (isRegistered answers for the registry in use).
bool MayRegisterStreamFile(std::string_view name, bool (*isRegistered)(std::string_view name));
