/*
 * Tests AudioClip: its PCM data through the stored stream, including a stream written in the other
 * byte order; playback rendered through a loopback device; formats without OpenAL data; Ogg Vorbis
 * streamed or decoded on load; refused non-Ogg bytes; clips fed by a download object; a stored
 * size that disagrees with the data; and an older field name. RampSamples makes the same ramp in
 * each of the four PCM formats. OtherByteOrder and ReadSwapped turn a written stream around and
 * read it back with the swapping reader. PlayAndRender and SmallestDifference compare two renders
 * while tolerating a small start offset.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/PlayingSource.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tools/ToneBuild/OggVorbisEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
using AudioClipTest = AudioTest;

// Samples of a slow ramp in each clip format, the same sound in each.
std::vector<uint8_t> RampSamples(int format, int frames)
{
    // Formats 3 and 4 give two channels, and formats 2 and 4 give 16-bit samples; format 1 is mono
    // 8-bit.
    const bool stereo = format == 3 || format == 4;
    const bool wide = format == 2 || format == 4;
    std::vector<uint8_t> bytes;
    for (int frame = 0; frame < frames; ++frame)
    {
        // The values run from -100 to 99. For frame 3, 111 % 200 - 100 = 11 becomes 139 as an
        // 8-bit sample and 2816 as a 16-bit one, so both widths carry the same shape.
        const int value = (frame * 37) % 200 - 100;
        for (int channel = 0; channel < (stereo ? 2 : 1); ++channel)
        {
            if (wide)
            {
                const int16_t sample = static_cast<int16_t>(value * 256);
                uint8_t raw[2];
                // Copies the sample in host byte order, as a native writer would store it.
                std::memcpy(raw, &sample, 2);
                bytes.insert(bytes.end(), raw, raw + 2);
            }
            else
            {
                bytes.push_back(static_cast<uint8_t>(value + 128));
            }
        }
    }
    return bytes;
}

void Swap4(std::vector<uint8_t>& bytes, size_t offset)
{
    // Reverses the four bytes that start at offset.
    std::swap(bytes[offset], bytes[offset + 3]);
    std::swap(bytes[offset + 1], bytes[offset + 2]);
}

// What a device of the other byte order wrote: every 4-byte field and each 16-bit sample reversed.
std::vector<uint8_t> OtherByteOrder(std::vector<uint8_t> bytes, int format)
{
    // Name length, format, length, frequency, size; the flag byte and its padding; the block's count.
    for (const size_t offset : {0u, 4u, 8u, 12u, 16u, 24u})
        Swap4(bytes, offset);
    // The samples start at byte 28 and are swapped pairwise; i + 1 < size leaves a lone trailing
    // byte untouched.
    if (format == 2 || format == 4)
        for (size_t i = 28; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

void ReadSwapped(AudioClip& clip, std::vector<uint8_t>& bytes)
{
    // The swapping reader turns each stored field back to host order as it reads.
    MemoryCacher cache(bytes);
    StreamedBinaryRead<true> reader;
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    clip.VirtualRedirectTransfer(reader);
    reader.End();
}

// The largest sample difference of two renders of one sound, at the frame offset where it is
// smallest: the device may start a voice a few frames later or earlier, and ramps its first frames.
int SmallestDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    // The lag is counted in frames and doubled into samples, because the render is stereo. The
    // first 512 frames (1024 samples) are skipped, and the loop stops 16 samples early so that i +
    // lag*2 stays inside b when b is as long as a.
    const int maxLag = 8;
    int smallest = std::numeric_limits<int>::max();
    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        int largest = 0;
        const int rampSamples = 512 * 2;
        for (int i = rampSamples; i + maxLag * 2 < static_cast<int>(a.size()); ++i)
            largest = std::max(largest, std::abs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i + lag * 2)]));
        smallest = std::min(smallest, largest);
    }
    return smallest;
}

std::vector<int16_t> PlayAndRender(AudioClip& clip, int frames)
{
    PlayingSource source;
    EXPECT_TRUE(source.Setup(&clip, false));
    // Makes the source relative, so it sits at the listener wherever the listener is.
    alSourcei(source.GetSource(), AL_SOURCE_RELATIVE, AL_TRUE);
    source.Play();
    std::vector<int16_t> rendered = RenderLoopback(frames);
    source.Stop();
    return rendered;
}

TEST_F(AudioClipTest, NativeAndByteSwappedDataSoundTheSame)
{
    const int frames = 2000;
    for (int format = 1; format <= 4; ++format)
    {
        SCOPED_TRACE(format);
        const std::vector<uint8_t> samples = RampSamples(format, frames);
        ObjectPtr<AudioClip> native = MakeObject<AudioClip>();
        native->SetData(format, kLoopbackFrequency, static_cast<int>(samples.size()), 1.0f, samples.data());
        std::vector<uint8_t> stream;
        WriteObjectToVector(*native, stream);
        // A 28-byte header, then the samples padded to a multiple of 4: 2000 mono 8-bit frames
        // give 2028 bytes.
        ASSERT_EQ(stream.size(), 28 + (samples.size() + 3) / 4 * 4);

        std::vector<uint8_t> swappedStream = OtherByteOrder(stream, format);
        ObjectPtr<AudioClip> swapped = MakeObject<AudioClip>();
        ReadSwapped(*swapped, swappedStream);
        ASSERT_EQ(swapped->GetFormat(), format);
        ASSERT_EQ(swapped->GetSize(), static_cast<int>(samples.size()));
        // 8-bit samples are read as stored, 16-bit ones turned back.
        EXPECT_EQ(std::memcmp(swapped->GetData(), samples.data(), samples.size()), 0);

        const std::vector<int16_t> fromNative = PlayAndRender(*native, frames);
        const std::vector<int16_t> fromSwapped = PlayAndRender(*swapped, frames);
        // After the best lag, the two renders may differ by at most one step per sample.
        EXPECT_LE(SmallestDifference(fromNative, fromSwapped), 1);
        // Requires real signal, so the match above cannot come from two silent renders.
        EXPECT_GT(ChannelRms(fromNative, 0), 1000.0);
    }
}

TEST_F(AudioClipTest, FormatsWithoutOpenALDataGetNoBuffer)
{
    ObjectPtr<AudioClip> none = MakeObject<AudioClip>();
    const uint8_t bytes[8] = {};
    // Format 0 with 8 bytes of data gets no OpenAL buffer, and a source cannot be set up on it.
    none->SetData(0, 44100, sizeof bytes, 0.0f, bytes);
    EXPECT_EQ(none->GetBufferID(), 0u);
    PlayingSource source;
    EXPECT_FALSE(source.Setup(none.get(), false));

    ObjectPtr<AudioClip> unknown = MakeObject<AudioClip>();
    unknown->SetData(9, 44100, sizeof bytes, 0.0f, bytes);
    EXPECT_EQ(unknown->GetBufferID(), 0u);
    // The unknown format 9 gets no buffer and is reset to 0 by the consistency check.
    unknown->CheckConsistency();
    EXPECT_EQ(unknown->GetFormat(), 0);
}

TEST_F(AudioClipTest, OggClipsStreamUnlessDecodedOnLoad)
{
    const std::vector<uint8_t> ogg = EncodeOggTone(440.0, 0.5, 1, 44100);
    ObjectPtr<AudioClip> streamed = MakeObject<AudioClip>();
    ASSERT_TRUE(streamed->SetOggVorbis(ogg.data(), static_cast<int>(ogg.size())));
    // The format table holds 0 for Vorbis, so such a clip gets no plain buffer.
    EXPECT_EQ(kFormat[kAudioClipVorbis], 0);
    EXPECT_EQ(streamed->GetFormat(), kAudioClipVorbis);
    EXPECT_EQ(streamed->GetFrequency(), 44100);
    EXPECT_NEAR(streamed->GetLength(), 0.5f, 0.001f);
    EXPECT_EQ(streamed->GetStreamType(), kStreamTypeVorbis);

    // Loaded from a file, with and without decoding on load.
    for (const bool decompress : {false, true})
    {
        std::vector<uint8_t> stream;
        streamed->SetDecompressOnLoad(decompress);
        WriteObjectToVector(*streamed, stream);
        ObjectPtr<AudioClip> loaded = MakeObject<AudioClip>();
        ReadObjectFromVector(*loaded, stream);
        loaded->AwakeFromLoad(kDidLoadFromDisk);
        if (decompress)
        {
            EXPECT_EQ(loaded->GetStreamType(), kStreamTypeBuffer);
            const ALuint buffer = loaded->GetBufferID();
            ASSERT_NE(buffer, 0u);
            ALint size = 0;
            alGetBufferi(buffer, AL_SIZE, &size);
            // Decoded on load, 0.5 s of mono at 44100 Hz is 22050 frames of 2 bytes each.
            EXPECT_EQ(size, 22050 * 2);
        }
        else
        {
            EXPECT_EQ(loaded->GetStreamType(), kStreamTypeVorbis);
        }
    }
}

TEST_F(AudioClipTest, BytesThatAreNoOggStreamAreRefused)
{
    ObjectPtr<AudioClip> clip = MakeObject<AudioClip>();
    const char text[] = "<html>not a sound</html>";
    // sizeof includes the terminating null; neither the format nor the size may change after the
    // refusal.
    EXPECT_FALSE(clip->SetOggVorbis(text, sizeof text));
    EXPECT_EQ(clip->GetFormat(), 0);
    EXPECT_EQ(clip->GetSize(), 0);

    std::vector<uint8_t> truncated = EncodeOggTone(440.0, 0.5, 2, 22050);
    // Only the first 60 bytes of a valid stream remain, too few to decode.
    truncated.resize(60);
    EXPECT_FALSE(clip->SetOggVorbis(truncated.data(), static_cast<int>(truncated.size())));
}

class DownloadDouble final : public WWW
{
public:
    int references = 0;
    void Retain() override { ++references; }
    void Release() override { --references; }
    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() const override { return nullptr; }
    int GetSize() override { return 0; }
    int GetPartialSize() const override { return 0; }
    double GetETA() const override { return 0.0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }
    float GetUploadProgress() const override { return 1.0f; }
    const char* GetError() override { return nullptr; }
    const char* GetUrl() const override { return "http://127.0.0.1/sound.ogg"; }
    void BlockUntilDone() override {}
};

TEST_F(AudioClipTest, ADownloadClipStreamsFromTheDownloadAndIsNeverReady)
{
    DownloadDouble download;
    {
        // Building the clip on the download retains it once; the ObjectPtr owns the clip and
        // destroys it at the end of the block.
        AudioClip* clip = new AudioClip(kCreateObjectDefault, &download);
        ObjectPtr<AudioClip> owned(clip);
        EXPECT_EQ(download.references, 1);
        EXPECT_EQ(clip->GetStreamType(), kStreamTypeDownload);
        EXPECT_FALSE(clip->ReadyToPlay());
        clip->AwakeFromLoad(kDidLoadFromDisk);
        // The data comes from the download, so loading creates no buffer.
        EXPECT_EQ(clip->GetBufferID(), 0u);

        PlayingSource source;
        ASSERT_TRUE(source.Setup(clip, false));
        EXPECT_TRUE(source.IsStream());
        EXPECT_EQ(source.StreamTimeTell(), 0.0f);
        source.Stop();
    }
    // Destroying the clip released its one reference.
    EXPECT_EQ(download.references, 0);
    ObjectPtr<AudioClip> plain = MakeObject<AudioClip>();
    // A clip without a download is ready at once.
    EXPECT_TRUE(plain->ReadyToPlay());
}

TEST_F(AudioClipTest, ABlockThatDisagreesWithTheSizeIsKeptAndReported)
{
    // Each value disagrees with the real 40 bytes of 20 mono 16-bit frames; -5 and the largest
    // int32 test signs and overflow.
    for (const int32_t storedSize : {100, -5, std::numeric_limits<int32_t>::max()})
    {
        SCOPED_TRACE(storedSize);
        const std::vector<uint8_t> samples = RampSamples(2, 20);
        ObjectPtr<AudioClip> source = MakeObject<AudioClip>();
        source->SetData(2, 44100, static_cast<int>(samples.size()), 0.1f, samples.data());
        std::vector<uint8_t> stream;
        WriteObjectToVector(*source, stream);
        // Byte 16 holds the stored size, after the name length, format, length and frequency.
        std::memcpy(stream.data() + 16, &storedSize, 4);
        ObjectPtr<AudioClip> loaded = MakeObject<AudioClip>();
        const std::string output = CaptureStdout([&] { ReadObjectFromVector(*loaded, stream); });
        EXPECT_NE(output.find("stores a size of"), std::string::npos) << output;
        // The block is kept as read, at its real size.
        EXPECT_EQ(loaded->GetSize(), static_cast<int>(samples.size()));
        EXPECT_EQ(std::memcmp(loaded->GetData(), samples.data(), samples.size()), 0);
    }
}

TEST_F(AudioClipTest, OlderDataNamesTheFrequencyMFreq)
{
    const std::vector<uint8_t> samples = RampSamples(1, 10);
    ObjectPtr<AudioClip> source = MakeObject<AudioClip>();
    source->SetData(1, 22050, static_cast<int>(samples.size()), 0.5f, samples.data());
    TypeTree stored;
    // Builds the tree of the current layout, then marks it as version 1 and renames the frequency
    // field as older data did.
    GenerateTypeTree(*source, stored, 0);
    stored.m_Version = 1;
    bool renamed = false;
    for (TypeTree& child : stored.m_Children)
        if (child.m_Name == "m_Frequency")
        {
            child.m_Name = "m_Freq";
            renamed = true;
        }
    ASSERT_TRUE(renamed);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*source, bytes);

    ObjectPtr<AudioClip> loaded = MakeObject<AudioClip>();
    MemoryCacherRead cache(bytes.data(), static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    // The tolerant reader follows the edited tree, so the clip must take the frequency from the
    // field named m_Freq.
    reader.Init(&stored, 0, static_cast<int>(bytes.size()), nullptr, 0);
    reader.InitRead(cache, 0, static_cast<int>(bytes.size()));
    loaded->VirtualRedirectTransfer(reader);
    reader.End();
    EXPECT_EQ(loaded->GetFrequency(), 22050);
    EXPECT_EQ(loaded->GetSize(), static_cast<int>(samples.size()));
    EXPECT_EQ(std::memcmp(loaded->GetData(), samples.data(), samples.size()), 0);
}
} // namespace
