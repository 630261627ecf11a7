#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"

#include <string>

typedef struct _MonoException MonoException;

// A managed exception that native code wants raised in the managed caller. Internal calls throw it
// as a C++ exception, so destructors run on the way out; the binding thunk of the internal call
// catches it and makes it the pending exception that the runtime raises once the call returns.
struct ManagedExceptionRequest
{
    enum class Kind
    {
        NullReference,
        IndexOutOfRange,
        StackOverflow,
        Engine,
    };
    Kind kind;
    std::string message;
};

// System.NullReferenceException with the empty message; the argument is not used.
[[noreturn]] void RaiseNullException(MonoObject* unused);
[[noreturn]] void RaiseNullException(const std::string& message);
// System.IndexOutOfRangeException with the message.
[[noreturn]] void RaiseOutOfRangeException(const std::string& message);
// The engine's TavikException with the message.
[[noreturn]] void RaiseMonoException(const std::string& message);

// The managed exception a request stands for, made in the current domain.
MonoException* CreateManagedException(const ManagedExceptionRequest& request);

// Makes the C++ exception in flight the managed caller's pending exception: a request becomes its
// managed exception, any other error a TavikException with its text. Call only from a catch block.
void SetPendingManagedExceptionFromCurrent();
