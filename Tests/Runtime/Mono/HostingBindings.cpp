/*
 * Native bodies of the hosting fixture's internal calls, used to test how arguments, results and
 * raised errors cross between script and native code. RaiseHoldingGuard keeps a Guard alive while
 * it raises, so the count in gHostingGuardsDestroyed shows whether the raise path destroyed the
 * native locals.
 */
#include "Tests/Runtime/Mono/InternalCalls.h"

#include "Runtime/Mono/MonoUtility.h"

#include <stdexcept>
#include <string>

int gHostingGuardsDestroyed = 0;

namespace
{
struct Guard
{
    // Long enough to need its own heap allocation, which only the destructor frees.
    std::string held = "a heap string the guard owns, longer than any small-string buffer";
    ~Guard() { ++gHostingGuardsDestroyed; }
};
} // namespace

int32_t NativeCalls_CUSTOM_InstanceIDOf(Reference<Object> target)
{
    return target.GetReference()->GetInstanceID();
}

void NativeCalls_CUSTOM_RaiseHoldingGuard(int32_t kind)
{
    Guard guard;
    if (kind == 0)
        RaiseMonoException("raised with " + guard.held.substr(0, 6));
    if (kind == 1)
        RaiseOutOfRangeException("index 7");
    throw std::runtime_error("plain native error");
}

MonoString* NativeCalls_CUSTOM_Echo(MonoString* text)
{
    return MonoStringNew("echo:" + MonoStringToCpp(text));
}

HostingSample NativeCalls_CUSTOM_Doubled(HostingSample sample, const HostingSample& offset, HostingSample& copy)
{
    copy = offset;
    // For example, sample {2, 1.5} and offset {3, 0.25} give {7, 3.25}.
    return {sample.count * 2 + offset.count, sample.scale * 2.0f + offset.scale};
}

int32_t NativeCalls_CUSTOM_CountTrue(MonoBoolean first, MonoBoolean second)
{
    return (first != 0 ? 1 : 0) + (second != 0 ? 1 : 0);
}
