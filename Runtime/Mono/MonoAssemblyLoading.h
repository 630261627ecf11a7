#pragma once

typedef struct _MonoAssembly MonoAssembly;

// Loads one assembly from memory, or from the file at the path when bytes is null (relative paths
// against the current directory). The symbol file beside it ("<path>.mdb"), when present, is read
// too, so stack traces of its code carry file names and lines. Null on failure ("Failed loading
// assembly <path>" on the console when the bytes are no assembly).
MonoAssembly* LoadAssemblyWrapper(const void* bytes, unsigned long length, const char* path);
