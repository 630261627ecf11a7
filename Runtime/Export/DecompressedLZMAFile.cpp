/*
 * Decodes the LZMA-alone body of a web stream into a single buffer as bytes arrive, then reads a
 * table of named files out of the decoded bytes. Init reads the header, creates the decoder and
 * allocates a buffer of the declared size. Feed is then called again and again with every body
 * byte received so far, resuming at m_InputPosition. LoadFiles can run after any Feed and rebuilds
 * the whole table from whatever has been decoded so far. The table is swapped in under
 * m_FilesMutex, and Find and GetFileNames read it under the same lock; every entry points into
 * m_Buffer.
 */
#include "Runtime/Export/DecompressedLZMAFile.h"

#include "Runtime/Export/LzmaDecoder.h"
#include "Runtime/Export/WebStreamFileNames.h"
#include "Runtime/Export/WebStreamReading.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdlib>
#include <limits>

bool DecompressedDataFile::Find(const std::string& name, Data& data) const
{
    // The Data is copied out while the lock is held; its pointer refers into the subclass's
    // buffer, not into the map.
    m_FilesMutex.Lock();
    const auto found = m_Files.find(name);
    const bool exists = found != m_Files.end();
    if (exists)
        data = found->second;
    m_FilesMutex.Unlock();
    return exists;
}

std::vector<std::string> DecompressedDataFile::GetFileNames() const
{
    std::vector<std::string> names;
    m_FilesMutex.Lock();
    for (const auto& entry : m_Files)
        names.push_back(entry.first);
    m_FilesMutex.Unlock();
    return names;
}

void DecompressedDataFile::PublishFiles(std::map<std::string, Data>&& files)
{
    m_FilesMutex.Lock();
    // Swapping keeps the locked section short; the previous table ends up in the caller's map and
    // is destroyed after the lock is released.
    m_Files.swap(files);
    m_FilesMutex.Unlock();
}

DecompressedLZMAFile::~DecompressedLZMAFile()
{
    DestroyLzmaDecoder(m_Decoder);
    std::free(m_Buffer);
}

int DecompressedLZMAFile::Init(const uint8_t* body, int64_t length)
{
    // Too few bytes for the header is not an error; the caller can retry once more of the body has
    // arrived.
    if (length < kLzmaAloneHeaderSize)
        return kLZMAInitNeedsMoreBytes;

    uint64_t uncompressedSize = 0;
    // The 8 size bytes after the properties are little-endian; for example 00 00 10 00 00 00 00 00
    // gives 0x10 << 16 = 1048576.
    for (int i = 0; i < 8; ++i)
        uncompressedSize |= uint64_t(body[kLzmaPropertiesSize + i]) << (8 * i);
    // A stream of unknown length cannot be decoded into a buffer of the final size.
    if (uncompressedSize == std::numeric_limits<uint64_t>::max())
        return kLZMAInitInvalid;

    m_Decoder = CreateLzmaDecoder(body);
    if (m_Decoder == nullptr)
        return kLZMAInitInvalid;

    // The limit is 256u << 20 bytes, 256 MiB. The decoder already exists at this point, and the
    // destructor frees it.
    if (uncompressedSize > kMaxWebStreamDecompressedSize)
    {
        printf_console("Could not allocate decompress buffer (size %llu)\n",
                       static_cast<unsigned long long>(uncompressedSize));
        return kLZMAInitNoMemory;
    }
    m_Capacity = static_cast<int64_t>(uncompressedSize);
    // A declared size of 0 still allocates 1 byte, so the buffer is non-null and Feed and
    // IsFullyDecoded treat the empty stream as decoded.
    m_Buffer = static_cast<uint8_t*>(std::malloc(m_Capacity > 0 ? m_Capacity : 1));
    if (m_Buffer == nullptr)
    {
        printf_console("Could not allocate decompress buffer (size %d)\n", static_cast<int>(m_Capacity));
        return kLZMAInitNoMemory;
    }
    LzmaDecoderSetOutput(m_Decoder, m_Buffer, static_cast<size_t>(m_Capacity));
    // Decoding starts just past the header; later Feed calls index into the full body from this
    // position.
    m_InputPosition = kLzmaAloneHeaderSize;
    m_DecodedSize = 0;
    return kLZMAInitReady;
}

bool DecompressedLZMAFile::Feed(const uint8_t* body, int64_t length, bool finished)
{
    // Reached when Init did not get as far as allocating the buffer.
    if (m_Buffer == nullptr)
    {
        printf_console("Decompress buffer is null!\n");
        return false;
    }
    // With all declared bytes decoded there is nothing left to decode (an end mark may follow).
    if (m_DecodedSize == m_Capacity)
        return true;

    // Only the bytes the decoder has not consumed yet are offered; for example, length 1000 with
    // position 613 offers 387 bytes, and a length at or below the position offers 0.
    const int64_t remaining = length > m_InputPosition ? length - m_InputPosition : 0;
    size_t consumed = 0;
    size_t decoded = 0;
    bool endMarkSeen = false;
    const LzmaDecodeResult result = LzmaDecoderFeed(m_Decoder, body + m_InputPosition, static_cast<size_t>(remaining),
                                                    consumed, decoded, endMarkSeen);
    m_InputPosition += static_cast<int64_t>(consumed);
    // decoded is stored, not added, so it is taken as the total written into m_Buffer so far.
    m_DecodedSize = static_cast<int64_t>(decoded);
    if (result != LzmaDecodeResult::kOk)
        return false;
    // The data may not end before the declared size: by an end mark, or by the last input byte.
    if (m_DecodedSize < m_Capacity && (endMarkSeen || finished))
        return false;
    return true;
}

FileTableResult DecompressedLZMAFile::LoadFiles()
{
    std::map<std::string, Data> files;
    const uint8_t* cursor = m_Buffer;
    const uint8_t* const end = m_Buffer + m_DecodedSize;

    // The count is a big-endian int32 at the start of the decoded data, and running out of bytes
    // before it means waiting for more.
    FileTableResult result = FileTableResult::kComplete;
    int32_t count = 0;
    if (!ReadBigEndian(cursor, end, count))
        result = FileTableResult::kNeedsMoreBytes;
    else if (count < 0)
        result = FileTableResult::kInvalid;

    // The loop stops at the first entry that cannot be read completely or that has an invalid
    // name.
    for (int32_t i = 0; result == FileTableResult::kComplete && i < count; ++i)
    {
        std::string name;
        int32_t offset = 0;
        int32_t size = 0;
        const uint8_t* const entryStart = cursor;
        if (!ReadString(cursor, end, name, std::numeric_limits<size_t>::max()) || !ReadBigEndian(cursor, end, offset) ||
            !ReadBigEndian(cursor, end, size))
        {
            cursor = entryStart;
            result = FileTableResult::kNeedsMoreBytes;
            break;
        }
        if (!IsValidStreamFileName(name))
        {
            result = FileTableResult::kInvalid;
            break;
        }
        // An entry whose data can never be decoded (negative, or past the blob) is skipped like one
        // whose data has not arrived yet; the other files stay usable.
        const int64_t fileEnd = int64_t(offset) + int64_t(size);
        // The sum is formed in 64 bits so that a large offset plus a large size cannot overflow.
        // For example, offset 100 and size 50 with 120 bytes decoded gives an end of 150, so the
        // entry is left out until a later LoadFiles call.
        if (offset >= 0 && size >= 0 && fileEnd <= m_DecodedSize)
            files[name] = Data{size, m_Buffer + offset};
    }
    // Once every declared byte is decoded, a table that is still cut short can never be completed.
    if (result == FileTableResult::kNeedsMoreBytes && IsFullyDecoded())
        result = FileTableResult::kInvalid;
    // The files read so far are published even when the result is kNeedsMoreBytes or kInvalid.
    PublishFiles(std::move(files));
    return result;
}
