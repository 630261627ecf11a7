/*
 * Checks the one-line message an AudioClip prints when it cannot play. StoredClips builds damaged
 * clips and clips that should play: bad formats, frequencies and sizes, plus Ogg streams that are
 * cut, given false header values or chained from encoded tones. The main test writes each clip to
 * bytes and reads it back into a fresh clip. It then loads the clip and plays it twice, streamed
 * and decoded on load, and counts the messages. A second test covers a clip filled at run time.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/PlayingSource.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tools/ToneBuild/OggVorbisEncoder.h"

#include <ogg/ogg.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Plays streams, which start the streaming thread for the rest of the process.
using UnplayableClipTest = AudioTest;

// A copy of an Ogg stream whose identification header claims other channels and rate, with the
// first page's checksum made right again so that only the header's values are wrong.
std::vector<uint8_t> WithHeaderValues(std::vector<uint8_t> ogg, uint8_t channels, uint32_t rate)
{
    // Byte 26 of an Ogg page header is the segment count, and the lacing values follow from byte
    // 27. Their sum is the body size, and the page header is 27 + segments bytes.
    const size_t segments = ogg[26];
    size_t bodySize = 0;
    for (size_t i = 0; i < segments; ++i)
        bodySize += ogg[27 + i];
    const size_t headerSize = 27 + segments;
    // Packet type, "vorbis", a 32-bit version, then the channel count and the rate.
    ogg[headerSize + 11] = channels;
    std::memcpy(&ogg[headerSize + 12], &rate, 4);
    ogg_page page{ogg.data(), static_cast<long>(headerSize), ogg.data() + headerSize, static_cast<long>(bodySize)};
    // Recomputes the page CRC over header and body, so the page passes its checksum check and only
    // the changed values can make decoding fail.
    ogg_page_checksum_set(&page);
    return ogg;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> Garbage(size_t size)
{
    // The bytes follow i * 131 + 7 cut to 8 bits, so every run gets the same pattern.
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 131 + 7);
    return bytes;
}

struct StoredClip
{
    const char* name;
    int format;
    int frequency;
    // Passed to SetData as they stand, together with the format and frequency.
    std::vector<uint8_t> data;
    // What the one line says after the clip's name; empty for a clip that plays.
    const char* reason;
};

// Two Ogg Vorbis streams one after the other.
std::vector<uint8_t> Chained(std::vector<uint8_t> first, const std::vector<uint8_t>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<StoredClip> StoredClips()
{
    // A 0.2 s stereo tone at 22050 Hz, the base for the cut, altered, chained and playable Ogg
    // entries.
    const std::vector<uint8_t> tone = EncodeOggTone(440.0, 0.2, 2, 22050);

    return {
        {"Cut Ogg", 5, 22050, Cut(tone, 60), "its 60 bytes are no readable Ogg Vorbis stream"},
        {"Ogg cut in its headers", 5, 22050, Cut(tone, tone.size() / 3),
         "are no readable Ogg Vorbis stream"},
        {"Garbage Ogg", 5, 22050, Garbage(4000), "its 4000 bytes are no readable Ogg Vorbis stream"},
        {"Text for Ogg", 5, 22050, std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>'},
         "its 6 bytes are no readable Ogg Vorbis stream"},
        {"Empty Ogg", 5, 22050, {}, "it has no Ogg Vorbis data"},
        {"Ogg of 0 channels", 5, 22050, WithHeaderValues(tone, 0, 22050), "no readable Ogg Vorbis stream"},
        {"Ogg of 3 channels", 5, 22050, EncodeOggTone(440.0, 0.1, 3, 22050),
         "its Ogg Vorbis stream has 3 channels; 1 or 2 can play"},
        {"Ogg of 8 channels", 5, 22050, EncodeOggTone(440.0, 0.1, 8, 22050),
         "its Ogg Vorbis stream has 8 channels; 1 or 2 can play"},
        {"Ogg of 255 channels", 5, 22050, WithHeaderValues(tone, 255, 22050), "Ogg Vorbis stream"},
        {"Ogg at rate 0", 5, 22050, WithHeaderValues(tone, 2, 0), "no readable Ogg Vorbis stream"},
        {"Ogg at rate 2^32-1", 5, 22050, WithHeaderValues(tone, 2, UINT32_MAX),
         "its Ogg Vorbis stream has a sample rate of 4294967295"},
        {"Format 6", 6, 22050, Garbage(8), "its format 6 is unknown"},
        {"Format 9", 9, 22050, Garbage(8), "its format 9 is unknown"},
        {"Format -1", -1, 22050, Garbage(8), "its format -1 is unknown"},
        {"Format 255", 255, 22050, Garbage(8), "its format 255 is unknown"},
        {"No format", 0, 22050, Garbage(8), "it has no sample format"},
        {"Frequency 0", 2, 0, Garbage(8), "its frequency is 0"},
        {"Frequency -1", 4, -1, Garbage(8), "its frequency is -1"},
        {"Frequency INT_MIN", 1, INT_MIN, Garbage(8), "its frequency is -2147483648"},
        {"Frequency INT_MAX", 4, INT_MAX, Garbage(8), "its frequency is 2147483647; 1000 to 384000 Hz can play"},
        {"Frequency 999", 2, 999, Garbage(8), "its frequency is 999; 1000 to 384000 Hz can play"},
        {"Ogg at rate 2^31-1", 5, 22050, WithHeaderValues(tone, 2, INT32_MAX),
         "its Ogg Vorbis stream has a sample rate of 2147483647; 1000 to 384000 Hz can play"},
        {"No samples", 2, 22050, {}, "it has no sample data"},
        {"Odd mono 16", 2, 22050, Garbage(3), "its 3 bytes are not a whole number of 2-byte samples"},
        {"Odd stereo 8", 3, 22050, Garbage(5), "its 5 bytes are not a whole number of 2-byte samples"},
        {"Odd stereo 16", 4, 22050, Garbage(6), "its 6 bytes are not a whole number of 4-byte samples"},
        {"Short stereo 16", 4, 22050, Garbage(2), "its 2 bytes are not a whole number of 4-byte samples"},
        {"Mono 8", 1, 22050, Garbage(5), ""},
        {"Stereo 16", 4, 44100, Garbage(8), ""},
        {"Mono 8 at the lowest rate", 1, 1000, Garbage(5), ""},
        {"Stereo 16 at the highest rate", 4, 384000, Garbage(8), ""},
        {"Ogg mono", 5, 44100, EncodeOggTone(440.0, 0.1, 1, 44100), ""},
        {"Ogg stereo", 5, 22050, tone, ""},
        {"Chained Ogg of two rates", 5, 22050, Chained(tone, EncodeOggTone(440.0, 0.2, 2, 44100, 2)),
         "its chained Ogg Vorbis stream has a link of another rate or channel count than its first"},
        {"Chained Ogg of two channel counts", 5, 22050, Chained(tone, EncodeOggTone(440.0, 0.2, 1, 22050, 2)),
         "its chained Ogg Vorbis stream has a link of another rate or channel count than its first"},
        {"Chained Ogg of one rate and channel count", 5, 22050, Chained(tone, EncodeOggTone(660.0, 0.2, 2, 22050, 2)),
         ""},
    };
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search resumes one character after each hit, so overlapping matches count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every damaged clip says once, naming itself and the reason, when it is loaded and played twice,
// streamed or decoded on load; clips that play say nothing.
TEST_F(UnplayableClipTest, AClipThatCannotPlaySaysWhyOnce)
{
    for (const StoredClip& stored : StoredClips())
    {
        for (const bool decompress : {false, true})
        {
            SCOPED_TRACE(std::string(stored.name) + (decompress ? ", decoded on load" : ", streamed"));
            std::vector<uint8_t> bytes;
            // This capture only hides whatever building and writing the clip prints; the checked
            // output comes from loading and playing.
            CaptureStdout([&] {
                ObjectPtr<AudioClip> source = MakeObject<AudioClip>();
                source->SetName(stored.name);
                source->SetDecompressOnLoad(decompress);
                source->SetData(stored.format, stored.frequency, static_cast<int>(stored.data.size()), 0.1f,
                                stored.data.data());
                // Serialized and read back below, so each clip reaches the checks the way a stored
                // clip is loaded.
                WriteObjectToVector(*source, bytes);
            });

            ObjectPtr<AudioClip> clip = MakeObject<AudioClip>();
            const std::string output = CaptureStdout([&] {
                ReadObjectFromVector(*clip, bytes);
                clip->CheckConsistency();
                clip->AwakeFromLoad(kDidLoadFromDisk);
                for (int play = 0; play < 2; ++play)
                {
                    PlayingSource playing;
                    // Setup may refuse a damaged clip; Stop is called either way, as it would be
                    // on any play.
                    if (playing.Setup(clip.get(), false))
                        playing.Play();
                    playing.Stop();
                }
            });
            const std::string line = "Audio clip '" + std::string(stored.name) + "' cannot play: ";
            // An empty reason marks a clip that must play with no message at all.
            if (*stored.reason == '\0')
            {
                EXPECT_EQ(Count(output, "cannot play"), 0u) << output;
                continue;
            }
            // Exactly one message across loading and both plays, so repeats are errors too.
            EXPECT_EQ(Count(output, "cannot play"), 1u) << output;
            const size_t at = output.find(line);
            ASSERT_NE(at, std::string::npos) << output;
            // The reason must come after the prefix that names the clip.
            EXPECT_NE(output.find(stored.reason, at + line.size()), std::string::npos) << output;
        }
    }
}

// A clip made at run time says so on its first play, and only then.
TEST_F(UnplayableClipTest, AClipMadeAtRunTimeSaysSoAtItsFirstPlay)
{
    ObjectPtr<AudioClip> clip = MakeObject<AudioClip>();
    clip->SetName("Made");
    const std::vector<uint8_t> garbage = Garbage(100);
    std::string output = CaptureStdout(
        [&] { clip->SetData(5, 22050, static_cast<int>(garbage.size()), 0.1f, garbage.data()); });
    // Setting bad data at run time prints nothing; the message waits for the first Setup.
    EXPECT_EQ(output, "");
    for (int play = 0; play < 3; ++play)
    {
        output = CaptureStdout([&] {
            PlayingSource playing;
            EXPECT_FALSE(playing.Setup(clip.get(), false));
        });
        // 100 garbage bytes as format 5 give the Ogg reason on play 0 only; plays 1 and 2 stay
        // silent.
        EXPECT_EQ(Count(output, "Audio clip 'Made' cannot play: its 100 bytes are no readable Ogg Vorbis stream"),
                  play == 0 ? 1u : 0u)
            << output;
    }
}
} // namespace
