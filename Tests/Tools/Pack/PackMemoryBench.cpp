// Memory of builds that pack large data, each in a fresh process: a 10-minute stereo 16-bit WAV file (about
// 106 MB), a 2048 x 2048 RGBA picture written inline in the description as a JSON array of bytes (about 60 MB
// of text) and the same array in a JSON file of its own, a 3840 x 2160 PNG picture, an array of 3 million
// mixed items (material references, nulls and built-in names) and 2 million vertices written inline. Each
// prints its peak memory above that of the same bundle with a tiny one, over the size of what it packs, and
// fails above its bound.
//
//   bench_tools_pack --benchmark_filter='Pack(LongSound|InlineByteArray|ByteArrayInAJsonFile|LargePicture|MixedArray|InlineVertices)'

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Tests/Support/BenchFailure.h"
#include "Tests/Support/ChildRun.h"
#include "Tools/ToneBuild/WavWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr double kLongSeconds = 600;
constexpr int kArraySide = 2048;
constexpr int kPictureWidth = 3840;
constexpr int kPictureHeight = 2160;
constexpr size_t kMixedItems = 3000000;
constexpr size_t kVertexCount = 2000000;

// The peak above a tiny bundle's, over what is packed: the sound file, the text of the inline bytes or of
// their JSON file, the picture's pixels (its file is far smaller; the tool holds it decoded), the text of the
// mixed items and of the vertices. The bounds leave room for the stored bytes held by the object and by the
// file being written, and for the source of each; a value built for each item would take 20 to 40 times its text.
constexpr double kSoundBound = 2.5;
constexpr double kInlineBound = 2.0;
constexpr double kPictureBound = 2.5;
constexpr double kMixedBound = 2.5;
constexpr double kVerticesBound = 2.5;

// A description of the default managers and the objects, written as name.json; the text is let go.
void WriteDescription(const fs::path& folder, const std::string& name, std::string& objects)
{
    std::ofstream(folder / (name + ".json")) << R"({"defaultManagers": true, "files": [{"name": "mainData", "objects": [)"
                                             << objects << "]}]}";
    std::string().swap(objects);
}

// The bundle of the description name.json.
ChildRun PackDescription(const fs::path& folder, const std::string& name)
{
    return RunChildForItsOwnPeak({std::string(TAVIK_BINARY_DIR) + "/Tools/Pack/tavik_pack", "build",
                                  (folder / (name + ".json")).string(), "-o", (folder / (name + "-bundle") / "Data").string()});
}

std::string SoundClip(const std::string& file)
{
    return R"({"class": "AudioClip", "fields": {"m_Name": "Sound", "audio data": {"audioFile": ")" + file + "\"}}}";
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Any byte pattern that neither repeats quickly nor compresses to nothing.
uint8_t PatternByte(size_t index)
{
    return static_cast<uint8_t>((index * 2654435761u) >> 13);
}

// The bytes of an RGBA32 picture of side x side pixels as a JSON array.
std::string PixelArray(int side)
{
    const size_t bytes = static_cast<size_t>(side) * side * 4;
    std::string text = "[";
    for (size_t index = 0; index < bytes; ++index)
    {
        text += std::to_string(PatternByte(index));
        text += index + 1 < bytes ? (index % 64 == 63 ? ",\n" : ",") : "";
    }
    return text + "]";
}

// An RGBA32 texture of side x side pixels whose bytes are the value imageData.
std::string Texture(int side, const std::string& imageData)
{
    const size_t bytes = static_cast<size_t>(side) * side * 4;
    const std::string sides = R"("m_Width": )" + std::to_string(side) + R"(, "m_Height": )" + std::to_string(side);
    return R"({"class": "Texture2D", "fields": {"m_Name": "Inline", )" + sides +
           R"(, "m_TextureFormat": 4, "m_CompleteImageSize": )" + std::to_string(bytes) +
           R"(, "m_ImageCount": 1, "m_TextureDimension": 2, "image data": )" + imageData + "}}";
}

// A renderer (with its game object and a material) whose material list runs through count references,
// nulls and built-in names in turn; listBytes is the text of the list.
std::string MixedMaterials(size_t count, size_t* listBytes)
{
    const char* const kItems[] = {R"("@material")", "null", R"({"builtin": "Default-Diffuse.mat"})"};
    std::string list = "[";
    for (size_t index = 0; index < count; ++index)
        list.append(kItems[index % 3]).append(index + 1 < count ? (index % 8 == 7 ? ",\n" : ", ") : "]");
    *listBytes = list.size();
    return R"({"id": "shape", "class": "GameObject", "fields": {"m_Component": [{"first": "MeshRenderer", "second": "@renderer"}]}},
        {"id": "renderer", "class": "MeshRenderer", "fields": {"m_GameObject": "@shape", "m_Materials": )" +
           list + R"(}}, {"id": "material", "class": "Material"})";
}

// A mesh of count vertices written inline, one a line; vertexBytes is the text of the vertices.
std::string InlineVertices(size_t count, size_t* vertexBytes)
{
    std::string vertices = "[";
    for (size_t index = 0; index < count; ++index)
    {
        char vertex[96];
        const int length = std::snprintf(vertex, sizeof(vertex), R"({"x": %.4f, "y": %.4f, "z": %.4f}%s)",
                                         static_cast<double>(index) * 0.001, static_cast<double>(index % 977) * 0.01,
                                         -static_cast<double>(index % 131) * 0.1, index + 1 < count ? ",\n" : "]");
        vertices.append(vertex, static_cast<size_t>(length));
    }
    *vertexBytes = vertices.size();
    return R"({"class": "Mesh", "fields": {"m_Name": "Vertices", "m_Vertices": )" + vertices + "}}";
}

std::string PictureTexture(const std::string& file)
{
    return R"({"class": "Texture2D", "fields": {"m_Name": "Picture", "image data": {"imageFile": ")" + file + "\"}}}";
}

void WritePicture(const fs::path& path, int width, int height)
{
    Image image(width, height, kTexFormatRGBA32);
    uint8_t* pixels = image.GetImageData();
    for (size_t index = 0; index < static_cast<size_t>(width) * height * 4; ++index)
        pixels[index] = static_cast<uint8_t>((index / 4 % width) ^ (index / 4 / width) ^ (PatternByte(index) & 7));
    std::vector<uint8_t> png;
    ConvertImageToPNGBuffer(image, png);
    WriteBytes(path, png);
}

struct PackCase
{
    const char* what;
    double bound;
    // Writes the large and the tiny form into the folder; gives the objects that pack them and the bytes
    // the peak is measured against.
    std::function<double(const fs::path& folder, std::string* large, std::string* tiny)> prepare;
};

void RunPackCase(benchmark::State& state, const PackCase& packed)
{
    const fs::path folder = fs::path(TAVIK_BINARY_DIR) / "Tests/Tools/Pack/PackMemoryBench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string large, tiny;
    const double measureMegabytes = packed.prepare(folder, &large, &tiny) / (1024.0 * 1024.0);
    WriteDescription(folder, "large", large);
    WriteDescription(folder, "tiny", tiny);
    const ChildRun base = PackDescription(folder, "tiny");
    ChildRun run;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        run = PackDescription(folder, "large");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    fs::remove_all(folder);
    if (run.status != 0 || base.status != 0)
    {
        FailBenchmark(state, std::string("tavik_pack build failed on ") + packed.what);
        return;
    }
    const double peak = static_cast<double>(run.peakKilobytes) / 1024.0;
    const double basePeak = static_cast<double>(base.peakKilobytes) / 1024.0;
    const double ratio = (peak - basePeak) / measureMegabytes;
    state.counters["measured_MB"] = measureMegabytes;
    state.counters["peak_MB"] = peak;
    state.counters["above_tiny_per_measured"] = ratio;
    std::printf("\nPacking %s (%.1f MB): peak %.1f MB, %.1f MB above a tiny one's, %.2f times (bound %.1f)\n",
                packed.what, measureMegabytes, peak, peak - basePeak, ratio, packed.bound);
    if (ratio > packed.bound)
        FailBenchmark(state, std::string(packed.what) + ": the build's memory is " + std::to_string(ratio) +
                                 " times what it packs, above the bound " + std::to_string(packed.bound));
}

void PackLongSound(benchmark::State& state)
{
    RunPackCase(state, {"a 10-minute stereo WAV file", kSoundBound,
                        [](const fs::path& folder, std::string* large, std::string* tiny) {
                            WriteBytes(folder / "short.wav", ToneWav(440, 0.1, 2, 16, 44100));
                            WriteBytes(folder / "long.wav", ToneWav(440, kLongSeconds, 2, 16, 44100));
                            *large = SoundClip("long.wav");
                            *tiny = SoundClip("short.wav");
                            return static_cast<double>(fs::file_size(folder / "long.wav"));
                        }});
}

void PackInlineByteArray(benchmark::State& state)
{
    RunPackCase(state, {"a 2048 x 2048 RGBA texture as an inline JSON array (its text)", kInlineBound,
                        [](const fs::path&, std::string* large, std::string* tiny) {
                            *large = Texture(kArraySide, PixelArray(kArraySide));
                            *tiny = Texture(4, PixelArray(4));
                            return static_cast<double>(large->size());
                        }});
}

void PackByteArrayInAJsonFile(benchmark::State& state)
{
    RunPackCase(state, {"a 2048 x 2048 RGBA texture's bytes as a JSON file (its text)", kInlineBound,
                        [](const fs::path& folder, std::string* large, std::string* tiny) {
                            std::ofstream(folder / "large-bytes.json") << PixelArray(kArraySide);
                            std::ofstream(folder / "tiny-bytes.json") << PixelArray(4);
                            *large = Texture(kArraySide, R"({"jsonFile": "large-bytes.json"})");
                            *tiny = Texture(4, R"({"jsonFile": "tiny-bytes.json"})");
                            return static_cast<double>(fs::file_size(folder / "large-bytes.json"));
                        }});
}

void PackMixedArray(benchmark::State& state)
{
    RunPackCase(state, {"3 million references, nulls and built-in names in a list (its text)", kMixedBound,
                        [](const fs::path&, std::string* large, std::string* tiny) {
                            size_t listBytes = 0;
                            size_t tinyBytes = 0;
                            *large = MixedMaterials(kMixedItems, &listBytes);
                            *tiny = MixedMaterials(3, &tinyBytes);
                            return static_cast<double>(listBytes);
                        }});
}

void PackInlineVertices(benchmark::State& state)
{
    RunPackCase(state, {"2 million vertices written inline (their text)", kVerticesBound,
                        [](const fs::path&, std::string* large, std::string* tiny) {
                            size_t vertexBytes = 0;
                            size_t tinyBytes = 0;
                            *large = InlineVertices(kVertexCount, &vertexBytes);
                            *tiny = InlineVertices(3, &tinyBytes);
                            return static_cast<double>(vertexBytes);
                        }});
}

void PackLargePicture(benchmark::State& state)
{
    RunPackCase(state, {"a 3840 x 2160 PNG picture (its pixels)", kPictureBound,
                        [](const fs::path& folder, std::string* large, std::string* tiny) {
                            WritePicture(folder / "large.png", kPictureWidth, kPictureHeight);
                            WritePicture(folder / "tiny.png", 4, 4);
                            *large = PictureTexture("large.png");
                            *tiny = PictureTexture("tiny.png");
                            return static_cast<double>(kPictureWidth) * kPictureHeight * 4;
                        }});
}

BENCHMARK(PackLongSound)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PackInlineByteArray)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PackLargePicture)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PackByteArrayInAJsonFile)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PackMixedArray)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PackInlineVertices)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
