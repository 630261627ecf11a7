/*
 * The handler ignores every message and the predicate always answers false.
 */
#include "Runtime/BaseClasses/ScriptMessageSeam.h"

void HandleScriptMessageNotBuilt(Object*, int, MessageData&)
{
}

bool CanHandleScriptMessageNotBuilt(Object*, int, MessageData&)
{
    return false;
}
