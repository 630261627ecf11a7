/*
 * Native code raises managed exceptions by throwing a ManagedExceptionRequest as a C++ exception.
 * A catch block at the managed boundary then calls SetPendingManagedExceptionFromCurrent. It
 * rethrows to tell the error's type, builds the matching managed exception through
 * CreateManagedException and leaves it pending for the runtime. Any other C++ error becomes an
 * engine exception carrying its text.
 */
#include "Runtime/Mono/MonoExceptions.h"

#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <exception>
#include <new>
#include <stdexcept>

void RaiseNullException(MonoObject*)
{
    throw ManagedExceptionRequest{ManagedExceptionRequest::Kind::NullReference, std::string()};
}

void RaiseNullException(const std::string& message)
{
    throw ManagedExceptionRequest{ManagedExceptionRequest::Kind::NullReference, message};
}

void RaiseOutOfRangeException(const std::string& message)
{
    throw ManagedExceptionRequest{ManagedExceptionRequest::Kind::IndexOutOfRange, message};
}

void RaiseMonoException(const std::string& message)
{
    throw ManagedExceptionRequest{ManagedExceptionRequest::Kind::Engine, message};
}

MonoException* CreateManagedException(const ManagedExceptionRequest& request)
{
    MonoImage* corlib = mono_get_corlib();
    switch (request.kind)
    {
    case ManagedExceptionRequest::Kind::NullReference:
        return mono_exception_from_name_msg(corlib, "System", "NullReferenceException", request.message.c_str());
    case ManagedExceptionRequest::Kind::IndexOutOfRange:
        return mono_exception_from_name_msg(corlib, "System", "IndexOutOfRangeException", request.message.c_str());
    case ManagedExceptionRequest::Kind::StackOverflow:
        return mono_exception_from_name_msg(corlib, "System", "StackOverflowException", request.message.c_str());
    case ManagedExceptionRequest::Kind::Engine:
        break;
    }
    // Engine requests use TavikException from the engine image when both the image and the class
    // are found; otherwise they fall through to System.Exception from corlib.
    MonoImage* engine = GetEngineImage();
    if (engine != nullptr && mono_class_from_name(engine, "TavikEngine", "TavikException") != nullptr)
        return mono_exception_from_name_msg(engine, "TavikEngine", "TavikException", request.message.c_str());
    // Without the engine assembly the caller still gets the message.
    return mono_exception_from_name_msg(corlib, "System", "Exception", request.message.c_str());
}

namespace
{
const char* const kOutOfMemory = "Out of memory: the engine could not allocate what the call asked for";
}

void SetPendingManagedExceptionFromCurrent()
{
    ManagedExceptionRequest request{ManagedExceptionRequest::Kind::Engine, std::string()};
    try
    {
        // Rethrows the exception being handled so the catch clauses below can tell its type; with
        // no exception in flight this calls std::terminate.
        throw;
    }
    catch (const ManagedExceptionRequest& raised)
    {
        request = raised;
    }
    catch (const std::bad_alloc&)
    {
        // A size from a script (a count, a length) that no memory holds; the object stays as it was.
        request.message = kOutOfMemory;
    }
    catch (const std::length_error&)
    {
        request.message = kOutOfMemory;
    }
    catch (const std::exception& error)
    {
        // bad_alloc and length_error derive from std::exception, so their handlers must come
        // before this one to get the out-of-memory text instead of their own what() text.
        request.message = error.what();
    }
    catch (...)
    {
        request.message = "Unknown native error";
    }
    // The false argument keeps an exception that is already pending rather than overwriting it
    // with this one.
    mono_runtime_set_pending_exception(CreateManagedException(request), false);
}
