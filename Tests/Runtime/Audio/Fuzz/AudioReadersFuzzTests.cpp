/*
 * Feeds damaged serialized audio data and damaged Ogg Vorbis bodies to the readers and checks that
 * they stay within their input and leave objects in a valid state. Read picks one of three
 * transfer readers and runs the object's transfer over a copy of the bytes. The first test writes
 * a clip and a manager once, damages copies of those bytes and loads each copy into a fresh
 * object. The second test encodes one Ogg tone and passes damaged copies to whole decoding, length
 * measurement and block streaming. Fixed seeds make every run damage the bytes the same way.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/VorbisStream.h"
#include "Runtime/Serialize/MemoryCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"
#include "Tools/ToneBuild/OggVorbisEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Each round picks its reader by round % 3, so the order of these values matters.
enum class Reader
{
    kPlain,
    kSwapping,
    kTolerant,
};

// Reads the object from an exact-size copy of the bytes, so that a read past the end is caught.
void Read(Reader reader, const TypeTree& stored, const std::vector<uint8_t>& bytes, Object& object)
{
    const std::vector<uint8_t> exact(bytes);
    const int size = static_cast<int>(exact.size());
    MemoryCacherRead source(exact.data(), size);
    if (reader == Reader::kTolerant)
    {
        // Only the tolerant reader is given the type tree generated from the undamaged object.
        SafeBinaryRead read;
        read.Init(&stored, 0, size, nullptr, 0, nullptr);
        read.InitRead(source, 0, size);
        object.VirtualRedirectTransfer(read);
        read.End();
    }
    else if (reader == Reader::kSwapping)
    {
        // StreamedBinaryRead<true> serves kSwapping, and StreamedBinaryRead<false> serves kPlain
        // below.
        StreamedBinaryRead<true> read;
        read.InitRead(source, 0, size);
        object.VirtualRedirectTransfer(read);
        read.End();
    }
    else
    {
        StreamedBinaryRead<false> read;
        read.InitRead(source, 0, size);
        object.VirtualRedirectTransfer(read);
        read.End();
    }
}

// Returns a raw object that the caller must pass to DestroyObject, as the test does for every
// target.
template <class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kCreateObjectDefault));
}

// Damaged streams of both audio readers: bytes changed, cut short, sizes made negative or too large.
TEST(AudioReadersFuzz, DamagedStreamsAreReadWithinTheirBytes)
{
    EnsureClassesRegistered();
    AudioClip* clip = Make<AudioClip>();
    std::vector<uint8_t> samples(300);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(i * 7);
    clip->SetData(4, 22050, static_cast<int>(samples.size()), 0.5f, samples.data());
    AudioManager* manager = Make<AudioManager>();

    std::mt19937 random(78);
    for (Object* object : {static_cast<Object*>(clip), static_cast<Object*>(manager)})
    {
        TypeTree stored;
        GenerateTypeTree(*object, stored, 0);
        std::vector<uint8_t> original;
        WriteObjectToVector(*object, original);
        for (int round = 0; round < 600; ++round)
        {
            std::vector<uint8_t> bytes = original;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            // Truncation happens only when round % 3 is 0, which are also the rounds read by the
            // plain reader; the new length is below the old one and may be zero.
            if (round % 3 == 0)
                bytes.resize(random() % bytes.size());
            // At least 28 bytes are needed because the write at offset 24 covers bytes 24 to 27.
            // The values include negatives, the largest int32, and 299 and 301, which sit next to
            // the 300-byte sample buffer.
            if (round % 5 == 0 && bytes.size() >= 28)
            {
                const int32_t sizes[] = {-1, -100000, 0x7FFFFFFF, 299, 301};
                std::memcpy(bytes.data() + (round % 2 == 0 ? 16 : 24), &sizes[random() % 5], 4);
            }
            Object* target = object == clip ? static_cast<Object*>(Make<AudioClip>()) : Make<AudioManager>();
            CaptureStdout([&] { Read(static_cast<Reader>(round % 3), stored, bytes, *target); });
            if (AudioClip* loaded = dynamic_cast<AudioClip*>(target))
            {
                // A loaded clip must hold no more bytes than the stream had, must have a data
                // pointer exactly when its size is nonzero, and must have a format inside the
                // enum's range. Manager targets only have to load and be destroyed.
                ASSERT_GE(loaded->GetSize(), 0);
                ASSERT_LE(loaded->GetSize(), static_cast<int>(bytes.size()));
                ASSERT_EQ(loaded->GetData() == nullptr, loaded->GetSize() == 0);
                loaded->CheckConsistency();
                ASSERT_GE(loaded->GetFormat(), 0);
                ASSERT_LT(loaded->GetFormat(), kAudioClipFormatCount);
            }
            DestroyObject(target);
        }
    }
    DestroyObject(clip);
    DestroyObject(manager);
}

// Truncated and randomised Ogg bodies: decoded whole, measured and streamed without a crash.
TEST(AudioReadersFuzz, DamagedOggBodiesDecodeOrFail)
{
    // The tone is encoded once, and each round damages its own copy.
    const std::vector<uint8_t> ogg = EncodeOggTone(440.0, 0.2, 2, 22050);
    std::mt19937 random(79);
    for (int round = 0; round < 300; ++round)
    {
        std::vector<uint8_t> body = ogg;
        // Even rounds cut the body short. Then 0 to 7 bytes are overwritten, with a guard against
        // an emptied body, and every seventh round replaces all the bytes.
        if (round % 2 == 0)
            body.resize(random() % body.size());
        const int changes = static_cast<int>(random() % 8);
        for (int i = 0; i < changes && !body.empty(); ++i)
            body[random() % body.size()] = static_cast<uint8_t>(random());
        if (round % 7 == 0)
            for (uint8_t& byte : body)
                byte = static_cast<uint8_t>(random());
        const std::vector<uint8_t> exact(body);
        std::vector<uint8_t> pcm;
        ALenum format = 0;
        int frequency = 0;
        // A failed decode is accepted, but a successful one must report a 16-bit format and a
        // positive rate.
        if (VorbisStream::Decompress(exact.data(), static_cast<int>(exact.size()), pcm, format, frequency))
        {
            EXPECT_TRUE(format == AL_FORMAT_STEREO16 || format == AL_FORMAT_MONO16);
            EXPECT_GT(frequency, 0);
        }
        float length = 0.0f;
        // Measuring runs whatever the decode returned; only that the call returns is tested.
        VorbisStream::CalculateLengthAndFrequency(exact.data(), static_cast<int>(exact.size()), length, frequency);
        VorbisStream stream;
        if (stream.Init(exact.data(), static_cast<int>(exact.size())))
        {
            char block[4096];
            int bitstream = 0;
            // At most 1000 blocks of 4096 bytes are read, so a stream that keeps returning data
            // cannot hold the test forever.
            for (int reads = 0; reads < 1000 && stream.Read(block, sizeof block, bitstream) > 0; ++reads)
            {
            }
            // Cleanup runs only after a successful Init.
            stream.Cleanup();
        }
    }
}
} // namespace
