#pragma once

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/TransferFunctions/SafeReadMatchCache.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/vector_map.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Object;

// The description of one file that a data file refers to.
struct FileIdentifier
{
    std::string pathName;
    int32_t type = 0;
    uint32_t guid[4] = {0, 0, 0, 0};
    std::string leadingString;
};

// Layout constants of a data file.
namespace SerializedFileFormat
{
constexpr int kHeaderSize = 12;
constexpr int kObjectEntrySize = 20;
constexpr int32_t kNewestVersion = 6;
constexpr int kDiskCacheBlockSize = 16384;
// Options bit: the file's data is in the other byte order.
constexpr int kSwapEndianessOption = 0x200;
constexpr int kOpenedOption = 0x100;
} // namespace SerializedFileFormat

// One opened data file: its type table, object table and external references, read through a block
// source. Reads only; SerializedFileWriter makes files.
class SerializedFile
{
public:
    struct ObjectInfo
    {
        int32_t byteStart = 0;
        int32_t byteSize = 0;
        int32_t typeID = 0;
        int16_t classID = 0;
        uint16_t isDestroyed = 0;
    };

    using TypeMap = std::map<int32_t, Type>;
    // The object table, sorted by file ID.
    using ObjectMap = vector_map<int32_t, ObjectInfo>;

    SerializedFile() = default;
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;
    ~SerializedFile();

    // Opens the file at path through the block cache. Without the read flag nothing is opened and
    // "Write serialize not supported" is reported. False when the header is refused.
    bool Initialize(const std::string& path, int cacheBlockSize, int cacheBlockCount, bool read, int options);
    // Opens the caller's bytes, which must stay valid while this object lives.
    bool InitializeMemory(const std::string& path, const uint8_t* data, int size, int options);

    // Creates the object stored under fileID with this instance ID and fills it. Outputs the stored tree
    // and whether the tolerant reader was used. Null when the entry is missing, destroyed, has no stored
    // tree or its class cannot be produced.
    Object* ReadObject(int32_t fileID, int32_t instanceID, ObjectCreationMode mode, const TypeTree** storedTree,
                       bool* didTolerantRead);

    bool IsAvailable(int32_t fileID) const;
    int GetClassID(int32_t fileID) const;
    void GetAllFileIDs(std::vector<int32_t>* out) const;
    int32_t GetHighestID() const;
    bool DestroyObject(int32_t fileID);
    void AddExternalRef(const FileIdentifier& identifier);

    const std::vector<FileIdentifier>& GetExternalRefs() const { return m_Externals; }
    const TypeMap& GetTypes() const { return m_Types; }
    const ObjectMap& GetObjects() const { return m_Objects; }
    int32_t GetFormatVersion() const { return m_FormatVersion; }
    int32_t GetMetadataOffset() const { return m_MetadataOffset; }
    const std::string& GetTrailingString() const { return m_TrailingString; }
    bool IsSwapped() const { return m_ByteOrder != 0; }
    uint8_t GetByteOrder() const { return m_ByteOrder; }
    bool IsDirty() const { return m_IsDirty; }
    bool IsMemoryFile() const { return m_IsMemoryFile; }
    int GetOptions() const { return m_Options; }
    const std::string& GetPathName() const { return m_PathName; }
    CacheBase* GetReader() const { return m_Reader.get(); }

private:
    bool FinalizeInit(int options);
    bool ReadHeader();
    bool ReadMetadata(uint32_t metadataSize, bool swap);

    int32_t m_FormatVersion = SerializedFileFormat::kNewestVersion;
    int32_t m_MetadataOffset = SerializedFileFormat::kHeaderSize;
    std::string m_TrailingString;
    TypeMap m_Types;
    ObjectMap m_Objects;
    uint8_t m_ByteOrder = 0;
    bool m_IsDirty = false;
    bool m_IsMemoryFile = false;
    int m_Options = 0;
    std::vector<FileIdentifier> m_Externals;
    std::unique_ptr<CacheBase> m_Reader;
    // Per type ID, what tolerant reads learned about the stored tree.
    std::map<int32_t, std::unique_ptr<SafeReadMatchCache>> m_MatchCaches;
    std::string m_PathName;
};

// What a format version stores (header versions 0 and below read as 4).
bool SerializedFileVersionHasTypeTreeIndex(int32_t version);
bool SerializedFileVersionHasGUID(int32_t version);
bool SerializedFileVersionHasLeadingString(int32_t version);
bool SerializedFileVersionHasTrailingString(int32_t version);
