/*
 * Builds a data file in memory. m_Bytes starts as header-sized zero room, and each added object is
 * appended at a 4-byte-aligned offset. Objects are written in native order through
 * StreamedBinaryWrite into a MemoryCacher over m_Bytes; for a big-endian file their bytes are then
 * reversed value by value by walking the type tree. Finish builds the metadata (type table, object
 * table, externals, trailing string), appends it after the data, and overwrites the header room.
 * The objects, types and externals must be added before Finish or WriteToFile, since each of these
 * reads the tables as they are then.
 */
#include "Runtime/Serialize/SerializedFileWriter.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Value 0x01020304 becomes bytes 01 02 03 04 in big-endian order (first shift 24) and 04 03 02 01
// in little-endian order (first shift 0).
void AppendInt32(std::vector<uint8_t>& out, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i)
    {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The high byte goes first for big-endian and second for little-endian.
void AppendInt16(std::vector<uint8_t>& out, uint16_t value, bool bigEndian)
{
    out.push_back(static_cast<uint8_t>(bigEndian ? value >> 8 : value));
    out.push_back(static_cast<uint8_t>(bigEndian ? value : value >> 8));
}

// The characters are written as they are, followed by one terminating zero byte.
void AppendCString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void ReverseBytes(uint8_t* bytes, int64_t size)
{
    std::reverse(bytes, bytes + size);
}

// Walks one node, advancing position past its bytes. It fails on depth above 64, a malformed array
// node, a count or size that overruns end, or a 32-bit colour node that is not 4 bytes.
bool SwapNode(const TypeTree& node, std::vector<uint8_t>& bytes, int64_t& position, int64_t end, int depth)
{
    if (depth > 64)
        return false;
    if (node.m_IsArray != 0)
    {
        if (node.m_Children.size() != 2 || end - position < 4)
            return false;
        // The count is copied out before its bytes are reversed, because the stream is still in
        // native order and the loop below needs the real count.
        int32_t count;
        std::memcpy(&count, &bytes[position], 4);
        ReverseBytes(&bytes[position], 4);
        position += 4;
        const TypeTree& element = node.m_Children.back();
        // An element of size 0 or -1 (variable) still counts as at least one byte, so the count is
        // always bounded by the remaining bytes. For example, a count of 10 with 4-byte elements
        // needs 40 bytes left. The product is computed in 64 bits.
        const int64_t minimumSize = std::max<int64_t>(element.m_ByteSize, 1);
        if (count < 0 || count * minimumSize > end - position)
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (!SwapNode(element, bytes, position, end, depth + 1))
                return false;
    }
    else if (node.m_Children.empty())
    {
        // Only leaves of 2, 4 or 8 bytes are reversed; single bytes and other sizes are skipped
        // unchanged. A negative (variable) leaf size cannot be walked, so the walk fails.
        const int64_t size = node.m_ByteSize;
        if (size < 0 || size > end - position)
            return false;
        if (size == 2 || size == 4 || size == 8)
            ReverseBytes(&bytes[position], size);
        position += size;
    }
    else if (node.m_Type == "ColorRGBA" && node.m_Version == 2 && node.m_Children.size() == 1)
    {
        // A 32-bit colour is four bytes in r, g, b, a order in either byte order: never swapped.
        const int64_t size = node.m_Children.front().m_ByteSize;
        if (size != 4 || end - position < 4)
            return false;
        position += 4;
    }
    else
    {
        // Plain structs are walked field by field, in order.
        for (const TypeTree& child : node.m_Children)
            if (!SwapNode(child, bytes, position, end, depth + 1))
                return false;
    }
    // Alignment is counted from the start of bytes, so the header room counts toward it. For
    // example, position 13 becomes 16, and 16 stays 16.
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        position = (position + 3) & ~int64_t(3);
    // Padding can carry position past end, which is caught here.
    return position <= end;
}
} // namespace

// Writes the nodes depth first, each node's child count before its children. Version 2 adds a zero
// word after the byte size. Version 3 leaves out the index and the meta flag; every other version
// writes both.
void WriteTypeTreeForVersion(const TypeTree& tree, int32_t formatVersion, bool swap, std::vector<uint8_t>& out)
{
    AppendCString(out, tree.m_Type);
    AppendCString(out, tree.m_Name);
    AppendInt32(out, static_cast<uint32_t>(tree.m_ByteSize), swap);
    if (formatVersion == 2)
        AppendInt32(out, 0, swap);
    if (formatVersion != 3)
        AppendInt32(out, static_cast<uint32_t>(tree.m_Index), swap);
    AppendInt32(out, static_cast<uint32_t>(tree.m_IsArray), swap);
    AppendInt32(out, static_cast<uint32_t>(tree.m_Version), swap);
    if (formatVersion != 3)
        AppendInt32(out, static_cast<uint32_t>(tree.m_MetaFlag), swap);
    AppendInt32(out, static_cast<uint32_t>(tree.m_Children.size()), swap);
    for (const TypeTree& child : tree.m_Children)
        WriteTypeTreeForVersion(child, formatVersion, swap, out);
}

bool SwapStreamAlongTypeTree(const TypeTree& tree, std::vector<uint8_t>& bytes, int64_t position, int64_t end)
{
    if (position < 0 || end > static_cast<int64_t>(bytes.size()) || position > end)
        return false;
    // The walk must use up the range exactly, so trailing bytes that the tree does not account for
    // also count as failure.
    return SwapNode(tree, bytes, position, end, 0) && position == end;
}

// The zero header room puts the first object after it; Complete overwrites its start at the end.
SerializedFileWriter::SerializedFileWriter(int32_t formatVersion, bool bigEndian)
    : m_FormatVersion(formatVersion), m_BigEndian(bigEndian), m_Bytes(SerializedFileFormat::kHeaderSize, 0)
{
}

bool SerializedFileWriter::IsWritableVersion(int32_t formatVersion)
{
    // Version 1 is rejected, while 0 and below and 2 through kNewestVersion are accepted.
    return formatVersion <= 0 || (formatVersion >= 2 && formatVersion <= SerializedFileFormat::kNewestVersion);
}

int32_t SerializedFileWriter::AlignedDataEnd()
{
    // Pads with zeros to the next multiple of 4, so a size of 21 becomes 24, and returns that as
    // the new object's start.
    m_Bytes.resize((m_Bytes.size() + 3) & ~size_t(3), 0);
    return static_cast<int32_t>(m_Bytes.size());
}

bool SerializedFileWriter::AddObject(int32_t fileID, Object& object)
{
    const int classID = object.GetClassID();
    int32_t typeID = classID;
    // Each object with a per-object tree gets a new type ID (-1, -2, …) and its own table entry.
    // Other objects share the entry keyed by their class ID, whose tree is generated only once,
    // for the first object of that class.
    if (object.GetNeedsPerObjectTypeTree())
        typeID = m_NextPerObjectTypeID--;
    auto type = m_Types.find(typeID);
    if (type == m_Types.end())
    {
        type = m_Types.emplace(typeID, TypeTree()).first;
        GenerateTypeTree(object, type->second, kGenerateCurrentTypeTree);
    }

    const int32_t start = AlignedDataEnd();
    MemoryCacher cache(m_Bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(kReadWriteFromSerializedFile);
    writer.InitWrite(cache, start);
    object.VirtualRedirectTransfer(writer);
    const int32_t end = writer.End();
    // m_Bytes is then sized to exactly the end position the writer reports.
    m_Bytes.resize(end);

    if (m_BigEndian && !SwapStreamAlongTypeTree(type->second, m_Bytes, start, end))
    {
        ErrorString("Object with file ID " + std::to_string(fileID) + " of class " + object.GetClassName() +
                    " does not follow its type tree; it is left out of the file");
        // Cutting back to start leaves no bytes of the rejected object; the alignment padding
        // stays.
        m_Bytes.resize(start);
        return false;
    }

    SerializedFile::ObjectInfo info;
    info.byteStart = start;
    info.byteSize = end - start;
    info.typeID = typeID;
    info.classID = static_cast<int16_t>(classID);
    // A repeated fileID replaces the earlier entry, and the earlier bytes stay in the data without
    // a table entry.
    m_Objects[fileID] = info;
    return true;
}

void SerializedFileWriter::AddRawObject(int32_t fileID, int32_t typeID, int16_t classID, const TypeTree& tree,
                                        const std::vector<uint8_t>& data)
{
    // Replaces any tree already stored under typeID; data is copied as it is, without swapping.
    m_Types[typeID] = tree;
    const int32_t start = AlignedDataEnd();
    m_Bytes.insert(m_Bytes.end(), data.begin(), data.end());
    SerializedFile::ObjectInfo info;
    info.byteStart = start;
    info.byteSize = static_cast<int32_t>(data.size());
    info.typeID = typeID;
    info.classID = classID;
    m_Objects[fileID] = info;
}

void SerializedFileWriter::ReserveData(size_t dataBytes)
{
    // Room for the object table and type trees of a file of a few thousand objects.
    constexpr size_t kMetadataRoom = 64 * 1024;
    const size_t wanted = m_Bytes.size() + dataBytes + kMetadataRoom;
    if (wanted > m_Bytes.capacity())
        m_Bytes.reserve(std::max(wanted, 2 * m_Bytes.capacity()));
}

void SerializedFileWriter::AddExternalRef(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
}

std::vector<uint8_t> SerializedFileWriter::Metadata() const
{
    const bool swap = m_BigEndian;
    std::vector<uint8_t> metadata;
    // The first metadata byte records the byte order of everything that follows.
    metadata.push_back(swap ? 1 : 0);
    AppendInt32(metadata, static_cast<uint32_t>(m_Types.size()), swap);
    // The std::map order writes types by ascending ID, so the negative per-object IDs come first.
    for (const auto& [typeID, tree] : m_Types)
    {
        AppendInt32(metadata, static_cast<uint32_t>(typeID), swap);
        WriteTypeTreeForVersion(tree, m_FormatVersion, swap, metadata);
    }
    AppendInt32(metadata, static_cast<uint32_t>(m_Objects.size()), swap);
    for (const auto& [fileID, info] : m_Objects)
    {
        AppendInt32(metadata, static_cast<uint32_t>(fileID), swap);
        AppendInt32(metadata, static_cast<uint32_t>(info.byteStart), swap);
        AppendInt32(metadata, static_cast<uint32_t>(info.byteSize), swap);
        AppendInt32(metadata, static_cast<uint32_t>(info.typeID), swap);
        AppendInt16(metadata, static_cast<uint16_t>(info.classID), swap);
        // isDestroyed is written as a 16-bit value in the file's byte order.
        AppendInt16(metadata, info.isDestroyed, swap);
    }
    AppendInt32(metadata, static_cast<uint32_t>(m_Externals.size()), swap);
    for (const FileIdentifier& identifier : m_Externals)
    {
        // Which fields each external reference carries depends on the format version, by these
        // predicates.
        if (SerializedFileVersionHasLeadingString(m_FormatVersion))
            AppendCString(metadata, identifier.leadingString);
        if (SerializedFileVersionHasGUID(m_FormatVersion))
        {
            for (uint32_t word : identifier.guid)
                AppendInt32(metadata, word, swap);
            AppendInt32(metadata, static_cast<uint32_t>(identifier.type), swap);
        }
        AppendCString(metadata, identifier.pathName);
    }
    if (SerializedFileVersionHasTrailingString(m_FormatVersion))
        AppendCString(metadata, m_TrailingString);
    return metadata;
}

// file holds the header's room and the objects' data; the metadata follows them.
void SerializedFileWriter::Complete(std::vector<uint8_t>& file, const std::vector<uint8_t>& metadata) const
{
    file.insert(file.end(), metadata.begin(), metadata.end());
    std::vector<uint8_t> header;
    // The three header words (metadata size, total file size and format version) are always
    // big-endian, whatever the file's byte order. The total size is taken after the metadata is
    // appended, so it includes the metadata.
    AppendInt32(header, static_cast<uint32_t>(metadata.size()), true);
    AppendInt32(header, static_cast<uint32_t>(file.size()), true);
    AppendInt32(header, static_cast<uint32_t>(m_FormatVersion), true);
    std::copy(header.begin(), header.end(), file.begin());
}

std::vector<uint8_t> SerializedFileWriter::Finish() const&
{
    // The version is checked before any metadata is built.
    if (!IsWritableVersion(m_FormatVersion))
    {
        ErrorString("Format version " + std::to_string(m_FormatVersion) + " cannot be written");
        return {};
    }
    const std::vector<uint8_t> metadata = Metadata();
    std::vector<uint8_t> file;
    file.reserve(m_Bytes.size() + metadata.size()); // one allocation of the final size
    file.insert(file.end(), m_Bytes.begin(), m_Bytes.end());
    Complete(file, metadata);
    return file;
}

std::vector<uint8_t> SerializedFileWriter::Finish() &&
{
    if (!IsWritableVersion(m_FormatVersion))
    {
        ErrorString("Format version " + std::to_string(m_FormatVersion) + " cannot be written");
        return {};
    }
    const std::vector<uint8_t> metadata = Metadata();
    // Takes the writer's buffer instead of copying it; this overload runs only on an rvalue
    // writer, which is left without its data.
    std::vector<uint8_t> file = std::move(m_Bytes);
    Complete(file, metadata);
    return file;
}

bool SerializedFileWriter::WriteToFile(const std::string& path) const
{
    const std::vector<uint8_t> bytes = Finish();
    // Empty means only the version error here, because a built file holds at least the header room
    // and the swap byte.
    if (bytes.empty())
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        ErrorString("Could not open '" + path + "' for writing");
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failed close also counts as a write
    // failure.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        ErrorString("Could not write '" + path + "'");
        return false;
    }
    return true;
}
