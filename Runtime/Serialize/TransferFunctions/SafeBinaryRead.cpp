/*
 * Reads a serialized object through the type tree it was stored with, so fields can be matched by
 * name even when the class's layout has changed. Each BeginTransfer finds the requested name among
 * the stored children of the current level, using FindChild or, with a match cache,
 * FindChildThroughCache. It gets the child's byte offset by walking the stored siblings before it
 * with Walk, then pushes a StackedInfo level that EndTransfer pops. Array transfers also push an
 * ArrayPositionInfo, which ElementPosition uses to turn each element index into an offset, while
 * CountFits bounds every stored count by the bytes left. Begin and End calls must pair, and the
 * converter and rename registries are shared by all readers.
 */
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/dynamic_bitset.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace
{
// File name passed to the log when the root field's name differs from the stored root.
const char* const kSafeBinaryReadFile = "Runtime/Serialize/TransferFunctions/SafeBinaryRead";

// Orders by string contents, so equal names at different addresses find the same registry entry.
struct StringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct StringPairLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = std::strcmp(a.first, b.first);
        if (first != 0)
            return first < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};

using StringPair = std::pair<const char*, const char*>;
using ConverterMap = std::map<StringPair, ConversionFunction, StringPairLess>;
using AllowTypeNameMap = std::multimap<const char*, const char*, StringLess>;
using AllowNameMap = std::map<StringPair, std::set<const char*, StringLess>, StringPairLess>;

// A function-local static is built on first call, so registration made during other static
// initialisation still finds a constructed map.
ConverterMap& gConverterFunctions()
{
    static ConverterMap map;
    return map;
}

AllowTypeNameMap& gAllowTypeNameConversions()
{
    static AllowTypeNameMap map;
    return map;
}

// Keyed by (type name, new field name), each entry holding the set of old names that may answer
// that field.
AllowNameMap& gAllowNameConversion()
{
    static AllowNameMap map;
    return map;
}

// When the text is shorter than the prefix, compare sees a shorter substring and returns nonzero,
// so the result is false.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A stored size below -1 is damage; such a node is measured through its children.
bool SkippableBySize(const TypeTree& type)
{
    return type.m_ByteSize >= 0 && (type.m_MetaFlag & kAnyChildUsesAlignBytesFlag) == 0;
}

// Besides a known size, the element itself must not align, or consecutive elements would not sit
// exactly m_ByteSize apart.
bool ElementFixedSize(const TypeTree& element)
{
    return element.m_ByteSize >= 0 && (element.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0;
}

// Saturates, for example 2^31 + 5 becomes INT_MAX, so overflowing sums land past any readable end
// instead of wrapping negative.
int ClampPosition(int64_t position)
{
    return static_cast<int>(std::clamp<int64_t>(position, INT_MIN, INT_MAX));
}
} // namespace

// A non-empty array counts only its 4-byte count, since it may hold zero elements, so an int (4)
// followed by such an array gives 8.
int64_t StoredSizeLowerBound(const TypeTree& type)
{
    if (SkippableBySize(type))
        return type.m_ByteSize;
    if (type.m_IsArray != 0 && !type.m_Children.empty())
        return 4;
    int64_t size = 0;
    for (const TypeTree& child : type.m_Children)
        size += StoredSizeLowerBound(child);
    return size;
}

// A later registration for the same pair replaces the earlier converter.
void SafeBinaryRead::RegisterConverter(const char* oldType, const char* newType, ConversionFunction converter)
{
    gConverterFunctions()[StringPair(oldType, newType)] = converter;
}

// The multimap keeps every pair, so one old type name may be allowed to become several new ones.
void SafeBinaryRead::RegisterAllowTypeNameConversion(const char* oldTypeName, const char* newTypeName)
{
    gAllowTypeNameConversions().insert(std::make_pair(oldTypeName, newTypeName));
}

void SafeBinaryRead::RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName)
{
    gAllowNameConversion()[StringPair(typeName, newName)].insert(oldName);
}

ConversionFunction SafeBinaryRead::FindConverter(const char* oldType, const char* newType)
{
    const ConverterMap& map = gConverterFunctions();
    const auto found = map.find(StringPair(oldType, newType));
    return found != map.end() ? found->second : nullptr;
}

bool SafeBinaryRead::AllowTypeNameConversion(const char* oldType, const char* newType)
{
    const auto range = gAllowTypeNameConversions().equal_range(oldType);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (std::strcmp(it->second, newType) == 0)
            return true;
    }
    return false;
}

// Clears both stacks so the reader can be reused; the first BeginTransfer then pushes the root
// level.
void SafeBinaryRead::Init(const TypeTree* oldBase, int position, int size, const dynamic_bitset* fieldMask, int flags,
                          SafeReadMatchCache* matches)
{
    m_Matches = matches;
    m_OldBaseType = oldBase;
    m_BaseBytePosition = position;
    m_BaseByteSize = size;
    m_FieldMask = fieldMask;
    m_Flags = flags;
    m_StackInfo.clear();
    m_PositionInArray.clear();
    m_CurrentStackInfo = nullptr;
    m_CurrentPositionInArray = nullptr;
}

void SafeBinaryRead::Init(const SafeBinaryRead& parent)
{
    const StackedInfo& level = *parent.m_CurrentStackInfo;
    const int position = level.bytePosition;
    // The child may read to the end of the parent's range: base 100 with size 50 and a field at
    // 120 give size 30.
    const int size = ClampPosition(static_cast<int64_t>(parent.m_BaseBytePosition) + parent.m_BaseByteSize - position);
    Init(level.type, position, size, parent.m_FieldMask, parent.m_Flags, parent.m_Matches);
    InitRead(*parent.GetSource(), position, size);
}

bool SafeBinaryRead::ShouldOverride(int index) const
{
    if (m_FieldMask == nullptr)
        return true;
    // A negative index becomes a huge unsigned value that fails the size check, so it is refused
    // whenever a mask is given.
    const size_t bit = static_cast<unsigned int>(index);
    return bit < m_FieldMask->size() && m_FieldMask->test(bit);
}

int SafeBinaryRead::Walk(const TypeTree& type, int position)
{
    int64_t next = position;
    if (SkippableBySize(type))
        next += type.m_ByteSize;
    else if (type.m_IsArray != 0 && !type.m_Children.empty())
    {
        int32_t count = 0;
        // The count is the first four bytes of the array's stored data.
        Read(count, position);
        if (ConvertEndianess())
            count = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(count)));
        next += 4;
        const TypeTree& element = type.m_Children.back();
        const int64_t elementSize = StoredSizeLowerBound(element);
        // Using at least one byte per element avoids dividing by zero; zero-size elements need
        // only a non-negative count.
        const bool fits = (elementSize == 0 && count >= 0) || CountFits(static_cast<int>(next), count, std::max<int64_t>(elementSize, 1));
        // When the count cannot fit, the walk jumps to the end of the readable range so callers
        // stop there.
        if (!fits)
            return ClampPosition(static_cast<int64_t>(m_BaseBytePosition) + m_BaseByteSize);
        if (ElementFixedSize(element))
            next += static_cast<int64_t>(count) * element.m_ByteSize;
        else if (elementSize == 0)
        {
            // Elements that store nothing only align: one walk measures them all.
            if (count > 0)
                next = Walk(element, ClampPosition(next));
        }
        else
        {
            // Stops as soon as an error is reported, so a damaged nested count cannot make the
            // loop run on.
            for (int32_t i = 0; i < count && !IsErrorReported(); ++i)
                next = Walk(element, ClampPosition(next));
        }
    }
    else
    {
        for (const TypeTree& child : type.m_Children)
            next = Walk(child, ClampPosition(next));
    }
    // Rounds up to a multiple of four: 13 becomes 16, while 16 stays 16.
    if ((type.m_MetaFlag & kAlignBytesFlag) != 0)
        next = (next + 3) & ~int64_t(3);
    return ClampPosition(next);
}

bool SafeBinaryRead::CountFits(int position, int64_t count, int64_t elementSize)
{
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(m_BaseBytePosition) + m_BaseByteSize,
                                          GetSource()->GetFileLength());
    // Dividing instead of multiplying avoids overflow: position 100, end 140 and 8-byte elements
    // allow at most 5.
    if (count >= 0 && position <= end && count <= (end - position) / elementSize)
        return true;
    if (!IsErrorReported())
    {
        SetPosition(position);
        // Only the first failure is reported; a negative count is passed as -1 so the report sees
        // an impossible size.
        CheckReadAvailable(count < 0 ? -1 : count * elementSize);
    }
    m_ErrorReported = true;
    return false;
}

SafeBinaryRead::StackedInfo& SafeBinaryRead::PushLevel(const TypeTree& type, const char* typeName, int position)
{
    // A new level starts at version 1, and its lookup cache starts at its first child.
    m_StackInfo.push_back(StackedInfo{&type, typeName, position, 1, position, type.m_Children.begin(), 0});
    m_CurrentStackInfo = &m_StackInfo.back();
    return *m_CurrentStackInfo;
}

// Reuses the current level for the next fixed-size array element without a pop and push.
void SafeBinaryRead::SetupCurrentLevel(int position)
{
    m_CurrentStackInfo->bytePosition = position;
    m_CurrentStackInfo->cachedBytePosition = position;
    m_CurrentStackInfo->cachedIterator = m_CurrentStackInfo->type->m_Children.begin();
    m_CurrentStackInfo->cachedIndex = 0;
}

bool SafeBinaryRead::FindChild(const char* name, TypeTree::TypeTreeList::const_iterator& found, int& position)
{
    StackedInfo& level = *m_CurrentStackInfo;
    const TypeTree::TypeTreeList& children = level.type->m_Children;

    position = level.cachedBytePosition;
    // Requested fields usually follow stored order, so the scan resumes at the last found child,
    // which is also matched again for repeated array elements.
    for (auto it = level.cachedIterator; it != children.end(); ++it)
    {
        if (it->m_Name == name)
        {
            found = it;
            return true;
        }
        position = Walk(*it, position);
    }

    // The second pass starts over from the first child and also accepts registered old names for
    // the requested field.
    const auto names = gAllowNameConversion().find(StringPair(level.currentTypeName, name));
    position = level.bytePosition;
    for (auto it = children.begin(); it != children.end(); ++it)
    {
        const bool oldName = names != gAllowNameConversion().end() && names->second.count(it->m_Name.c_str()) != 0;
        if (it->m_Name == name || oldName)
        {
            found = it;
            return true;
        }
        position = Walk(*it, position);
    }
    return false;
}

const SafeReadMatchCache::Node& SafeReadMatchCache::GetNode(const TypeTree& node)
{
    // Entries are built once per stored node; references into an unordered_map stay valid across
    // later inserts.
    const auto [entry, inserted] = m_Nodes.try_emplace(&node);
    Node& info = entry->second;
    if (!inserted)
        return info;
    const size_t count = node.m_Children.size();
    // Example: children of 4 (plain), 8 (plain), an aligned array and 2 (plain) bytes give prefix
    // sums [0,4,12,12,14] and next non-plain indices [2,2,2,4].
    info.plainBytesBefore.assign(count + 1, 0);
    info.nextNonPlain.assign(count, static_cast<int>(count));
    for (auto it = node.m_Children.begin(); it != node.m_Children.end(); ++it)
    {
        const size_t i = info.children.size();
        info.children.push_back(it);
        // What Walk does for such a child: add its size, nothing else.
        const bool plain = SkippableBySize(*it) && (it->m_MetaFlag & kAlignBytesFlag) == 0;
        info.plain.push_back(plain);
        info.plainBytesBefore[i + 1] = info.plainBytesBefore[i] + (plain ? it->m_ByteSize : 0);
    }
    for (size_t i = count; i-- > 0;)
        info.nextNonPlain[i] = !info.plain[i] ? static_cast<int>(i) : (i + 1 < count ? info.nextNonPlain[i + 1] : static_cast<int>(count));
    return info;
}

int SafeBinaryRead::WalkChildren(const SafeReadMatchCache::Node& node, int from, int to, int position)
{
    int64_t at = position;
    for (int i = from; i < to;)
    {
        if (node.plain[static_cast<size_t>(i)])
        {
            // A run of plain children is crossed in one step: with the example above, from 0 it
            // adds 12 bytes and stops at the array.
            const int end = std::min(node.nextNonPlain[static_cast<size_t>(i)], to);
            at = ClampPosition(at + node.plainBytesBefore[static_cast<size_t>(end)] - node.plainBytesBefore[static_cast<size_t>(i)]);
            i = end;
        }
        else
            at = Walk(*node.children[static_cast<size_t>(i++)], static_cast<int>(at));
    }
    return static_cast<int>(at);
}

bool SafeBinaryRead::FindChildThroughCache(const char* name, TypeTree::TypeTreeList::const_iterator& found,
                                           int& position, int& foundIndex)
{
    StackedInfo& level = *m_CurrentStackInfo;
    const SafeReadMatchCache::Node& node = m_Matches->GetNode(*level.type);
    const auto allowedOldName = [&level, name](const char* oldName) {
        const auto names = gAllowNameConversion().find(StringPair(level.currentTypeName, name));
        return names != gAllowNameConversion().end() && names->second.count(oldName) != 0;
    };
    const SafeReadMatchCache::Match& match =
        m_Matches->GetMatch(*level.type, node, level.currentTypeName, name, allowedOldName);
    const int count = static_cast<int>(node.children.size());

    // The first exact match at or after the cached index is what FindChild's forward scan would
    // find.
    const auto exact = std::lower_bound(match.exact.begin(), match.exact.end(), level.cachedIndex);
    if (exact != match.exact.end())
    {
        foundIndex = *exact;
        position = WalkChildren(node, level.cachedIndex, foundIndex, level.cachedBytePosition);
    }
    else
    {
        // The search from the cached child walked on to the end before starting over.
        WalkChildren(node, level.cachedIndex, count, level.cachedBytePosition);
        if (match.firstByAnyName < 0)
        {
            // On failure every child is walked again, as FindChild's second pass does, so the same
            // counts are read and the same errors reported.
            WalkChildren(node, 0, count, level.bytePosition);
            return false;
        }
        foundIndex = match.firstByAnyName;
        position = WalkChildren(node, 0, foundIndex, level.bytePosition);
    }
    found = node.children[static_cast<size_t>(foundIndex)];
    return true;
}

int SafeBinaryRead::ElementPosition(const TypeTree& element, int dataPosition)
{
    ArrayPositionInfo& array = *m_CurrentPositionInArray;
    const int32_t index = array.arrayPosition;
    int64_t position = dataPosition;
    if (ElementFixedSize(element))
        position += static_cast<int64_t>(element.m_ByteSize) * index;
    else
    {
        int32_t at = 0;
        // The cache starts at INT_MAX, so the first variable-size lookup walks from the first
        // element; later lookups at or past the cached index resume from it.
        if (index >= array.cachedArrayPosition)
        {
            at = array.cachedArrayPosition;
            position = array.cachedBytePosition;
        }
        for (; at < index && !IsErrorReported(); ++at)
            position = Walk(element, ClampPosition(position));
        array.cachedArrayPosition = index;
        array.cachedBytePosition = ClampPosition(position);
    }
    ++array.arrayPosition;
    return ClampPosition(position);
}

// Returns kNotFound, kMatchesType, kFastPathMatchesType or kNeedConversion; every result except
// kNotFound leaves a level pushed for EndTransfer to pop.
int SafeBinaryRead::BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter)
{
    if (converter != nullptr)
        *converter = nullptr;

    if (m_StackInfo.empty())
    {
        // The mismatch is only logged; the stored root is still used.
        if (m_OldBaseType->m_Name != name)
            DebugStringToFile("name != m_OldBaseType->m_Name", 0, kSafeBinaryReadFile, 201, kLogModeError);
        PushLevel(*m_OldBaseType, typeName, m_BaseBytePosition);
        return kMatchesType;
    }

    TypeTree::TypeTreeList::const_iterator found;
    int position = 0;
    int foundIndex = 0;
    if (m_Matches != nullptr ? !FindChildThroughCache(name, found, position, foundIndex) : !FindChild(name, found, position))
        return kNotFound;

    StackedInfo& level = *m_CurrentStackInfo;
    // The next lookup at this level starts from this child and its position.
    level.cachedIterator = found;
    level.cachedBytePosition = position;
    level.cachedIndex = foundIndex;

    const TypeTree& child = *found;
    // An array's first child is its size field; any later child is the element, whose position
    // depends on the element index.
    if (level.type->m_IsArray != 0 && found != level.type->m_Children.begin() && m_CurrentPositionInArray != nullptr)
        position = ElementPosition(child, position);

    PushLevel(child, typeName, position);

    // The level is pushed before the mask check so that EndTransfer can undo it the same way on
    // refusal.
    if (!ShouldOverride(child.m_Index))
    {
        EndTransfer();
        return kNotFound;
    }

    // A requested type beginning with "PPtr<$" also accepts any stored type beginning with
    // "PPtr<".
    const bool typesMatch = child.m_Type == typeName || AllowTypeNameConversion(child.m_Type.c_str(), typeName) ||
                            (std::strncmp(typeName, "PPtr<$", 6) == 0 && StartsWith(child.m_Type, "PPtr<"));
    if (typesMatch)
    {
        // The fast path steps through elements by fixed stride without per-element lookups, so it
        // is offered only when there is no field mask to check.
        const bool direct = ElementFixedSize(child) && m_FieldMask == nullptr;
        return direct ? kFastPathMatchesType : kMatchesType;
    }

    // The converter stays null when none is registered, and ReadField then leaves the value
    // unchanged.
    if (converter != nullptr)
        *converter = FindConverter(child.m_Type.c_str(), typeName);
    return kNeedConversion;
}

// After reading "size", the cached child is the size field, so this returns the first element's
// position.
int SafeBinaryRead::PositionAfterCachedChild()
{
    const StackedInfo& level = *m_CurrentStackInfo;
    if (level.cachedIterator == level.type->m_Children.end())
        return level.cachedBytePosition;
    return Walk(*level.cachedIterator, level.cachedBytePosition);
}

void SafeBinaryRead::EndTransfer()
{
    m_StackInfo.pop_back();
    // The pointer is refreshed after every push and pop because the vector may move its storage.
    m_CurrentStackInfo = m_StackInfo.empty() ? nullptr : &m_StackInfo.back();
}

bool SafeBinaryRead::BeginArrayTransfer(const char* name, const char* typeName, int32_t& count)
{
    if (BeginTransfer(name, typeName, nullptr) == kNotFound)
        return false;

    // When the stored array has no "size" field, the caller's count is kept.
    int32_t storedCount = count;
    if (ReadField(storedCount, "size", "SInt32"))
    {
        const TypeTree& array = *m_CurrentStackInfo->type;
        const int64_t elementSize = std::max<int64_t>(StoredSizeLowerBound(array.m_Children.back()), 1);
        // A count that cannot fit becomes 0, so callers never resize to a damaged size.
        if (!CountFits(PositionAfterCachedChild(), storedCount, elementSize))
            storedCount = 0;
    }
    count = storedCount;

    m_PositionInArray.push_back(ArrayPositionInfo());
    m_CurrentPositionInArray = &m_PositionInArray.back();

    const TypeTree& array = *m_CurrentStackInfo->type;
    // An array with no children gives -1, which is refused whenever a field mask is given.
    const int elementIndex = array.m_Children.empty() ? -1 : array.m_Children.back().m_Index;
    if (!ShouldOverride(elementIndex))
    {
        EndArrayTransfer();
        return false;
    }
    return true;
}

void SafeBinaryRead::EndArrayTransfer()
{
    m_PositionInArray.pop_back();
    m_CurrentPositionInArray = m_PositionInArray.empty() ? nullptr : &m_PositionInArray.back();
    EndTransfer();
}

// Reports the stored byte count and where the bytes start without reading them, leaving that to
// TransferTypelessData.
void SafeBinaryRead::TransferTypeless(int32_t* byteSize, int32_t* position, const char* name, int)
{
    int32_t count = 0;
    // When the array is absent or masked out, the size is zero and the position is -6666.
    if (!BeginArrayTransfer(name, "TypelessData", count))
    {
        *byteSize = 0;
        *position = -6666;
        return;
    }
    *byteSize = count;
    *position = PositionAfterCachedChild();
    EndArrayTransfer();
}

void SafeBinaryRead::TransferTypelessData(int32_t position, int32_t offset, int32_t byteSize, void* data, int)
{
    if (data == nullptr)
        return;
    // The cursor is restored after the read so the ongoing field-by-field read continues where it
    // was.
    const int resume = GetPosition();
    SetPosition(ClampPosition(static_cast<int64_t>(position) + offset));
    CacheWrap::Read(data, byteSize);
    SetPosition(resume);
}
