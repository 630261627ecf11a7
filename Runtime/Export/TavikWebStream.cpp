/*
 * Parses a web stream's header and decodes its LZMA body step by step as download bytes arrive.
 * UpdateProgress is given the whole prefix received so far on each call: it parses the header
 * until that succeeds, creates the decompressor once enough body bytes exist, feeds it once per
 * call, then counts levels complete while the decoded size covers each level's requirement and the
 * file table loads. The decompressor, level count, loadable flag and error are atomics stored with
 * release and read by the getters with acquire. A mutex-guarded count keeps the stream alive until
 * the last Release deletes it, and the destructor deletes the decompressor.
 */
#include "Runtime/Export/TavikWebStream.h"

#include "Runtime/Export/DecompressedLZMAFile.h"
#include "Runtime/Export/WebStreamReading.h"

#include <cstring>
#include <memory>

const char* const kInvalidWebFileError = "Invalid Tavik Web File.";
const char* const kWebStreamNoMemoryError = "Failed to decompress web stream because of insufficent memory.";

namespace
{
// The signature with its terminating NUL.
constexpr char kSignature[] = "TavikWeb";
// sizeof counts the NUL, so the signature check covers nine bytes.
constexpr size_t kSignatureSize = sizeof(kSignature);

// Reads a header string: 1 when the bytes end before its NUL, 2 when it is too long.
int ReadHeaderString(const uint8_t*& cursor, const uint8_t* end, std::string& value)
{
    // When no complete string is read, more than the limit left in the buffer means no NUL came
    // within it (invalid); fewer means the string may still be arriving.
    if (ReadString(cursor, end, value, kMaxStreamHeaderStringLength))
        return kStreamHeaderComplete;
    return static_cast<size_t>(end - cursor) > kMaxStreamHeaderStringLength ? kStreamHeaderInvalid
                                                                            : kStreamHeaderNeedsMoreBytes;
}
} // namespace

int ParseStreamHeader(TavikWebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    const size_t available = static_cast<size_t>(end - begin);
    // Only the received prefix is compared, so "Tavi" alone needs more bytes while any mismatching
    // byte is invalid at once.
    const size_t compared = available < kSignatureSize ? available : kSignatureSize;
    if (std::memcmp(begin, kSignature, compared) != 0)
        return kStreamHeaderInvalid;
    if (compared < kSignatureSize)
        return kStreamHeaderNeedsMoreBytes;

    const uint8_t* cursor = begin + kSignatureSize;
    TavikWebStreamHeader parsed;
    int32_t levelCount = 0;
    if (!ReadBigEndian(cursor, end, parsed.formatVersion))
        return kStreamHeaderNeedsMoreBytes;
    if (const int result = ReadHeaderString(cursor, end, parsed.firstVersion); result != kStreamHeaderComplete)
        return result;
    if (const int result = ReadHeaderString(cursor, end, parsed.secondVersion); result != kStreamHeaderComplete)
        return result;
    if (!ReadBigEndian(cursor, end, parsed.reserved) || !ReadBigEndian(cursor, end, parsed.dataOffset) ||
        !ReadBigEndian(cursor, end, parsed.levelsNeeded) || !ReadBigEndian(cursor, end, levelCount))
        return kStreamHeaderNeedsMoreBytes;
    // levelsNeeded must lie in 0..levelCount.
    if (levelCount < 0 || parsed.levelsNeeded < 0 || parsed.levelsNeeded > levelCount)
        return kStreamHeaderInvalid;

    // The level table ends where the compressed body begins at the latest.
    const int64_t tableEnd = int64_t(cursor - begin) + int64_t(levelCount) * 8;
    // Example: the cursor at 40 with 3 levels gives a table end of 64, so a dataOffset of 60 is
    // invalid.
    if (tableEnd > int64_t(parsed.dataOffset))
        return kStreamHeaderInvalid;
    // The whole table is checked as present here, so the unchecked reads in the loop always have
    // their 8 bytes.
    if (int64_t(end - cursor) < int64_t(levelCount) * 8)
        return kStreamHeaderNeedsMoreBytes;

    parsed.levels.reserve(static_cast<size_t>(levelCount));
    for (int32_t i = 0; i < levelCount; ++i)
    {
        int32_t unused = 0;
        int32_t required = 0;
        ReadBigEndian(cursor, end, unused);
        ReadBigEndian(cursor, end, required);
        if (unused < 0 || required < 0)
            return kStreamHeaderInvalid;
        parsed.levels.emplace_back(unused, required);
    }
    parsed.complete = true;
    // The header is replaced only on success; a partial parse leaves m_Header incomplete and the
    // next call parses again from the start.
    header = std::move(parsed);
    return kStreamHeaderComplete;
}

void TavikWebStream::UpdateProgress(const uint8_t* data, int64_t length, bool finished)
{
    // Stored before any early return, so the byte count moves even after an error.
    m_StreamedBytes.store(length, std::memory_order_relaxed);
    // Once an error is set, later calls change nothing else.
    if (data == nullptr || length <= 0 || GetError() != nullptr)
        return;

    if (!m_Header.complete)
    {
        const int result = ParseStreamHeader(m_Header, data, data + length);
        if (result == kStreamHeaderInvalid)
        {
            SetError(kInvalidWebFileError);
            return;
        }
        if (result == kStreamHeaderNeedsMoreBytes)
            return;
    }

    const int64_t dataOffset = m_Header.dataOffset;
    // With fewer bytes than dataOffset the body is empty and starts at the end of the data.
    const uint8_t* const body = data + (length > dataOffset ? dataOffset : length);
    const int64_t bodyLength = length > dataOffset ? length - dataOffset : 0;
    const int levelCount = static_cast<int>(m_Header.levels.size());
    bool decodeFailed = false;
    bool decoded = false;

    while (GetCompletedLevels() < levelCount)
    {
        // The decompressor is made once; the release store publishes it to GetCompressedFile.
        DecompressedLZMAFile* decompressor = m_Decompressor.load(std::memory_order_relaxed);
        if (decompressor == nullptr)
        {
            auto created = std::make_unique<DecompressedLZMAFile>();
            const int result = created->Init(body, bodyLength);
            if (result != kLZMAInitReady)
            {
                // Too few body bytes wait for the next call, unless none will come.
                if (result != kLZMAInitNeedsMoreBytes || finished)
                    SetError(result == kLZMAInitNoMemory ? kWebStreamNoMemoryError : kInvalidWebFileError);
                return;
            }
            decompressor = created.release();
            m_Decompressor.store(decompressor, std::memory_order_release);
        }

        // The body is fed at most once per call, however many levels complete in the loop.
        if (!decoded)
        {
            decoded = true;
            decodeFailed = !decompressor->Feed(body, bodyLength, finished);
        }

        // A level needing more than the blob holds never completes; the levels before it stay usable.
        const int64_t required = m_Header.levels[GetCompletedLevels()].second;
        // Too little decoded yet: wait for the next call.
        if (decompressor->GetDecodedSize() < required)
            break;

        const FileTableResult files = decompressor->LoadFiles();
        if (files == FileTableResult::kInvalid)
        {
            SetError(kInvalidWebFileError);
            return;
        }
        if (files == FileTableResult::kNeedsMoreBytes)
            break;

        const int completed = GetCompletedLevels() + 1;
        m_CompletedLevels.store(completed, std::memory_order_release);
        // Example: levelsNeeded 1 of 3 levels makes the stream loadable after the first level.
        if (completed >= m_Header.levelsNeeded)
            m_Loadable.store(true, std::memory_order_release);
    }

    // A failed decode is an error; so is a body that ended before the stream became loadable.
    if (decodeFailed || (finished && GetCompletedLevels() < levelCount && !IsLoadable()))
        SetError(kInvalidWebFileError);
}

DecompressedLZMAFile* TavikWebStream::GetCompressedFile() const
{
    // After an error the decompressor is hidden even though it still exists.
    if (GetError() != nullptr)
        return nullptr;
    return m_Decompressor.load(std::memory_order_acquire);
}

void TavikWebStream::Retain()
{
    m_ReferenceCountMutex.Lock();
    ++m_ReferenceCount;
    m_ReferenceCountMutex.Unlock();
}

void TavikWebStream::Release()
{
    m_ReferenceCountMutex.Lock();
    // The count is decremented under the mutex, but the delete runs after unlocking so the mutex
    // is not held while the stream is destroyed.
    const bool last = --m_ReferenceCount == 0;
    m_ReferenceCountMutex.Unlock();
    if (last)
        delete this;
}

TavikWebStream::~TavikWebStream()
{
    // The stream owns the decompressor it created.
    delete m_Decompressor.load(std::memory_order_relaxed);
}
