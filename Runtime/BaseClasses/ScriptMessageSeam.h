#pragma once

#include "Runtime/BaseClasses/MessageHandler.h"

// The script component's catch-all message handler and its predicate, which the script host
// registers for the script component class with GameObject::RegisterAllMessagesHandler. Until the
// script host exists these stand in: the handler delivers nothing and the predicate handles nothing.
void HandleScriptMessageNotBuilt(Object* receiver, int messageID, MessageData& data);
bool CanHandleScriptMessageNotBuilt(Object* receiver, int messageID, MessageData& data);
