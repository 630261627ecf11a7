#pragma once

#include <cstddef>

// Script methods are entered only with this much native stack left above the runtime's guard pages,
// on a thread of any stack size. It is less than engine calls need, so that recursion through the
// engine still ends at the engine call; below it a script's runaway recursion ends in a
// StackOverflowException in the script while the runtime's own native work under the last levels
// (allocation, collection, compilation, exception handling) still has the stack it needs.
constexpr size_t kScriptEntryStackReserve = 64 * 1024;

// The exit status of a player whose stack a script used up in native code, or again while a stack
// overflow unwound, where the script cannot be given an exception.
constexpr int kNativeOverflowExitStatus = 1;

// Has the runtime check the stack at the entry of the script methods compiled from now on, those a
// script emits included: all but small ones that call nothing (the class library's and the engine's
// own methods and the runtime's wrappers are left alone). Run once, before the runtime starts.
void InstallScriptEntryCheck();

// Puts the handler that turns the trap's fault into one at the script method in front of the
// runtime's fault handler. Run once, after the runtime has started.
void InstallScriptOverflowTrap();
