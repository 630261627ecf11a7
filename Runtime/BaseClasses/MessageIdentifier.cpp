/*
 * Keeps the process-wide list of declared message identifiers and turns it into a name-keyed
 * table. DeclareMessage fills an identifier and records its address, so the identifier must
 * outlive every later read of the list. GetSortedMessages keeps the first declaration of each name
 * and logs an error for each later one whose parameter names or options differ.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/Utilities/LogAssert.h"

#include <memory>
#include <string>

namespace
{
// Two nulls count as equal, and a null against text counts as different.
bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

void ReportConflict(const std::string& message)
{
    DebugStringToFile(message, 0, "Runtime/BaseClasses/MessageIdentifier", 0, kLogModeError);
}
} // namespace

MessageIdentifier::RegisteredMessages& MessageIdentifier::GetRegisteredMessages()
{
    // Created by the first declaration, whichever module's initialiser makes it; never destroyed,
    // since the identifiers live until exit.
    static RegisteredMessages* messages = new RegisteredMessages();
    return *messages;
}

MessageIdentifier::SortedMessages MessageIdentifier::GetSortedMessages(bool notifications)
{
    return GetSortedMessages(GetRegisteredMessages(), notifications);
}

MessageIdentifier::SortedMessages MessageIdentifier::GetSortedMessages(const RegisteredMessages& messages,
                                                                       bool notifications)
{
    SortedMessages sorted;
    for (const MessageIdentifier* identifier : messages)
    {
        // Only the kind asked for passes: notifications when notifications is true, and other
        // messages otherwise.
        if (identifier->IsNotification() != notifications)
            continue;
        const auto [found, inserted] = sorted.emplace(identifier->messageName, *identifier);
        // An existing name keeps its stored copy, and the later declaration is only compared
        // against it. Each differing field logs its own error, so a declaration differing in both
        // parameter names logs twice.
        if (inserted)
            continue;
        const MessageIdentifier& stored = found->second;
        const std::string name = identifier->messageName;
        if (!SameText(stored.parameterClassName, identifier->parameterClassName))
            ReportConflict("There are conflicting definitions of the message: " + name +
                           ". The parameter of one message has to be the same across all definitions of that message.");
        if (!SameText(stored.scriptParameterName, identifier->scriptParameterName))
            ReportConflict("There are conflicting definitions of the message: " + name +
                           ". The parameter of one message has to be the same across all definitions of that message.");
        if (stored.options != identifier->options)
            ReportConflict("There are conflicting options of the message: " + name);
    }
    return sorted;
}

void DeclareMessage(MessageIdentifier& identifier, const char* name, MessageIdentifier::Options options,
                    const char* parameterTypeName, const char* scriptParameterName)
{
    identifier = MessageIdentifier(name, options, parameterTypeName, scriptParameterName);
    // Declaring the same identifier object twice records its address twice. The second copy then
    // matches itself and raises no conflict.
    MessageIdentifier::GetRegisteredMessages().push_back(&identifier);
}
