/*
 * Builds and queries the message dispatch tables. MessageForwarder keeps, per class, parallel
 * vectors of handlers and parameter type names indexed by message ID, plus a catch-all pair, and
 * AddBaseMessages merges a base class's table under the derived one. MessageHandler numbers the
 * messages first, then Initialize copies the merged forwarders and fills a class-by-message
 * bitset, checking each handler's parameter type. Delivery bits start equal to the receivable bits
 * and are then switched by SetMessageEnabled.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>

void MessageForwarder::RegisterMessageCallback(int messageID, MessagePtr handler, const char* parameterTypeName)
{
    // Negative IDs are ignored. Both vectors grow together to the ID plus one, so registering ID 4
    // on an empty table gives size 5, and a second registration for an ID replaces the first.
    if (messageID < 0)
        return;
    const size_t needed = static_cast<size_t>(messageID) + 1;
    if (m_SupportedMessages.size() < needed)
    {
        m_SupportedMessages.resize(needed, nullptr);
        m_SupportedMessageParameters.resize(needed, nullptr);
    }
    m_SupportedMessages[messageID] = handler;
    m_SupportedMessageParameters[messageID] = parameterTypeName;
}

void MessageForwarder::RegisterAllMessagesCallback(MessagePtr handler, CanHandleMessagePtr canHandle)
{
    m_GeneralMessage = handler;
    m_CanHandleGeneralMessage = canHandle;
}

MessagePtr MessageForwarder::GetHandler(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_SupportedMessages.size())
        return nullptr;
    return m_SupportedMessages[messageID];
}

const char* MessageForwarder::GetParameterTypeName(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_SupportedMessageParameters.size())
        return nullptr;
    return m_SupportedMessageParameters[messageID];
}

bool MessageForwarder::HasMessageCallback(const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID) != nullptr)
        return true;
    return m_GeneralMessage != nullptr && message.SendsToScripts();
}

bool MessageForwarder::WillHandleMessage(Object* receiver, const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID) != nullptr)
        return true;
    if (m_GeneralMessage == nullptr || !message.SendsToScripts() || m_CanHandleGeneralMessage == nullptr)
        return false;
    // The catch-all's predicate is asked with an empty MessageData rather than a real argument,
    // and a missing predicate means false.
    MessageData empty;
    return m_CanHandleGeneralMessage(receiver, message.messageID, empty);
}

void MessageForwarder::HandleMessage(Object* receiver, int messageID, MessageData& data) const
{
    if (MessagePtr handler = GetHandler(messageID))
        handler(receiver, messageID, data);
    else
        m_GeneralMessage(receiver, messageID, data);
}

void MessageForwarder::AddBaseMessages(const MessageForwarder& base)
{
    // Both tables are widened to the longer of the two so every base ID has a place. Entries the
    // derived class filled are kept, and only empty ones take the base's handler together with its
    // parameter type.
    const size_t size = std::max(m_SupportedMessages.size(), base.m_SupportedMessages.size());
    m_SupportedMessages.resize(size, nullptr);
    m_SupportedMessageParameters.resize(size, nullptr);
    for (size_t i = 0; i < base.m_SupportedMessages.size(); ++i)
    {
        if (m_SupportedMessages[i] != nullptr)
            continue;
        m_SupportedMessages[i] = base.m_SupportedMessages[i];
        m_SupportedMessageParameters[i] = base.m_SupportedMessageParameters[i];
    }
    // The catch-all and its predicate are taken as a pair, and only when this class has no
    // catch-all of its own.
    if (m_GeneralMessage == nullptr)
    {
        m_GeneralMessage = base.m_GeneralMessage;
        m_CanHandleGeneralMessage = base.m_CanHandleGeneralMessage;
    }
}

void MessageHandler::InitializeMessageIdentifiers()
{
    InitializeMessageIdentifiers(MessageIdentifier::GetRegisteredMessages());
}

void MessageHandler::InitializeMessageIdentifiers(MessageIdentifier::RegisteredMessages& messages)
{
    // IDs follow the sorted order, so with names B, A and C the IDs are A 0, B 1 and C 2.
    const MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(messages, false);
    m_MessageIDToIdentifier.clear();
    m_MessageNameToIndex.clear();
    m_MessageIDToIdentifier.resize(sorted.size());
    int id = 0;
    for (const auto& [name, identifier] : sorted)
    {
        m_MessageNameToIndex[name] = id;
        m_MessageIDToIdentifier[id] = identifier;
        m_MessageIDToIdentifier[id].messageID = id;
        ++id;
    }
    // The sorted table holds one copy per name, so this pass writes the number back into every
    // declared identifier, duplicates of a name included. Notifications keep whatever messageID
    // they had.
    for (MessageIdentifier* identifier : messages)
    {
        if (identifier->IsNotification())
            continue;
        const auto found = m_MessageNameToIndex.find(identifier->messageName);
        if (found != m_MessageNameToIndex.end())
            identifier->messageID = found->second;
    }
}

bool MessageHandler::CanReceive(int classID, int messageID) const
{
    const MessageForwarder& forwarder = m_Forwarder[classID];
    const MessageIdentifier& message = m_MessageIDToIdentifier[messageID];
    if (!forwarder.HasMessageCallback(message))
        return false;
    // A handler registered without a parameter type accepts the message. Otherwise the names must
    // match as text, and a message with no parameter type never matches a typed handler.
    const char* registeredType = forwarder.GetParameterTypeName(messageID);
    if (registeredType == nullptr)
        return true;
    if (message.parameterClassName != nullptr && std::strcmp(registeredType, message.parameterClassName) == 0)
        return true;
    return false;
}

void MessageHandler::Initialize(const std::vector<MessageForwarder>& forwarders)
{
    m_Forwarder = forwarders;
    m_ClassCount = static_cast<int>(m_Forwarder.size());
    // The message count comes from the name index, so InitializeMessageIdentifiers must have run
    // first. The bitset is then cleared and resized to classes times messages, all false.
    m_MessageCount = static_cast<int>(m_MessageNameToIndex.size());
    m_SupportedMessages.resize(0);
    m_SupportedMessages.resize(static_cast<size_t>(m_ClassCount) * m_MessageCount, false);
    for (int c = 0; c < m_ClassCount; ++c)
    {
        for (int m = 0; m < m_MessageCount; ++m)
        {
            bool receives = m_Forwarder[c].HasMessageCallback(m_MessageIDToIdentifier[m]);
            if (receives && !CanReceive(c, m))
            {
                char text[256];
                std::snprintf(text, sizeof(text),
                              "The message: %s in the class with classID: %d uses a parameter type that is different "
                              "from the messages parameter type.",
                              m_MessageIDToIdentifier[m].messageName, c);
                DebugStringToFile(text, 0, "Runtime/BaseClasses/MessageHandler", 0, kLogModeError);
                receives = false;
            }
            // The bit index is message times class count plus class: with 3 classes, class 1 and
            // message 2 give bit 7.
            m_SupportedMessages.set_(BitIndex(c, m), receives);
        }
    }
    // The receivable bits are fixed here, and later SetMessageEnabled calls change only the
    // delivery bits.
    m_ReceivableMessages = m_SupportedMessages;
}

bool MessageHandler::WillHandleMessage(Object* receiver, int classID, int messageID) const
{
    if (!CanReceiveMessage(classID, messageID))
        return false;
    return m_Forwarder[classID].WillHandleMessage(receiver, m_MessageIDToIdentifier[messageID]);
}

void MessageHandler::SetMessageEnabled(int classID, int messageID, bool enabled)
{
    // Pairs outside the table are ignored.
    if (IsInTable(classID, messageID))
        m_SupportedMessages.set_(BitIndex(classID, messageID), enabled && CanReceiveMessage(classID, messageID));
}

const char* MessageHandler::MessageIDToName(int messageID) const
{
    // The unsigned cast sends negative IDs past the bound as well, so -1 yields null just like an
    // ID past the end.
    if (static_cast<unsigned>(messageID) >= m_MessageIDToIdentifier.size())
        return nullptr;
    return m_MessageIDToIdentifier[messageID].messageName;
}

const char* MessageHandler::MessageIDToParameter(int messageID) const
{
    if (static_cast<unsigned>(messageID) >= m_MessageIDToIdentifier.size())
        return nullptr;
    return m_MessageIDToIdentifier[messageID].parameterClassName;
}

MessageIdentifier MessageHandler::MessageIDToMessageIdentifier(int messageID) const
{
    if (static_cast<unsigned>(messageID) >= m_MessageIDToIdentifier.size())
        return MessageIdentifier();
    return m_MessageIDToIdentifier[messageID];
}

int MessageHandler::MessageNameToID(const char* name) const
{
    if (name == nullptr)
        return -1;
    const auto found = m_MessageNameToIndex.find(name);
    return found == m_MessageNameToIndex.end() ? -1 : found->second;
}
