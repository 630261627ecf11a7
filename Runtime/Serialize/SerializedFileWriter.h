#pragma once

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;

// Makes a data file: owns its type table, object table and external references, and lays out the
// header, the object data (each object 4-byte aligned from the start of the file) and the metadata
// for one format version and byte order. Objects are written with StreamedBinaryWrite; for a
// big-endian file their data is then swapped value by value following the class's type tree.
class SerializedFileWriter
{
public:
    // Format versions 2 to 6, or 0 and below (laid out as 4).
    explicit SerializedFileWriter(int32_t formatVersion = SerializedFileFormat::kNewestVersion, bool bigEndian = false);

    static bool IsWritableVersion(int32_t formatVersion);

    // Writes the object's data under fileID, with the data-file option: references are stored
    // relative to this file when the persistent manager writes through PersistentManager::WriteFile.
    // The type ID is the class ID (classes with per-object trees get their own negative type IDs).
    // False when the data cannot be swapped to big-endian along its type tree.
    bool AddObject(int32_t fileID, Object& object);
    // Adds an entry with data as it is to be stored (already in the file's byte order).
    void AddRawObject(int32_t fileID, int32_t typeID, int16_t classID, const TypeTree& tree,
                      const std::vector<uint8_t>& data);
    // Makes room for about dataBytes more of object data and the metadata after it, so that large data
    // is not moved (and for a moment held twice) as the file grows or is finished by Finish() &&.
    void ReserveData(size_t dataBytes);
    void AddExternalRef(const FileIdentifier& identifier);
    void SetTrailingString(const std::string& text) { m_TrailingString = text; }

    const std::vector<FileIdentifier>& GetExternalRefs() const { return m_Externals; }
    const std::map<int32_t, SerializedFile::ObjectInfo>& GetObjects() const { return m_Objects; }
    int32_t GetFormatVersion() const { return m_FormatVersion; }
    bool IsBigEndian() const { return m_BigEndian; }

    // The whole file; empty (with an error report) for a format version that cannot be written.
    std::vector<uint8_t> Finish() const&;
    // The same, made from the writer's own bytes rather than a copy of them (large data is not held twice).
    std::vector<uint8_t> Finish() &&;
    // Writes Finish() to path; false (with an error report) when the file cannot be written.
    bool WriteToFile(const std::string& path) const;

private:
    int32_t AlignedDataEnd();
    std::vector<uint8_t> Metadata() const;
    void Complete(std::vector<uint8_t>& file, const std::vector<uint8_t>& metadata) const;

    int32_t m_FormatVersion;
    bool m_BigEndian;
    std::map<int32_t, TypeTree> m_Types;
    std::map<int32_t, SerializedFile::ObjectInfo> m_Objects;
    std::vector<FileIdentifier> m_Externals;
    std::string m_TrailingString;
    std::vector<uint8_t> m_Bytes;
    int32_t m_NextPerObjectTypeID = -1;
};

// Appends one type tree in the node layout of the format version, in either byte order.
void WriteTypeTreeForVersion(const TypeTree& tree, int32_t formatVersion, bool swap, std::vector<uint8_t>& out);

// Reverses the byte order of every value of the stream at [position, end) of bytes, walking the type
// tree (arrays by their stored counts, alignment counted from the start of bytes). The counts are read
// in native order, before they are swapped. False when the data does not follow the tree.
bool SwapStreamAlongTypeTree(const TypeTree& tree, std::vector<uint8_t>& bytes, int64_t position, int64_t end);
