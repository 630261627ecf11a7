#pragma once

class Object;

// Delayed calls are not built yet. These seams do nothing: nothing is scheduled (CallDelayedNotBuilt
// returns false) and nothing is cancelled. Replace them with CallDelayed and CancelCallDelayed of the
// delayed-call manager once it exists.
using DelayedCallFunction = void (*)(Object* object, void* userData);
using DelayedCallCleanup = void (*)(void* userData);
using DelayedCallMatch = bool (*)(void* userData, void* matchData);

bool CallDelayedNotBuilt(DelayedCallFunction function, Object* object, float delay, void* userData, float repeatRate,
                         DelayedCallCleanup cleanup, int mode);
void CancelCallDelayedNotBuilt(Object* object, DelayedCallFunction function, DelayedCallMatch match, void* matchData);
