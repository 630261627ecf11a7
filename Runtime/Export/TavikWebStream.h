#pragma once

#include "Runtime/Utilities/Mutex.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class DecompressedLZMAFile;

struct TavikWebStreamHeader
{
    int formatVersion = 0;
    std::string firstVersion;
    std::string secondVersion;
    int reserved = 0;
    int dataOffset = 0;
    int levelsNeeded = 0;
    // Per level: a word the player does not use, then the decompressed bytes the level needs.
    std::vector<std::pair<int, int>> levels;
    bool complete = false;
};

enum ParseStreamHeaderResult
{
    kStreamHeaderComplete = 0,
    kStreamHeaderNeedsMoreBytes = 1,
    kStreamHeaderInvalid = 2,
};

// Longest version string accepted in a header.
constexpr size_t kMaxStreamHeaderStringLength = 255;

// Returns a ParseStreamHeaderResult. Bytes that cannot begin a web stream are invalid at once.
int ParseStreamHeader(TavikWebStreamHeader& header, const uint8_t* begin, const uint8_t* end);

extern const char* const kInvalidWebFileError;
extern const char* const kWebStreamNoMemoryError;

// A web stream being received: parses its header, decodes its body level by level as bytes arrive
// and exposes the decoded files. UpdateProgress runs on the download's worker; the loadable flag,
// the counters, the error and the decoded files are published for the main thread.
class TavikWebStream
{
public:
    TavikWebStream() = default;
    explicit TavikWebStream(const TavikWebStreamHeader& header) : m_Header(header) {}
    TavikWebStream(const TavikWebStream&) = delete;
    TavikWebStream& operator=(const TavikWebStream&) = delete;

    // data and length are all bytes received so far from the start of the stream.
    void UpdateProgress(const uint8_t* data, int64_t length, bool finished);

    // Null before the decompressor exists or after a failure.
    DecompressedLZMAFile* GetCompressedFile() const;
    bool IsLoadable() const { return m_Loadable.load(std::memory_order_acquire); }
    int GetCompletedLevels() const { return m_CompletedLevels.load(std::memory_order_acquire); }
    const char* GetError() const { return m_Error.load(std::memory_order_acquire); }
    int GetStreamedBytes() const { return static_cast<int>(m_StreamedBytes.load(std::memory_order_relaxed)); }
    // Worker side only until the header is complete.
    const TavikWebStreamHeader& GetHeader() const { return m_Header; }

    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID; }
    void SetAssetBundleInstanceID(int instanceID) { m_AssetBundleInstanceID = instanceID; }

    void Retain();
    // The release that drops the last reference destroys the stream and all decoded data.
    void Release();

private:
    ~TavikWebStream();
    void SetError(const char* error) { m_Error.store(error, std::memory_order_release); }

    TavikWebStreamHeader m_Header;
    std::atomic<DecompressedLZMAFile*> m_Decompressor{nullptr};
    std::atomic<int64_t> m_StreamedBytes{0};
    std::atomic<int> m_CompletedLevels{0};
    std::atomic<bool> m_Loadable{false};
    std::atomic<const char*> m_Error{nullptr};
    int m_AssetBundleInstanceID = 0;
    int m_ReferenceCount = 0;
    Mutex m_ReferenceCountMutex;
};
