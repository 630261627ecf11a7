#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <vector>

class Object;

// A message handler: (receiver, message ID, argument). A catch-all handler's predicate takes the
// same arguments and tells whether the catch-all will do anything for that receiver and message.
using MessagePtr = void (*)(Object* receiver, int messageID, MessageData& data);
using CanHandleMessagePtr = bool (*)(Object* receiver, int messageID, MessageData& data);

// The dispatch table of one class: a handler and its parameter type name per message ID, and an
// optional catch-all handler that sees only the messages that are also sent to scripts.
class MessageForwarder
{
public:
    void RegisterMessageCallback(int messageID, MessagePtr handler, const char* parameterTypeName);
    void RegisterAllMessagesCallback(MessagePtr handler, CanHandleMessagePtr canHandle);

    // A handler at the ID, or a catch-all handler and a message that is sent to scripts.
    bool HasMessageCallback(const MessageIdentifier& message) const;
    bool WillHandleMessage(Object* receiver, const MessageIdentifier& message) const;
    // Only called where the class can receive the message.
    void HandleMessage(Object* receiver, int messageID, MessageData& data) const;
    // Fills the places this class leaves empty from its base class's table.
    void AddBaseMessages(const MessageForwarder& base);

    MessagePtr GetHandler(int messageID) const;
    const char* GetParameterTypeName(int messageID) const;
    MessagePtr GetGeneralHandler() const { return m_GeneralMessage; }

private:
    std::vector<MessagePtr> m_SupportedMessages;
    std::vector<const char*> m_SupportedMessageParameters;
    MessagePtr m_GeneralMessage = nullptr;
    CanHandleMessagePtr m_CanHandleGeneralMessage = nullptr;
};

// The process's dispatch tables: which class receives which message (one bit per class and message)
// and every class's merged forwarder. Built once at start-up, then only read.
class MessageHandler
{
public:
    // Numbers the declared identifiers (notifications excepted) 0, 1, ... in name order and gives
    // every declaration of a name that ID.
    void InitializeMessageIdentifiers();
    void InitializeMessageIdentifiers(MessageIdentifier::RegisteredMessages& messages);

    // Takes the merged forwarders, indexed by class ID, and sets the handled bits. A handler
    // registered with a parameter type other than its message's is reported and not used.
    void Initialize(const std::vector<MessageForwarder>& forwarders);

    // Whether the message is delivered to the class now: it has a handler and delivery is on.
    bool HasMessageCallback(int classID, int messageID) const
    {
        return IsInTable(classID, messageID) && m_SupportedMessages.test(BitIndex(classID, messageID));
    }
    // Whether the class has a handler for the message, whether or not delivery is switched off now.
    bool CanReceiveMessage(int classID, int messageID) const
    {
        return IsInTable(classID, messageID) && m_ReceivableMessages.test(BitIndex(classID, messageID));
    }
    // Asks the class's handler (CanReceiveMessage), not the delivery switch: what a component will
    // handle does not change while delivery is off for a moment.
    bool WillHandleMessage(Object* receiver, int classID, int messageID) const;
    void HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const
    {
        m_Forwarder[classID].HandleMessage(receiver, messageID, data);
    }

    // Switches delivery of one message to one class on or off. Switching on only restores delivery
    // to a class that has a handler for the message.
    void SetMessageEnabled(int classID, int messageID, bool enabled);

    const char* MessageIDToName(int messageID) const;
    const char* MessageIDToParameter(int messageID) const;
    MessageIdentifier MessageIDToMessageIdentifier(int messageID) const;
    // -1 for a name that is not numbered.
    int MessageNameToID(const char* name) const;

    int GetClassCount() const { return m_ClassCount; }
    int GetMessageCount() const { return m_MessageCount; }

private:
    bool CanReceive(int classID, int messageID) const;
    bool IsInTable(int classID, int messageID) const
    {
        return static_cast<unsigned>(classID) < static_cast<unsigned>(m_ClassCount) &&
               static_cast<unsigned>(messageID) < static_cast<unsigned>(m_MessageCount);
    }
    size_t BitIndex(int classID, int messageID) const
    {
        return static_cast<size_t>(messageID) * m_ClassCount + classID;
    }

    // Delivery bits (SetMessageEnabled switches them) and the handler bits they return to.
    dynamic_bitset m_SupportedMessages;
    dynamic_bitset m_ReceivableMessages;
    std::vector<MessageForwarder> m_Forwarder;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    std::vector<MessageIdentifier> m_MessageIDToIdentifier;
    std::map<const char*, int, MessageIdentifier::NameLess> m_MessageNameToIndex;
};
