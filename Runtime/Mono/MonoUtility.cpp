/*
 * Converts between native text and managed strings, copies native element buffers into managed
 * arrays, and binds native objects to managed wrappers and handles. Native-to-managed strings go
 * through MonoStringNew, which never returns null. MonoStringToBytes and MonoStringFromBytes form
 * a separate pair whose UTF-8 carries every UTF-16 unit, lone surrogates included, through the
 * local AppendUtf8 and DecodeUtf8 helpers. SetWrappedPtr writes the wrapper's fields and the
 * object's cache under the object-creation lock, and RefCountedToMonoObjectImpl adds one script
 * reference for each handle it makes. Constructors are found by name and run through
 * InvokeScriptMethod, so they share its nesting-depth guard.
 */
#include "Runtime/Mono/MonoUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/ManagedObjectLayout.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptCalls.h"
#include "Runtime/Utilities/RefCounted.h"
#include "Runtime/Utilities/UTF8.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Strings of up to this many UTF-16 units try the stack-buffer ASCII path in MonoStringToCpp;
// longer ones go straight to the runtime's UTF-8 conversion.
constexpr int kFastStringLength = 256;
}

MonoString* MonoStringNew(const char* utf8)
{
    // Null input is treated as the empty text, so together with the fallback below the result is
    // never null.
    MonoString* string = mono_string_new_wrapper(utf8 != nullptr ? utf8 : "");
    // The runtime gives null for text that is not valid UTF-8.
    return string != nullptr ? string : mono_string_new_wrapper("");
}

MonoString* MonoStringNew(const std::string& utf8)
{
    return MonoStringNew(utf8.c_str());
}

MonoString* MonoStringNewLength(const char* bytes, int length)
{
    // The extra byte stays NUL, so the copy is terminated even when the input holds no NUL; a zero
    // or negative length leaves only the terminator, giving the empty string.
    std::vector<char> terminated(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (bytes != nullptr && length > 0)
        std::memcpy(terminated.data(), bytes, static_cast<size_t>(length));
    return MonoStringNew(terminated.data());
}

MonoString* MonoStringNewLengthReplacingInvalid(const char* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return MonoStringNew("");
    const UTF8* source = reinterpret_cast<const UTF8*>(bytes);
    // Only bytes before the first NUL within length are converted, as in MonoStringNewLength.
    const UTF8* const sourceEnd = reinterpret_cast<const UTF8*>(std::find(bytes, bytes + length, '\0'));
    if (source == sourceEnd)
        return MonoStringNew("");
    // Never more UTF-16 units than bytes: a replacement takes at least one byte.
    std::vector<UTF16> units(static_cast<size_t>(sourceEnd - source));
    UTF16* target = units.data();
    UTF16* const targetEnd = target + units.size();
    while (source < sourceEnd)
    {
        // conversionOK means the rest went through and the loop ends; on any other result the byte
        // at source is replaced by one U+FFFD and skipped, and conversion resumes after it.
        if (ConvertUTF8toUTF16(&source, sourceEnd, &target, targetEnd, lenientConversion) == conversionOK)
            break;
        *target++ = 0xFFFD;
        ++source;
    }
    // Only the units actually written, target minus the start, become the string; the unused tail
    // of the vector is dropped.
    return mono_string_new_utf16(mono_domain_get(), units.data(), static_cast<int32_t>(target - units.data()));
}

bool FastTestAndConvertUtf16ToAscii(char* target, const unsigned short* source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Any unit of 128 or more, surrogates included, stops the copy with target holding a
        // partial result the caller must discard.
        if (source[i] >= 128)
            return false;
        target[i] = static_cast<char>(source[i]);
    }
    return true;
}

std::string MonoStringToCpp(MonoString* string)
{
    if (string == nullptr)
        return std::string();
    const int length = mono_string_length(string);
    // A length of exactly kFastStringLength still fits, because the std::string is built with an
    // explicit length and needs no terminator; that explicit length is also what keeps NUL units.
    if (length <= kFastStringLength)
    {
        char buffer[kFastStringLength];
        const mono_unichar2* units = mono_string_chars(string);
        if (FastTestAndConvertUtf16ToAscii(buffer, reinterpret_cast<const unsigned short*>(units), length))
            return std::string(buffer, static_cast<size_t>(length));
    }
    // Non-ASCII or longer strings take the runtime conversion; its buffer is copied and then freed
    // with the runtime allocator, and a null result becomes the empty string.
    char* utf8 = mono_string_to_utf8(string);
    std::string result = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return result;
}

namespace
{
bool IsHighSurrogate(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(unsigned unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(std::string& bytes, uint32_t value)
{
    if (value < 0x80)
    {
        bytes += static_cast<char>(value);
        return;
    }
    // Continuation bytes needed: 1 below 0x800, 2 below 0x10000, else 3. Example: U+00E9 takes
    // one, giving lead 0xC0|(0xE9>>6)=0xC3 and continuation 0x80|(0xE9&0x3F)=0xA9. Surrogate
    // values 0xD800 to 0xDFFF take the three-byte form like any other value below 0x10000.
    const int continuations = value < 0x800 ? 1 : value < 0x10000 ? 2 : 3;
    static const uint32_t kLeadMarks[] = {0, 0xC0, 0xE0, 0xF0};
    bytes += static_cast<char>(kLeadMarks[continuations] | (value >> (6 * continuations)));
    for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6)
        bytes += static_cast<char>(0x80 | ((value >> shift) & 0x3F));
}

// One sequence at bytes[at]: its value and length, or false when it is none. The three-byte forms of
// surrogates count, as MonoStringToBytes writes them.
bool DecodeUtf8(const std::string& bytes, size_t at, uint32_t& value, size_t& length)
{
    // Bytes are read as unsigned so leads of 0x80 and above compare correctly; callers keep at
    // below bytes.size().
    const auto byte = [&bytes](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const uint32_t lead = byte(at);
    // The lead byte's length, its value bits, and the smallest value the length may hold.
    length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF start no sequence, and a sequence running past the
    // end fails too; either way the caller replaces one byte.
    if (length == 0 || at + length > bytes.size())
        return false;
    static const uint32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    value = lead & kLeadBits[length];
    for (size_t i = 1; i < length; ++i)
    {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Rejects overlong forms and values past the Unicode range: E0 80 80 decodes to 0, below
    // 0x800, and F4 90 80 80 decodes to 0x110000.
    return value >= kSmallest[length] && value <= 0x10FFFF;
}
} // namespace

std::string MonoStringToBytes(MonoString* string)
{
    std::string bytes;
    if (string == nullptr)
        return bytes;
    const mono_unichar2* units = mono_string_chars(string);
    const int length = mono_string_length(string);
    // One byte per unit is the size of an all-ASCII result; longer encodings grow the string.
    bytes.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        const unsigned unit = units[i];
        // Only a high surrogate directly followed by a low one is combined, and ++i consumes the
        // low unit. Example: D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600, written as
        // four bytes.
        if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(units[i + 1]))
            AppendUtf8(bytes, 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00u));
        else
            AppendUtf8(bytes, unit);
    }
    return bytes;
}

MonoString* MonoStringFromBytes(const std::string& bytes)
{
    std::vector<mono_unichar2> units;
    units.reserve(bytes.size());
    // at advances by the decoded length, or by one byte when decoding fails, so every byte is
    // consumed once and the loop ends.
    for (size_t at = 0; at < bytes.size();)
    {
        uint32_t value = 0;
        size_t length = 0;
        // A failing byte becomes one U+FFFD, so a truncated three-byte sequence yields up to three
        // replacements.
        if (!DecodeUtf8(bytes, at, value, length))
        {
            units.push_back(0xFFFD);
            ++at;
            continue;
        }
        // Values from 0x10000 are split back into a surrogate pair: 0x1F600 gives 0xD83D and
        // 0xDE00. Three-byte surrogate values stay single units, so lone surrogates return
        // unchanged.
        if (value >= 0x10000)
        {
            units.push_back(static_cast<mono_unichar2>(0xD800 + ((value - 0x10000) >> 10)));
            units.push_back(static_cast<mono_unichar2>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        }
        else
            units.push_back(static_cast<mono_unichar2>(value));
        at += length;
    }
    return mono_string_new_utf16(mono_domain_get(), units.data(), static_cast<int32_t>(units.size()));
}

void MonoFreeDeleter::operator()(char* text) const
{
    mono_free(text);
}

MonoUtf8 MonoStringToUtf8(MonoString* string)
{
    // The returned MonoUtf8 owns the runtime buffer and frees it with mono_free through
    // MonoFreeDeleter.
    return MonoUtf8(string != nullptr ? mono_string_to_utf8(string) : nullptr);
}

MonoArray* CreateStructArray(const void* elements, int count, MonoClass* elementClass)
{
    // A null buffer or negative count yields an empty array instead of a copy.
    if (elements == nullptr || count < 0)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
    if (count > 0)
    {
        // The runtime's element size for the class sets the copy length, so the native elements
        // must be contiguous at exactly that size.
        const int size = mono_class_array_element_size(elementClass);
        std::memcpy(mono_array_addr_with_size(array, size, 0), elements,
                    static_cast<size_t>(count) * static_cast<size_t>(size));
    }
    return array;
}

MonoArray* CreateStructArrayStride(const void* elements, int count, MonoClass* elementClass, int stride)
{
    if (elements == nullptr || count < 0)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
    const int size = mono_class_array_element_size(elementClass);
    const char* source = static_cast<const char*>(elements);
    // source advances stride bytes per element while each copy takes the class's element size,
    // packing native elements spaced stride bytes apart; a count of 0 skips the loop.
    for (int i = 0; i < count; ++i, source += stride)
        std::memcpy(mono_array_addr_with_size(array, size, i), source, static_cast<size_t>(size));
    return array;
}

int mono_array_length_safe(MonoArray* array)
{
    return array != nullptr ? static_cast<int>(mono_array_length(array)) : 0;
}

bool MonoObjectToBool(MonoObject* object)
{
    if (object == nullptr)
        return false;
    // Only a boxed System.Boolean qualifies; any other boxed type gives false, even with nonzero
    // data.
    if (mono_type_get_type(mono_class_get_type(mono_object_get_class(object))) != MONO_TYPE_BOOLEAN)
        return false;
    return *static_cast<const MonoBoolean*>(GetManagedFieldArea(object)) != 0;
}

std::string NestedClassName(MonoClass* klass, char separator)
{
    std::string name = mono_class_get_name(klass);
    // Each step prefixes the enclosing class name and separator, and klass ends as the outermost
    // class, whose namespace is used. Example: Inner nested in Outer in namespace Game with '/'
    // gives "Game.Outer/Inner".
    for (MonoClass* outer = mono_class_get_nesting_type(klass); outer != nullptr;
         outer = mono_class_get_nesting_type(outer))
    {
        name = std::string(mono_class_get_name(outer)) + separator + name;
        klass = outer;
    }
    const std::string space = mono_class_get_namespace(klass);
    return space.empty() ? name : space + "." + name;
}

MonoClass* mono_reflection_type_get_class(MonoObject* type)
{
    if (type == nullptr)
        return nullptr;
    return mono_type_get_class(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(type)));
}

int GetClassIDFromMonoClass(MonoClass* klass)
{
    // Classes outside the engine namespace are skipped, so the nearest engine base whose name maps
    // to a class ID decides.
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "TavikEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        const int classID = Object::StringToClassID(name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

MonoObject* SetWrappedPtr(MonoObject* wrapper, Object* object)
{
    // The lock makes the wrapper's fields and the object's cached wrapper change together; object
    // must not be null, since it is dereferenced.
    LockObjectCreation();
    ManagedObjectFields& fields = GetManagedObjectFields(wrapper);
    fields.nativeObject = object;
    fields.instanceID = object->GetInstanceID();
    object->SetCachedMonoObject(wrapper);
    UnlockObjectCreation();
    return wrapper;
}

MonoObject* RefCountedToMonoObjectImpl(RefCounted* object, MonoClass* klass)
{
    if (object == nullptr)
        return nullptr;
    // mono_object_new runs no constructor; the native pointer is written directly into the start
    // of the managed field area, and the script reference added next is the one this handle holds.
    MonoObject* handle = mono_object_new(mono_domain_get(), klass);
    *static_cast<RefCounted**>(GetManagedFieldArea(handle)) = object;
    object->AddScriptReference();
    return handle;
}

void mono_runtime_object_init_exception(MonoObject* object, MonoException** exception)
{
    MonoClass* klass = mono_object_get_class(object);
    void* iterator = nullptr;
    // Only methods declared by the object's own class are iterated, so an inherited constructor is
    // not found; the first parameterless .ctor is run and the function returns.
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (std::strcmp(mono_method_get_name(method), ".ctor") != 0 ||
            mono_signature_get_param_count(mono_method_signature(method)) != 0)
            continue;
        // InvokeScriptMethod clears the exception slot first; a refused call leaves it null and
        // the constructor not run.
        InvokeScriptMethod(method, object, nullptr, reinterpret_cast<MonoObject**>(exception));
        return;
    }
    *exception = nullptr;
}
