/*
 * Tests the web stream: header parsing, checks on file names, and the streaming decoder that
 * completes levels as bytes arrive. MakeHeader writes hand-built headers field by field.
 * PackWebStream makes whole streams, and the tests patch one field at a known offset to break it.
 * Streams are fed through UpdateProgress with the full buffer and a growing length, and the tests
 * check completed levels, loadability, decoded files and the error text after each feed.
 */
#include "Runtime/Export/DecompressedLZMAFile.h"
#include "Runtime/Export/TavikWebStream.h"
#include "Runtime/Export/WebStreamFileNames.h"
#include "Tests/Runtime/Export/WebStreamTestData.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
void AppendBigEndian(Bytes& bytes, int32_t value)
{
    // Going through uint32_t makes the shifts well defined for negative values. For example, 1 is
    // written as 00 00 00 01 and -1 as ff ff ff ff.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

void AppendString(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    // Each string is written with a terminating zero byte, so "1.0" takes four bytes.
    bytes.push_back(0);
}

// This is a value no test writes as an offset. It tells MakeHeader to put the data offset exactly
// at the end of the level table.
constexpr int32_t kOffsetBehindTable = INT32_MIN;

struct HeaderFields
{
    int32_t dataOffset = kOffsetBehindTable;
    int32_t levelsNeeded = 1;
    // Each entry is written as its first word and then its second. RefusesInconsistentHeaders
    // calls the first the unused word and the second the level size.
    std::vector<std::pair<int32_t, int32_t>> levels = {{100, 10}, {200, 20}};
    std::string firstVersion = "1.0";
};

// A header written field by field from the format: signature, version, two strings, reserved word,
// data offset, levels needed, level count and the level entries, integers big-endian.
Bytes MakeHeader(const HeaderFields& fields)
{
    Bytes bytes;
    AppendString(bytes, "TavikWeb");
    AppendBigEndian(bytes, 1);
    AppendString(bytes, fields.firstVersion);
    AppendString(bytes, "2.1.0f1");
    AppendBigEndian(bytes, 0);
    // The 12 bytes are the data offset, levels needed and level count, plus 8 per level. With the
    // defaults this is 29 + 12 + 16 = 57, the header size the first test expects as dataOffset.
    const int32_t tableEnd = static_cast<int32_t>(bytes.size() + 12 + 8 * fields.levels.size());
    AppendBigEndian(bytes, fields.dataOffset == kOffsetBehindTable ? tableEnd : fields.dataOffset);
    AppendBigEndian(bytes, fields.levelsNeeded);
    AppendBigEndian(bytes, static_cast<int32_t>(fields.levels.size()));
    for (const auto& [unused, required] : fields.levels)
    {
        AppendBigEndian(bytes, unused);
        AppendBigEndian(bytes, required);
    }
    return bytes;
}

int Parse(const Bytes& bytes, TavikWebStreamHeader& header)
{
    // The parser reads between a begin and an end pointer, so a short buffer is just an earlier
    // end.
    return ParseStreamHeader(header, bytes.data(), bytes.data() + bytes.size());
}

// Holds one reference to a new stream.
struct StreamHolder
{
    TavikWebStream* stream = new TavikWebStream;
    StreamHolder() { stream->Retain(); }
    ~StreamHolder() { stream->Release(); }
    TavikWebStream* operator->() const { return stream; }
};

// Offset of the level table in a stream made by the packer ("1.0" and "2.1.0f1" as versions).
constexpr size_t kPackedLevelTableOffset = 9 + 4 + 4 + 8 + 16;

void PatchBigEndian(Bytes& bytes, size_t offset, int32_t value)
{
    Bytes encoded;
    AppendBigEndian(encoded, value);
    // Overwrites four bytes in place, so the offset must lie at least four bytes before the end.
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

int DataOffsetOf(const Bytes& stream)
{
    TavikWebStreamHeader header;
    // Gives -1 when the header is incomplete or invalid.
    return Parse(stream, header) == kStreamHeaderComplete ? header.dataOffset : -1;
}

bool FileEquals(TavikWebStream* stream, const std::string& name, const Bytes& expected)
{
    DecompressedLZMAFile* files = stream->GetCompressedFile();
    DecompressedDataFile::Data data;
    return files != nullptr && files->Find(name, data) && data.size == static_cast<int>(expected.size()) &&
           std::memcmp(data.data, expected.data(), expected.size()) == 0;
}

// Feeds the stream in chunks; returns the byte count after which each level completed.
std::vector<size_t> FeedInChunks(TavikWebStream* stream, const Bytes& bytes, size_t chunk)
{
    std::vector<size_t> completedAt;
    // The length grows by chunk and is capped at the total. Only the last feed is flagged final,
    // and the loop ends after it.
    for (size_t length = std::min(chunk, bytes.size());; length = std::min(length + chunk, bytes.size()))
    {
        stream->UpdateProgress(bytes.data(), static_cast<int64_t>(length), length == bytes.size());
        // One feed can complete several levels; each is recorded with that same length.
        while (static_cast<int>(completedAt.size()) < stream->GetCompletedLevels())
            completedAt.push_back(length);
        if (length == bytes.size())
            break;
    }
    return completedAt;
}
} // namespace

TEST(ParseStreamHeader, ReadsEveryFieldOfACompleteHeader)
{
    const Bytes bytes = MakeHeader({});
    TavikWebStreamHeader header;
    ASSERT_EQ(Parse(bytes, header), kStreamHeaderComplete);
    EXPECT_TRUE(header.complete);
    EXPECT_EQ(header.formatVersion, 1);
    EXPECT_EQ(header.firstVersion, "1.0");
    EXPECT_EQ(header.secondVersion, "2.1.0f1");
    EXPECT_EQ(header.dataOffset, static_cast<int>(bytes.size()));
    EXPECT_EQ(header.levelsNeeded, 1);
    EXPECT_EQ(header.levels, (std::vector<std::pair<int, int>>{{100, 10}, {200, 20}}));
}

TEST(ParseStreamHeader, EveryShorterPrefixNeedsMoreBytes)
{
    const Bytes bytes = MakeHeader({});
    // Every prefix, including the empty one, must ask for more bytes. A valid header that is cut
    // short is never refused and never marked complete.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        TavikWebStreamHeader header;
        EXPECT_EQ(ParseStreamHeader(header, bytes.data(), bytes.data() + length), kStreamHeaderNeedsMoreBytes)
            << length;
        EXPECT_FALSE(header.complete);
    }
}

TEST(ParseStreamHeader, RefusesInconsistentHeaders)
{
    auto withFields = [](auto change) {
        HeaderFields fields;
        change(fields);
        return MakeHeader(fields);
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"html page", TextBytes("<html><body>")},
        {"one wrong byte", TextBytes("X")},
        {"wrong signature end", TextBytes("TavikWeX")},
        {"levels needed above count", withFields([](HeaderFields& f) { f.levelsNeeded = 3; })},
        {"negative levels needed", withFields([](HeaderFields& f) { f.levelsNeeded = -1; })},
        {"negative unused word", withFields([](HeaderFields& f) { f.levels[1].first = -1; })},
        {"negative level size", withFields([](HeaderFields& f) { f.levels[0].second = -5; })},
        {"data offset inside the table", withFields([](HeaderFields& f) { f.dataOffset = 20; })},
        {"negative data offset", withFields([](HeaderFields& f) { f.dataOffset = -100; })},
        {"version string too long", withFields([](HeaderFields& f) { f.firstVersion = std::string(300, 'v'); })},
    };
    for (const auto& [name, bytes] : cases)
    {
        TavikWebStreamHeader header;
        EXPECT_EQ(Parse(bytes, header), kStreamHeaderInvalid) << name;
    }

    // A huge level count is refused from the data offset, before any entry is read or allocated.
    Bytes huge = MakeHeader({});
    // The count word at 37 becomes 0x10000000. At 8 bytes an entry that is 2^31 bytes of table,
    // far beyond the data offset of 57.
    PatchBigEndian(huge, kPackedLevelTableOffset - 4, 0x10000000);
    TavikWebStreamHeader header;
    EXPECT_EQ(Parse(huge, header), kStreamHeaderInvalid);
}

TEST(StreamFileNames, RefusesPathsAndShadowing)
{
    const std::pair<const char*, bool> names[] = {
        {"level0", true}, {"sharedassets0.assets", true}, {"a.b", true}, {"", false},
        {"dir/file", false}, {"/etc/passwd", false}, {"..", false}, {"a..b", false},
    };
    for (const auto& [name, valid] : names)
        EXPECT_EQ(IsValidStreamFileName(name), valid) << name;

    // Only "mainData" counts as already registered here, so only that name is shadowed.
    auto registered = [](std::string_view name) { return name == "mainData"; };
    EXPECT_TRUE(MayRegisterStreamFile("level1", registered));
    EXPECT_FALSE(MayRegisterStreamFile("mainData", registered));
    EXPECT_FALSE(MayRegisterStreamFile("../level1", registered));
}

class TavikWebStreamTest : public testing::Test
{
protected:
    TemporaryFolder folder;
    // The first level is small and highly repetitive, the second is 20000 random bytes from seed
    // 7, and the third is a short text.
    const Bytes first = TextBytes(std::string(3000, 'a') + "first level");
    const Bytes second = RandomBytes(20000, 7);
    const Bytes third = TextBytes("third");
};

TEST_F(TavikWebStreamTest, BytesOneAtATimeCompleteLevelsInOrder)
{
    // Level 0 holds one file; level 1 holds two.
    const Bytes bytes = PackWebStream(folder, "s.web", {{{"level0", first}}, {{"level1", second}, {"notes", third}}});
    ASSERT_FALSE(bytes.empty());
    const size_t dataOffset = static_cast<size_t>(DataOffsetOf(bytes));

    StreamHolder stream;
    std::vector<size_t> completedAt;
    for (size_t length = 1; length <= bytes.size(); ++length)
    {
        stream->UpdateProgress(bytes.data(), static_cast<int64_t>(length), length == bytes.size());
        ASSERT_EQ(stream->GetError(), nullptr) << length;
        // The header becomes complete at exactly the data offset and not one byte earlier.
        EXPECT_EQ(stream->GetHeader().complete, length >= dataOffset) << length;
        if (static_cast<int>(completedAt.size()) < stream->GetCompletedLevels())
        {
            completedAt.push_back(length);
            if (completedAt.size() == 1)
            {
                // Level 0 is the only level needed here, so the stream turns loadable, with its
                // file readable, as soon as that level completes.
                EXPECT_TRUE(stream->IsLoadable());
                EXPECT_TRUE(FileEquals(stream.stream, "level0", first));
            }
        }
    }
    ASSERT_EQ(completedAt.size(), 2u);
    // The first level completes before half the stream has arrived, without waiting for the large
    // random level behind it.
    EXPECT_LT(completedAt[0], bytes.size() / 2);
    EXPECT_TRUE(FileEquals(stream.stream, "level1", second));
    EXPECT_TRUE(FileEquals(stream.stream, "notes", third));
    EXPECT_EQ(stream->GetStreamedBytes(), static_cast<int>(bytes.size()));
}

TEST_F(TavikWebStreamTest, LoadableOnlyOnceTheNeededLevelsComplete)
{
    // The last argument makes both levels needed.
    const Bytes bytes = PackWebStream(folder, "s.web", {{{"level0", first}}, {{"level1", second}}}, 2);
    ASSERT_FALSE(bytes.empty());
    StreamHolder stream;
    size_t length = 0;
    while (stream->GetCompletedLevels() == 0 && length < bytes.size())
        stream->UpdateProgress(bytes.data(), static_cast<int64_t>(length += 97), false);
    EXPECT_EQ(stream->GetCompletedLevels(), 1);
    EXPECT_FALSE(stream->IsLoadable());
    // FeedInChunks starts again at 97 bytes of the same buffer, so the stream first sees lengths
    // it has already had before the rest.
    FeedInChunks(stream.stream, bytes, 97);
    EXPECT_EQ(stream->GetCompletedLevels(), 2);
    EXPECT_TRUE(stream->IsLoadable());
}

TEST_F(TavikWebStreamTest, FirstLevelNeedingNoBytesCompletesWithTheFileTable)
{
    const StreamLevel level = {{"level0", second}};
    const Bytes bytes = PackWebStream(folder, "s.web", {level});
    Bytes patched = bytes;
    // The first level's size word at 45 becomes 0, so the level needs no body bytes at all.
    PatchBigEndian(patched, kPackedLevelTableOffset + 4, 0);

    StreamHolder normal;
    StreamHolder early;
    const size_t normalAt = FeedInChunks(normal.stream, bytes, 64).at(0);
    size_t earlyAt = 0;
    bool fileMissingAtCompletion = false;
    for (size_t length = 64; earlyAt == 0 && length < patched.size(); length += 64)
    {
        early->UpdateProgress(patched.data(), static_cast<int64_t>(length), false);
        if (early->GetCompletedLevels() == 1)
        {
            earlyAt = length;
            DecompressedDataFile::Data data;
            // At that moment the level's file has not been decoded yet.
            fileMissingAtCompletion = !early->GetCompressedFile()->Find("level0", data);
        }
    }
    EXPECT_GT(earlyAt, 0u);
    EXPECT_LT(earlyAt, normalAt);
    EXPECT_TRUE(fileMissingAtCompletion);
}

TEST(TavikWebStream, NoLevelsMeansNoDecompressorAndNeverLoadable)
{
    HeaderFields fields;
    fields.levels.clear();
    // The header lists no levels and needs none.
    fields.levelsNeeded = 0;
    Bytes bytes = MakeHeader(fields);
    const Bytes body = RandomBytes(64, 3);
    bytes.insert(bytes.end(), body.begin(), body.end());
    StreamHolder stream;
    stream->UpdateProgress(bytes.data(), static_cast<int64_t>(bytes.size()), true);
    EXPECT_EQ(stream->GetError(), nullptr);
    // No decompressor is made without levels, even though body bytes follow the header.
    EXPECT_EQ(stream->GetCompressedFile(), nullptr);
    EXPECT_FALSE(stream->IsLoadable());
}

TEST_F(TavikWebStreamTest, BrokenStreamsReportTheirError)
{
    const Bytes good = PackWebStream(folder, "good.web", {{{"level0", first}}, {{"level1", second}}});
    // The true argument asks the packer for a stream whose decompressed size is unknown.
    const Bytes unknownSize = PackWebStream(folder, "unknown.web", {{{"level0", first}}}, 1, true);
    const Bytes slashName = PackWebStream(folder, "slash.web", {{{"dir/level0", first}}});
    const Bytes dotsName = PackWebStream(folder, "dots.web", {{{"..", first}}});
    ASSERT_FALSE(good.empty() || unknownSize.empty() || slashName.empty() || dotsName.empty());
    const size_t body = static_cast<size_t>(DataOffsetOf(good));

    Bytes badProperties = good;
    // In the .lzma header the properties byte comes first, then a four-byte dictionary size and an
    // eight-byte uncompressed size. 0xff is outside the range of valid property values.
    badProperties[body] = 0xff;
    Bytes badRangeCoder = good;
    // body + 13 is the first byte of the range-coded data, just after the 13-byte .lzma header.
    badRangeCoder[body + 13] = 0x80;
    // The last 200 bytes are cut off, and the shorter buffer is still flagged final.
    Bytes truncated(good.begin(), good.end() - 200);
    Bytes levelTooLarge = good;
    // The first level claims 0x7fffffff bytes, more than the body holds.
    PatchBigEndian(levelTooLarge, kPackedLevelTableOffset + 4, 0x7fffffff);
    Bytes notAStream = TextBytes("<html>not found</html>");

    const std::pair<const char*, const Bytes*> cases[] = {
        {"bad properties", &badProperties},   {"corrupt data", &badRangeCoder},  {"truncated", &truncated},
        {"level beyond the body", &levelTooLarge}, {"unknown size", &unknownSize}, {"name with a slash", &slashName},
        {"name with dots", &dotsName},        {"no signature", &notAStream},
    };
    for (const auto& [name, bytes] : cases)
    {
        StreamHolder stream;
        FeedInChunks(stream.stream, *bytes, 512);
        ASSERT_NE(stream->GetError(), nullptr) << name;
        // Every broken case reports this one message and leaves no decompressor.
        EXPECT_STREQ(stream->GetError(), "Invalid Tavik Web File.") << name;
        EXPECT_EQ(stream->GetCompressedFile(), nullptr) << name;
    }
}

TEST_F(TavikWebStreamTest, UnusableEntriesAreSkippedAndLoadableLevelsKept)
{
    // A file entry whose data lies past the blob is never decoded: skipped like data still to come.
    const Bytes pastTheBlob = PackWebStream(folder, "past.web", {{{"level0", first}}}, 1, false, "ghost");
    // A later level that needs more bytes than the blob holds can never complete; the first stays.
    Bytes levelTooLarge = PackWebStream(folder, "large.web", {{{"level0", first}}, {{"level1", second}}});
    ASSERT_FALSE(pastTheBlob.empty() || levelTooLarge.empty());
    // This patches the second level's size word at 53.
    PatchBigEndian(levelTooLarge, kPackedLevelTableOffset + 12, 0x7fffffff);

    const std::pair<const char*, const Bytes*> cases[] = {{"entry past the blob", &pastTheBlob},
                                                          {"level too large", &levelTooLarge}};
    for (const auto& [name, bytes] : cases)
    {
        StreamHolder stream;
        FeedInChunks(stream.stream, *bytes, 512);
        EXPECT_EQ(stream->GetError(), nullptr) << name;
        EXPECT_EQ(stream->GetCompletedLevels(), 1) << name;
        EXPECT_TRUE(stream->IsLoadable()) << name;
        EXPECT_TRUE(FileEquals(stream.stream, "level0", first)) << name;
        DecompressedDataFile::Data data;
        ASSERT_NE(stream->GetCompressedFile(), nullptr) << name;
        EXPECT_FALSE(stream->GetCompressedFile()->Find("ghost", data)) << name;
    }
}

TEST_F(TavikWebStreamTest, DecompressedSizeAboveTheCapIsRefused)
{
    Bytes bytes = PackWebStream(folder, "s.web", {{{"level0", first}}});
    ASSERT_FALSE(bytes.empty());
    // The eight-byte uncompressed size starts after the properties byte and the four-byte
    // dictionary size.
    const size_t sizeField = static_cast<size_t>(DataOffsetOf(bytes)) + 5;
    const uint64_t declared = kMaxWebStreamDecompressedSize + 1;
    // The size is written little-endian, lowest byte first.
    for (int i = 0; i < 8; ++i)
        bytes[sizeField + i] = static_cast<uint8_t>(declared >> (8 * i));

    StreamHolder stream;
    const std::string output =
        CaptureStdout([&] { stream->UpdateProgress(bytes.data(), static_cast<int64_t>(bytes.size()), false); });
    // The refusal prints the declared size on stdout, as one line.
    EXPECT_EQ(output, "Could not allocate decompress buffer (size " + std::to_string(declared) + ")\n");
    EXPECT_STREQ(stream->GetError(), "Failed to decompress web stream because of insufficent memory.");
}
