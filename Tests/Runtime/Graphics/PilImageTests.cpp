/*
 * Cross-checks image loading against a second source of fixtures. A Python script using the
 * imaging library writes pictures, their expected RGBA bytes and a manifest into a per-process
 * folder. Each listed picture is then loaded through LoadMemoryBufferIntoTexture and compared
 * pixel by pixel within the manifest's tolerance. FindPythonWithPil chooses the interpreter, and
 * the test skips when none is found. TextureRGBA reads texture pixels back in RGBA order for
 * either texture format.
 */
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Graphics/TextureTestSupport.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/RunProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace
{
const std::string kScript = std::string(TAVIK_SOURCE_DIR) + "/Tests/Runtime/Graphics/make_pil_images.py";

// Reads a whole file as bytes; a file that cannot be opened yields an empty vector.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A Python that has the imaging library: the system's first (Debian's python3-pil installs there),
// then the first python3 on the PATH.
std::string FindPythonWithPil()
{
    // The system path comes first and may appear again from PATH. Each candidate must be
    // executable and able to import PIL.
    std::vector<std::string> candidates = {"/usr/bin/python3"};
    std::stringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(path, folder, ':');)
        if (!folder.empty())
            candidates.push_back(folder + "/python3");
    for (const std::string& candidate : candidates)
        if (access(candidate.c_str(), X_OK) == 0 && RunProcess(candidate, {"-c", "import PIL"}).exitStatus == 0)
            return candidate;
    // An empty result means no candidate qualified, which makes the test skip.
    return {};
}

struct PilPicture
{
    std::string name;
    std::string file;
    int width = 0;
    int height = 0;
    // This is the largest per-channel difference allowed from the expected RGBA bytes.
    int tolerance = 0;
    // "png" pictures must load as ARGB32, "fallback" ones get only fixed checks, and any other
    // kind must load as RGB24.
    std::string kind;
};

// The texture's pixel (rows bottom first) as RGBA.
std::vector<int> TextureRGBA(const Texture2D& texture, int x, int y)
{
    const uint8_t* data = texture.GetSourceRepresentation().data;
    if (texture.GetTextureFormat() == kTexFormatARGB32)
    {
        const uint8_t* p = data + (y * texture.GetDataWidth() + x) * 4;
        // ARGB32 stores alpha first, so this reorders the bytes to R, G, B, A.
        return {p[1], p[2], p[3], p[0]};
    }
    const uint8_t* p = data + (y * texture.GetDataWidth() + x) * 3;
    // Any other format is read as 3-byte RGB, with alpha reported as 255.
    return {p[0], p[1], p[2], 255};
}

TEST(PilImages, PicturesFromTheImagingLibraryDecodeAsItSays)
{
    const std::string python = FindPythonWithPil();
    if (python.empty())
        GTEST_SKIP() << "No python3 with the imaging library (Debian package python3-pil; tools/install-deps.sh "
                        "installs it): the second source of fixtures is not checked";

    const std::filesystem::path folder =
        std::filesystem::path(GetTestOutputFolder()) / ("pil_images_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const ProcessResult made = RunProcess(python, {kScript, folder.string()});
    ASSERT_EQ(made.exitStatus, 0) << made.errors;

    std::ifstream manifest(folder / "manifest.txt");
    std::vector<PilPicture> pictures;
    // Each picture has six whitespace-separated fields, and reading stops at the first record that
    // does not parse.
    for (PilPicture picture; manifest >> picture.name >> picture.file >> picture.width >> picture.height >>
                             picture.tolerance >> picture.kind;)
        pictures.push_back(picture);
    // This catches a script that exited successfully but listed few or no pictures.
    ASSERT_GE(pictures.size(), 10u);

    for (const PilPicture& picture : pictures)
    {
        SCOPED_TRACE(picture.name);
        const std::vector<uint8_t> bytes = ReadBytes(folder / picture.file);
        ScopedTexture<Texture2D> texture;
        ASSERT_TRUE(LoadMemoryBufferIntoTexture(*texture, bytes.data(), bytes.size()));
        if (picture.kind == "fallback")
        {
            EXPECT_EQ(texture->GetDataWidth(), 8);
            EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
            // Only the format, the width and two pixels are checked: red at (3, 0) and white at
            // (0, 0).
            EXPECT_EQ(TextureRGBA(*texture, 3, 0), (std::vector<int>{255, 0, 0, 255}));
            EXPECT_EQ(TextureRGBA(*texture, 0, 0), (std::vector<int>{255, 255, 255, 255}));
            continue;
        }
        ASSERT_EQ(texture->GetDataWidth(), picture.width);
        ASSERT_EQ(texture->GetDataHeight(), picture.height);
        EXPECT_EQ(texture->GetTextureFormat(), picture.kind == "png" ? kTexFormatARGB32 : kTexFormatRGB24);
        const std::vector<uint8_t> expected = ReadBytes(folder / (picture.name + ".rgba"));
        ASSERT_EQ(expected.size(), static_cast<size_t>(picture.width * picture.height * 4));
        for (int fileRow = 0; fileRow < picture.height; ++fileRow)
            for (int x = 0; x < picture.width; ++x)
            {
                // Expected bytes are stored top row first and texture rows bottom first, so file
                // row r is texture row height - 1 - r.
                const std::vector<int> actual = TextureRGBA(*texture, x, picture.height - 1 - fileRow);
                for (int c = 0; c < 4; ++c)
                    ASSERT_NEAR(actual[static_cast<size_t>(c)], expected[(fileRow * picture.width + x) * 4 + c],
                                picture.tolerance)
                        << "pixel " << x << "," << fileRow << " channel " << c;
            }
    }
    // This is reached only when no assertion above failed, so a failed run leaves its folder
    // behind.
    std::filesystem::remove_all(folder);
}
} // namespace
