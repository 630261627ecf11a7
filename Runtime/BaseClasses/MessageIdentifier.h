#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>
#include <typeinfo>
#include <vector>

// A named engine message: the name (also the method a script implements to receive it), the
// run-time type name of its argument (null for none), the managed parameter class name a script
// method must take (null for every engine message), the options and, once numbered, its dense ID.
//
// Identifiers are static objects that their module's initialiser declares with DeclareMessage, so
// the registered list follows the fixed module order (ModuleInitialization.h).
struct MessageIdentifier
{
    enum Options
    {
        kDontSendToScripts = 0,
        kSendToScripts = 1,
        kUseNotificationManager = 2,
    };

    constexpr MessageIdentifier() = default;
    constexpr MessageIdentifier(const char* name, Options options, const char* parameterTypeName = nullptr,
                                const char* scriptParameterName = nullptr)
        : messageName(name), parameterClassName(parameterTypeName), scriptParameterName(scriptParameterName),
          options(options)
    {
    }

    const char* messageName = nullptr;
    const char* parameterClassName = nullptr;
    const char* scriptParameterName = nullptr;
    int messageID = -1;
    int options = kDontSendToScripts;

    bool SendsToScripts() const { return (options & kSendToScripts) != 0; }
    bool IsNotification() const { return (options & kUseNotificationManager) != 0; }

    using RegisteredMessages = std::vector<MessageIdentifier*>;
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    using SortedMessages = std::map<const char*, MessageIdentifier, NameLess>;

    // Every declared identifier, in declaration order (created by the first declaration).
    static RegisteredMessages& GetRegisteredMessages();
    // The declared identifiers that are (notifications true) or are not notifications, by name.
    // Conflicting declarations of one name are reported; the first one is kept.
    static SortedMessages GetSortedMessages(bool notifications);
    static SortedMessages GetSortedMessages(const RegisteredMessages& messages, bool notifications);
};

// Fills a module's static identifier and appends it to the registered list. Called from module
// initialisers only.
void DeclareMessage(MessageIdentifier& identifier, const char* name, MessageIdentifier::Options options,
                    const char* parameterTypeName = nullptr, const char* scriptParameterName = nullptr);

// The run-time type name a message argument of type T carries ("i" for int, "PN5Tavik9ComponentE"
// for a component pointer); the class registry records the same names for class pointers.
template <class T>
const char* MessageParameterTypeName()
{
    return typeid(T).name();
}

// The argument type name of messages whose payload is the address of a managed object.
inline constexpr char kMonoObjectPtrType[] = "MonoObjectPtr";

// The argument of one send: the argument's type name (null for none) and one pointer-sized payload
// holding an int, a bool, the bits of a float or an object pointer. Handlers must not keep it.
struct MessageData
{
    const char* type = nullptr;
    intptr_t data = 0;

    MessageData() = default;

    template <class T>
    static MessageData With(T value)
    {
        MessageData message;
        message.SetData(value);
        return message;
    }

    template <class T>
    void SetData(T value)
    {
        type = MessageParameterTypeName<T>();
        if constexpr (std::is_pointer_v<T>)
            data = reinterpret_cast<intptr_t>(value);
        else if constexpr (std::is_same_v<T, float>)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            data = static_cast<intptr_t>(bits);
        }
        else
            data = static_cast<intptr_t>(value);
    }

    template <class T>
    T GetData() const
    {
        if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<T>(data);
        else if constexpr (std::is_same_v<T, float>)
        {
            const uint32_t bits = static_cast<uint32_t>(data);
            float value = 0;
            std::memcpy(&value, &bits, sizeof(value));
            return value;
        }
        else if constexpr (std::is_same_v<T, bool>)
            return data != 0;
        else
            return static_cast<T>(data);
    }
};
