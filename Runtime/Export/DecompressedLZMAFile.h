#pragma once

#include "Runtime/Utilities/Mutex.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct LzmaDecoder;

// The files of a decoded web stream by name. Entries point into memory owned by the subclass.
class DecompressedDataFile
{
public:
    struct Data
    {
        int size = 0;
        const uint8_t* data = nullptr;
    };

    virtual ~DecompressedDataFile() = default;

    // The map is rebuilt on the download's worker while other threads look files up.
    bool Find(const std::string& name, Data& data) const;
    std::vector<std::string> GetFileNames() const;

protected:
    void PublishFiles(std::map<std::string, Data>&& files);

private:
    mutable Mutex m_FilesMutex;
    std::map<std::string, Data> m_Files;
};

// Decompressed sizes above this are refused.
constexpr uint64_t kMaxWebStreamDecompressedSize = 256u << 20;
// Size of the LZMA-alone header before the compressed data.
constexpr int kLzmaAloneHeaderSize = 13;

enum LZMAInitResult
{
    kLZMAInitNeedsMoreBytes = -1,
    kLZMAInitReady = 0,
    kLZMAInitInvalid = 1,
    kLZMAInitNoMemory = 2,
};

enum class FileTableResult
{
    kComplete,       // the whole table was read
    kNeedsMoreBytes, // the decoded bytes end inside the table
    kInvalid,        // the table can never be read: bad counts, offsets, sizes or names
};

// Decodes the LZMA-alone body of a web stream incrementally into one buffer of the final size.
class DecompressedLZMAFile : public DecompressedDataFile
{
public:
    DecompressedLZMAFile() = default;
    DecompressedLZMAFile(const DecompressedLZMAFile&) = delete;
    DecompressedLZMAFile& operator=(const DecompressedLZMAFile&) = delete;
    ~DecompressedLZMAFile() override;

    // Returns an LZMAInitResult.
    int Init(const uint8_t* body, int64_t length);
    // body and length are all body bytes received so far; true while the data decodes without error.
    bool Feed(const uint8_t* body, int64_t length, bool finished);
    FileTableResult LoadFiles();

    int64_t GetDecodedSize() const { return m_DecodedSize; }
    int64_t GetCapacity() const { return m_Capacity; }
    bool IsFullyDecoded() const { return m_Buffer != nullptr && m_DecodedSize == m_Capacity; }

private:
    LzmaDecoder* m_Decoder = nullptr;
    int64_t m_InputPosition = 0;
    int64_t m_DecodedSize = 0;
    uint8_t* m_Buffer = nullptr;
    int64_t m_Capacity = 0;
};
