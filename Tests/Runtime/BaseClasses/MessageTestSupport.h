#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Tests/Support/EngineSetup.h"

#include <vector>

// Numbers the process's message identifiers once (start-up does this before any class registers
// handlers).
inline void EnsureMessagesNumbered()
{
    static const bool numbered = [] {
        EnsureClassesRegistered();
        Tavik::GameObject::InitializeMessageIdentifiers();
        return true;
    }();
    (void)numbered;
}

// One delivered message.
struct ReceivedMessage
{
    Object* receiver;
    int messageID;
    const char* type;
    intptr_t payload;
    int handler;
};

// Records every message its handlers receive; handler N records N.
struct MessageLog
{
    static inline std::vector<ReceivedMessage> received;

    template <int kHandler>
    static void Record(Object* receiver, int messageID, MessageData& data)
    {
        received.push_back(ReceivedMessage{receiver, messageID, data.type, data.data, kHandler});
    }
};

// Rebuilds the dispatch tables from the handlers registered since the last build (none: empty
// tables).
inline void RebuildMessageHandlers()
{
    Tavik::GameObject::InitializeMessageHandlers();
}
