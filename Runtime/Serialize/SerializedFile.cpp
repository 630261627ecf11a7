/*
 * Opens a data file from disk or memory, reads its big-endian header and then its metadata block
 * into the SerializedFile's type, object and external tables, and later builds objects from those
 * tables. Initialize or InitializeMemory sets up the block reader and runs FinalizeInit, which
 * leads to ReadHeader and ReadMetadata. ReadObject then uses the tables and reader these leave
 * behind. Metadata is parsed from a bounded copy of the block, so an oversized count or
 * unterminated string fails instead of running past it. Each object is read with the streamed
 * reader when its Type is stream compatible, else with the tolerant reader guided by the stored
 * tree.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/CacheWrap.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// This source name is reported with every error from this file.
const char* const kSerializedFileSource = "Runtime/Serialize/SerializedFile";

// The line argument is reported as given, so callers pass fixed numbers.
void ReportSerializedFileError(const std::string& message, int line)
{
    DebugStringToFile(message, 0, kSerializedFileSource, line, kLogModeError);
}

// Header fields are big-endian whatever the metadata's byte order; the bytes 00 00 01 02 give 258.
uint32_t FromBigEndian(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Bounded cursor over the metadata block: every read fails instead of leaving the block.
class MetadataCursor
{
public:
    // With swap set, every integer read has its bytes reversed.
    MetadataCursor(const uint8_t* begin, const uint8_t* end, bool swap) : m_Cursor(begin), m_End(end), m_Swap(swap) {}

    bool ReadByte(uint8_t& value)
    {
        // The remaining distance is compared before advancing, so the cursor never moves past the
        // end.
        if (m_End - m_Cursor < 1)
            return false;
        value = *m_Cursor++;
        return true;
    }

    template<class T>
    bool ReadInt(T& value)
    {
        // On failure both the value and the cursor are left as they were.
        if (m_End - m_Cursor < static_cast<std::ptrdiff_t>(sizeof(T)))
            return false;
        // memcpy reads the integer regardless of its alignment in the block.
        std::memcpy(&value, m_Cursor, sizeof(T));
        if (m_Swap)
        {
            uint8_t* bytes = reinterpret_cast<uint8_t*>(&value);
            std::reverse(bytes, bytes + sizeof(T));
        }
        m_Cursor += sizeof(T);
        return true;
    }

    // A NUL-ended string that must end inside the block.
    bool ReadString(std::string& value)
    {
        // The search is limited to the bytes left. At the very end the length is 0, nothing is
        // found and the read fails.
        const uint8_t* const nul = static_cast<const uint8_t*>(std::memchr(m_Cursor, 0, m_End - m_Cursor));
        if (nul == nullptr)
            return false;
        value.assign(reinterpret_cast<const char*>(m_Cursor), nul - m_Cursor);
        // The cursor skips past the NUL.
        m_Cursor = nul + 1;
        return true;
    }

    // Whether count entries of at least entrySize bytes can still follow.
    bool Fits(int32_t count, int64_t entrySize) const { return count <= 0 || count * entrySize <= m_End - m_Cursor; }

    // A reference is returned so that ReadTypeTree advances this cursor in place.
    const uint8_t*& Position() { return m_Cursor; }
    const uint8_t* End() const { return m_End; }

private:
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
    bool m_Swap;
};

// Writers store the table in file-ID order; any other order is sorted, and of entries with equal file
// IDs the last one stands.
void SortObjectTable(std::vector<std::pair<int32_t, SerializedFile::ObjectInfo>>& objects)
{
    // A stable sort keeps entries with equal IDs in file order, so the last one read is the one
    // kept.
    const auto byFileID = [](const auto& a, const auto& b) { return a.first < b.first; };
    // When no neighbor pair has the first ID at or above the second, the IDs are strictly
    // ascending and the table is left untouched.
    const auto notAfter = [](const auto& a, const auto& b) { return a.first >= b.first; };
    if (std::adjacent_find(objects.begin(), objects.end(), notAfter) == objects.end())
        return;
    std::stable_sort(objects.begin(), objects.end(), byFileID);
    std::vector<std::pair<int32_t, SerializedFile::ObjectInfo>> unique;
    unique.reserve(objects.size());
    // An entry is kept only when the next one has a different ID, that is, the last of each run.
    // For example, IDs 3(a), 1(b), 3(c) sort to 1(b), 3(a), 3(c), and b and c are kept.
    for (size_t i = 0; i < objects.size(); ++i)
        if (i + 1 == objects.size() || objects[i + 1].first != objects[i].first)
            unique.push_back(objects[i]);
    objects.swap(unique);
}

// The smallest stored tree node of any format version: two empty strings and four 32-bit values
// (version 3).
constexpr int64_t kMinTypeEntrySize = 2 + 4 * 4;
// The smallest external reference: an empty path name.
constexpr int64_t kMinExternalSize = 1;

// The stored order is the leading string (version 6 and up), then four GUID words and the type
// (version 5 and up), then the path. A failed read returns false with the entry partly filled.
bool ReadExternal(MetadataCursor& cursor, int32_t version, FileIdentifier& identifier)
{
    if (SerializedFileVersionHasLeadingString(version) && !cursor.ReadString(identifier.leadingString))
        return false;
    if (SerializedFileVersionHasGUID(version))
    {
        for (uint32_t& word : identifier.guid)
            if (!cursor.ReadInt(word))
                return false;
        if (!cursor.ReadInt(identifier.type))
            return false;
    }
    return cursor.ReadString(identifier.pathName);
}
} // namespace

// Of the versions read, only version 3 lacks the type-tree index.
bool SerializedFileVersionHasTypeTreeIndex(int32_t version)
{
    return version != 3;
}

bool SerializedFileVersionHasGUID(int32_t version)
{
    return version >= 5;
}

bool SerializedFileVersionHasLeadingString(int32_t version)
{
    return version >= 6;
}

bool SerializedFileVersionHasTrailingString(int32_t version)
{
    return version >= 5;
}

// Resetting here destroys the reader before m_MatchCaches and m_PathName, which would otherwise be
// destroyed first.
SerializedFile::~SerializedFile()
{
    m_Reader.reset();
}

bool SerializedFile::Initialize(const std::string& path, int cacheBlockSize, int cacheBlockCount, bool read,
                                int options)
{
    m_PathName = path;
    // Without the read flag, m_Reader is left as it was, so on a fresh object FinalizeInit returns
    // true without reading any header.
    if (read)
    {
        m_Reader = std::make_unique<FileCacherRead>(path, cacheBlockSize, cacheBlockCount);
    }
    else
        ReportSerializedFileError("Write serialize not supported", 37);
    return FinalizeInit(options);
}

bool SerializedFile::InitializeMemory(const std::string& path, const uint8_t* data, int size, int options)
{
    m_PathName = path;
    m_IsMemoryFile = true;
    m_Reader = std::make_unique<MemoryCacherRead>(data, size);
    return FinalizeInit(options);
}

bool SerializedFile::FinalizeInit(int options)
{
    // kOpenedOption is always added to the caller's options.
    m_Options = options | SerializedFileFormat::kOpenedOption;
    // These defaults stand until ReadHeader overwrites them, and they stay when there is no
    // reader.
    m_FormatVersion = SerializedFileFormat::kNewestVersion;
    m_MetadataOffset = SerializedFileFormat::kHeaderSize;
    // The byte order comes from the options only until the metadata's own byte-order byte replaces
    // it.
    m_ByteOrder = (options & SerializedFileFormat::kSwapEndianessOption) != 0 ? 1 : 0;
    m_IsDirty = false;
    if (m_Reader == nullptr)
        return true;
    return ReadHeader();
}

bool SerializedFile::ReadHeader()
{
    // A file shorter than the 12-byte header is refused before any read.
    const int length = m_Reader->GetFileLength();
    if (length < SerializedFileFormat::kHeaderSize)
        return false;
    uint8_t header[SerializedFileFormat::kHeaderSize];
    ReadFileCache(*m_Reader, header, 0, SerializedFileFormat::kHeaderSize);
    // The metadata lies at the file's tail: a file size of 1000 and a metadata size of 200 put it
    // at offset 800.
    const uint32_t metadataSize = FromBigEndian(header);
    const uint32_t fileSize = FromBigEndian(header + 4);
    const int32_t version = static_cast<int32_t>(FromBigEndian(header + 8));
    m_FormatVersion = version;
    // The offset is computed in 64 bits, so a metadata size larger than the file size gives a
    // negative offset instead of wrapping.
    const int64_t metadataOffset = static_cast<int64_t>(fileSize) - static_cast<int64_t>(metadataSize);
    // The version and offset are stored before the checks below, so a refused header still leaves
    // them set.
    m_MetadataOffset = static_cast<int32_t>(metadataOffset);

    // The file is refused for any of these: an all-ones metadata size, a length other than the
    // header's file size, metadata starting before 0 or past the end, version 1, or a version
    // newer than 6.
    const bool refused[] = {
        metadataSize == 0xFFFFFFFFu,
        static_cast<int64_t>(length) != static_cast<int64_t>(fileSize),
        metadataOffset < 0,
        length < metadataOffset,
        version == 1,
        version > SerializedFileFormat::kNewestVersion,
    };
    for (bool refuse : refused)
        if (refuse)
            return false;

    // The metadata must at least hold its byte-order byte.
    if (metadataOffset >= length)
        return false;
    // The byte-order byte is read first because it decides whether every later integer is swapped.
    uint8_t byteOrder = 0;
    ReadFileCache(*m_Reader, &byteOrder, static_cast<int>(metadataOffset), 1);
    return ReadMetadata(metadataSize, byteOrder != 0);
}

bool SerializedFile::ReadMetadata(uint32_t metadataSize, bool swap)
{
    // The whole block is copied so the cursor can bound every read by its size.
    std::vector<uint8_t> block(metadataSize, 0);
    ReadFileCache(*m_Reader, block.data(), m_MetadataOffset, static_cast<int>(metadataSize));
    MetadataCursor cursor(block.data(), block.data() + block.size(), swap);

    // The byte at the start of the block is read again here and must be 0 or 1.
    if (!cursor.ReadByte(m_ByteOrder) || m_ByteOrder > 1)
        return false;

    int32_t typeCount = 0;
    // Each type takes at least its 4-byte ID plus the 18-byte smallest tree node, so a count of 10
    // needs 220 bytes left.
    if (!cursor.ReadInt(typeCount) || !cursor.Fits(typeCount, 4 + kMinTypeEntrySize))
        return false;
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t typeID = 0;
        if (!cursor.ReadInt(typeID))
            return false;
        auto tree = std::make_unique<TypeTree>();
        if (!ReadTypeTree(*tree, cursor.Position(), cursor.End(), m_FormatVersion, swap))
            return false;
        // release hands the tree to the Type, so it is not deleted here.
        m_Types[typeID].SetOldType(tree.release());
    }

    int32_t objectCount = 0;
    // Each entry is exactly 20 bytes: fileID, byteStart, byteSize and typeID at 4 bytes each, then
    // classID and isDestroyed at 2 bytes each.
    if (!cursor.ReadInt(objectCount) || !cursor.Fits(objectCount, SerializedFileFormat::kObjectEntrySize))
        return false;
    std::vector<std::pair<int32_t, ObjectInfo>>& objects = m_Objects.get_vector();
    objects.clear();
    // A negative count passes Fits and runs no loop; max keeps it from becoming a huge reserve.
    objects.reserve(static_cast<size_t>(std::max(objectCount, 0)));
    for (int32_t i = 0; i < objectCount; ++i)
    {
        int32_t fileID = 0;
        ObjectInfo info;
        // Fits already proved that 20 bytes remain for every entry, so these reads cannot run out.
        cursor.ReadInt(fileID);
        cursor.ReadInt(info.byteStart);
        cursor.ReadInt(info.byteSize);
        cursor.ReadInt(info.typeID);
        cursor.ReadInt(info.classID);
        cursor.ReadInt(info.isDestroyed);
        objects.emplace_back(fileID, info);
    }
    // The table must be sorted by file ID, as the ObjectMap keeps it.
    SortObjectTable(objects);

    int32_t externalCount = 0;
    // Unlike the other counts, a negative external count is refused outright.
    if (!cursor.ReadInt(externalCount) || externalCount < 0 || !cursor.Fits(externalCount, kMinExternalSize))
        return false;
    m_Externals.assign(static_cast<size_t>(externalCount), FileIdentifier());
    for (FileIdentifier& identifier : m_Externals)
        if (!ReadExternal(cursor, m_FormatVersion, identifier))
            return false;

    // For version 5 and up, the metadata ends with this string.
    if (SerializedFileVersionHasTrailingString(m_FormatVersion) && !cursor.ReadString(m_TrailingString))
        return false;
    return true;
}

Object* SerializedFile::ReadObject(int32_t fileID, int32_t instanceID, ObjectCreationMode mode,
                                   const TypeTree** storedTree, bool* didTolerantRead)
{
    // A missing or destroyed entry, or a file opened without a reader, yields null without any
    // error.
    const auto found = m_Objects.find(fileID);
    if (found == m_Objects.end() || found->second.isDestroyed != 0 || m_Reader == nullptr)
        return nullptr;
    const ObjectInfo& info = found->second;

    // The object exists from here on, so every failure below must delete it.
    Object* object = Object::Produce(info.classID, instanceID, mode);
    if (object == nullptr)
    {
        ReportSerializedFileError("Could not produce class with ID " + std::to_string(info.classID), 665);
        return nullptr;
    }

    const auto typeEntry = m_Types.find(info.typeID);
    if (typeEntry == m_Types.end() || typeEntry->second.GetOldType() == nullptr)
    {
        ReportSerializedFileError("No stored type tree for type ID " + std::to_string(info.typeID) +
                                      " of file ID " + std::to_string(fileID),
                                  __LINE__);
        delete object;
        return nullptr;
    }
    Type& type = typeEntry->second;

    // Objects with their own per-object tree neither create nor use the shared current tree.
    const bool perObject = object->GetNeedsPerObjectTypeTree();
    if (type.GetNewType() == nullptr && !perObject)
    {
        auto current = std::make_unique<TypeTree>();
        // The current tree is generated once per Type and reused by later objects of that type.
        GenerateTypeTree(*object, *current, kGenerateCurrentTypeTree);
        type.SetNewType(current.release());
    }

    int flags = kReadWriteFromSerializedFile;
    // The metadata's byte order, not the options, decides whether the readers swap.
    if (m_ByteOrder != 0)
        flags |= kSwapEndianess;
    if (mode == kCreateObjectFromNonMainThread)
        flags |= kCreatedFromFileMode;

    // Swapping is a template argument of the streamed reader, so each byte order needs its own
    // branch.
    if (type.IsStreamCompatible() && !perObject)
    {
        int endPosition;
        if (m_ByteOrder != 0)
        {
            StreamedBinaryRead<true> reader;
            reader.SetFlags(flags);
            reader.InitRead(*m_Reader, info.byteStart, info.byteSize);
            object->VirtualRedirectTransfer(reader);
            endPosition = reader.End();
        }
        else
        {
            StreamedBinaryRead<false> reader;
            reader.SetFlags(flags);
            reader.InitRead(*m_Reader, info.byteStart, info.byteSize);
            object->VirtualRedirectTransfer(reader);
            endPosition = reader.End();
        }
        // A streamed read must consume exactly byteSize. With start 100, size 40 and end 130 the
        // mismatch is reported, yet the object is still returned.
        if (static_cast<int64_t>(endPosition) - info.byteStart != info.byteSize)
            ReportSerializedFileError("position - info.byteStart != info.byteSize", m_ByteOrder != 0 ? 727 : 716);
        *didTolerantRead = false;
    }
    else
    {
        // Resetting first means any field the tolerant read leaves untouched holds its Reset
        // value.
        object->Reset();
        SafeBinaryRead reader;
        // One match cache per type ID is created on first use and shared by every later object of
        // that type.
        std::unique_ptr<SafeReadMatchCache>& matches = m_MatchCaches[info.typeID];
        if (matches == nullptr)
            matches = std::make_unique<SafeReadMatchCache>();
        reader.Init(type.GetOldType(), info.byteStart, info.byteSize, nullptr, flags, matches.get());
        reader.InitRead(*m_Reader, info.byteStart, info.byteSize);
        object->VirtualRedirectTransfer(reader);
        const int endPosition = reader.End();
        // The tolerant read may stop short of the entry's end; only running past it is reported.
        if (static_cast<int64_t>(endPosition) - info.byteStart > info.byteSize)
            ReportSerializedFileError("position - info.byteStart > info.byteSize", 741);
        *didTolerantRead = !perObject;
    }
    *storedTree = type.GetOldType();
    return object;
}

bool SerializedFile::IsAvailable(int32_t fileID) const
{
    const auto found = m_Objects.find(fileID);
    return found != m_Objects.end() && found->second.isDestroyed == 0;
}

int SerializedFile::GetClassID(int32_t fileID) const
{
    const auto found = m_Objects.find(fileID);
    return found != m_Objects.end() ? found->second.classID : -1;
}

void SerializedFile::GetAllFileIDs(std::vector<int32_t>* out) const
{
    // Results are appended after whatever out already holds.
    out->reserve(out->size() + m_Objects.size());
    for (const auto& [fileID, info] : m_Objects)
    {
        if (info.isDestroyed != 0)
            continue;
        const Object::RTTI* rtti = Object::ClassIDToRTTI(info.classID);
        // Destroyed entries and classes with no RTTI or no factory are left out.
        if (rtti != nullptr && rtti->factory != nullptr)
            out->push_back(fileID);
    }
}

int32_t SerializedFile::GetHighestID() const
{
    // The table is sorted, so its last entry holds the highest ID; an empty table gives 0.
    return m_Objects.empty() ? 0 : m_Objects.get_vector().back().first;
}

bool SerializedFile::DestroyObject(int32_t fileID)
{
    // The file is marked dirty even when fileID was not in the table.
    m_IsDirty = true;
    const auto found = m_Objects.find(fileID);
    if (found != m_Objects.end())
    {
        found->second.isDestroyed = 1;
        return true;
    }
    // An unknown ID is entered as destroyed, so IsAvailable then reports it unavailable, and false
    // is returned.
    ObjectInfo info;
    info.isDestroyed = 1;
    m_Objects[fileID] = info;
    return false;
}

void SerializedFile::AddExternalRef(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
    m_IsDirty = true;
}
