/*
 * These functions schedule and cancel nothing: CallDelayedNotBuilt ignores its arguments and
 * reports false, and CancelCallDelayedNotBuilt does nothing.
 */
#include "Runtime/Export/DelayedCallSeams.h"

bool CallDelayedNotBuilt(DelayedCallFunction, Object*, float, void*, float, DelayedCallCleanup, int)
{
    return false;
}

void CancelCallDelayedNotBuilt(Object*, DelayedCallFunction, DelayedCallMatch, void*)
{
}
