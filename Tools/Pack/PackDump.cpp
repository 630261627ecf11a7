/*
 * Reads a data file whole into memory and lets SerializedFile parse its header and metadata, then
 * prints what the metadata holds: header values, the stored type tree of each type ID, one line
 * per object with its class, type ID and data range, the external references and, from format
 * version 5, the trailing string. A file that cannot be read or is refused gives a message on
 * standard error and exit status 1.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/Pack/FileFields.h"
#include "Tools/Pack/PackCommands.h"

#include <cstdio>

namespace
{
// Indents 4 spaces plus 2 per level by printing an empty string at that width: a node at depth 1
// starts after 6 spaces, its children after 8.
void PrintTree(const TypeTree& node, int depth)
{
    std::printf("%*s%s %s (size %d, index %d, array %d, version %d, flags 0x%x)\n", 4 + 2 * depth, "",
                node.m_Type.c_str(), node.m_Name.c_str(), node.m_ByteSize, node.m_Index, node.m_IsArray,
                node.m_Version, static_cast<unsigned>(node.m_MetaFlag));
    for (const TypeTree& child : node.m_Children)
        PrintTree(child, depth + 1);
}

// An empty name from the lookup means the class ID is not registered in this program.
std::string ClassLabel(int classID)
{
    const std::string& name = Object::ClassIDToString(classID);
    return name.empty() ? "unregistered" : name;
}
} // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error)
{
    return ReadNamedFile(path, path, bytes, error);
}

int DumpDataFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, &bytes, &error))
    {
        std::fprintf(stderr, "tavik_pack: %s\n", error.c_str());
        return 1;
    }
    SerializedFile file;
    if (!file.InitializeMemory(path, bytes.data(), static_cast<int>(bytes.size()), 0))
    {
        std::fprintf(stderr, "tavik_pack: '%s' is not a valid data file (header or metadata refused)\n", path.c_str());
        return 1;
    }

    std::printf("File: %s\n", path.c_str());
    // The metadata size is taken as everything from the metadata offset to the end of the file: a
    // 1000-byte file with offset 800 reports 200.
    std::printf("Header: metadata size %d, file size %zu, format version %d\n",
                static_cast<int>(bytes.size()) - file.GetMetadataOffset(), bytes.size(), file.GetFormatVersion());
    std::printf("Metadata offset: %d\n", file.GetMetadataOffset());
    std::printf("Byte order: %s\n", file.IsSwapped() ? "big-endian (1)" : "little-endian (0)");

    std::printf("Type trees: %zu\n", file.GetTypes().size());
    for (const auto& [typeID, type] : file.GetTypes())
    {
        std::printf("  type ID %d:\n", typeID);
        // A type without a stored tree prints only its type ID line.
        if (type.GetOldType() != nullptr)
            PrintTree(*type.GetOldType(), 0);
    }

    std::printf("Objects: %zu\n", file.GetObjects().size());
    for (const auto& [fileID, info] : file.GetObjects())
    {
        std::printf("  file ID %d: class %d (%s), type ID %d, start %d, size %d", fileID, info.classID,
                    ClassLabel(info.classID).c_str(), info.typeID, info.byteStart, info.byteSize);
        if (info.isDestroyed != 0)
            std::printf(", destroyed %u", static_cast<unsigned>(info.isDestroyed));
        std::printf("\n");
    }

    std::printf("External references: %zu\n", file.GetExternalRefs().size());
    // References are numbered from 1 in their stored order.
    int index = 1;
    for (const FileIdentifier& external : file.GetExternalRefs())
    {
        // The GUID is printed as its four 32-bit words, eight hex digits each, run together.
        std::printf("  %d: \"%s\", type %d, GUID %08x%08x%08x%08x, leading \"%s\"\n", index++,
                    external.pathName.c_str(), external.type, external.guid[0], external.guid[1], external.guid[2],
                    external.guid[3], external.leadingString.c_str());
    }
    if (file.GetFormatVersion() >= 5)
        std::printf("Trailing string: \"%s\"\n", file.GetTrailingString().c_str());
    return 0;
}
