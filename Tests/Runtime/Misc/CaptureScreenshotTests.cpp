/*
 * Tests screenshot capture. QueueScreenshot stores a target path, and UpdateCaptureScreenshot
 * reads the window back with glReadPixels and writes a PNG there. The fixture registers a render
 * manager with a 480 by 320 window and installs a device over a RecordingGL call recorder. It also
 * creates a per-process scratch folder and makes it the working directory, so tests can count
 * read-back calls and list exactly which files appeared. Failure cases capture stdout to check
 * that the message is printed once and that no file is left behind. The last test uses the real
 * GLES library on an offscreen surface and checks actual pixel colours.
 */
#include "Runtime/Misc/CaptureScreenshot.h"

#include "Classes/WindowSurface.h"
#include "PlatformDependent/Linux/EntryPoints.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/RecordingGL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The width, height and colour type of a PNG file's header; colour type 2 is RGB, 6 RGBA.
struct PngHeader
{
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = -1;
};

// Reads the whole file, then takes width and height as big-endian 32-bit words at offsets 16 and
// 20 and the colour type from byte 25, the IHDR layout that follows the 8-byte PNG signature. A
// missing file or one under 26 bytes returns the default header, so the test fails on the compared
// values instead of indexing out of range.
PngHeader ReadPngHeader(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngHeader header;
    if (bytes.size() < 26)
        return header;
    // Combines four bytes with the most significant first; for example, bytes 00 00 01 E0 give
    // 480.
    auto word = [&](size_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    header.width = word(16);
    header.height = word(20);
    header.colorType = bytes[25];
    return header;
}

// Returns bare file names so tests can compare against names like "second.png". Directory order is
// unspecified, so the equality checks below only compare lists of zero or one entry.
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename());
    return files;
}

// A render manager with a window rectangle, a device over the call recorder and a scratch folder
// that is also the working directory.
class CaptureScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        m_Manager = new RenderManager(kCreateObjectDefault);
        // The manager goes into the context slot so lookups of the render manager find it.
        // TearDown clears the slot before destroying the manager.
        GetManagerContext().m_Managers[ManagerContext::kRenderManager] = m_Manager;
        m_Manager->SetWindowRect(Rectf(0, 0, 480, 320), nullptr);
        gGraphicsCaps.InitGLES();
        m_GL = std::make_unique<RecordingGL>();
        m_Device = std::make_unique<GfxDevice>();
        SetGfxDevice(m_Device.get());
        // Drops calls recorded during setup, so each test sees only the calls made by capture.
        m_GL->Clear();
        // The process ID keeps concurrent test processes apart, and remove_all clears any
        // leftovers from an earlier run before the folder is recreated.
        m_Folder = fs::temp_directory_path() / ("tavik-screenshot-" + std::to_string(getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_PreviousDirectory = fs::current_path();
        // With the folder as the working directory, relative screenshot paths resolve inside it.
        fs::current_path(m_Folder);
    }
    void TearDown() override
    {
        // A later request replaces an earlier one, so queuing an empty path overwrites whatever a
        // test left pending before the folder it points into is removed.
        QueueScreenshot(std::string());
        // Restores the old working directory before deleting the folder, so the process is not
        // left inside a removed directory.
        fs::current_path(m_PreviousDirectory);
        fs::remove_all(m_Folder);
        SetGfxDevice(nullptr);
        m_Device.reset();
        m_GL.reset();
        GetManagerContext().m_Managers[ManagerContext::kRenderManager] = nullptr;
        DestroyObject(m_Manager);
    }

    RenderManager* m_Manager = nullptr;
    std::unique_ptr<RecordingGL> m_GL;
    std::unique_ptr<GfxDevice> m_Device;
    fs::path m_Folder;
    fs::path m_PreviousDirectory;
};

TEST_F(CaptureScreenshotTest, TheWindowIsReadBackAndWrittenAsAnRGBPngOfItsSize)
{
    QueueScreenshot((m_Folder / "shot.png").string());
    UpdateCaptureScreenshot();
    const std::vector<GLCall> reads = m_GL->CallsNamed("glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    // Expects one read of the whole window from origin 0,0 as RGBA bytes. The header check below
    // expects colour type 2, so the alpha channel read back is not written to the file.
    EXPECT_EQ(reads[0].args, (std::vector<double>{0, 0, 480, 320, GL_RGBA, GL_UNSIGNED_BYTE}));
    const PngHeader header = ReadPngHeader(m_Folder / "shot.png");
    EXPECT_EQ(header.width, 480u);
    EXPECT_EQ(header.height, 320u);
    EXPECT_EQ(header.colorType, 2);
}

TEST_F(CaptureScreenshotTest, TwoRequestsInOneFrameWriteOneFileAtTheSecondPath)
{
    QueueScreenshot((m_Folder / "first.png").string());
    QueueScreenshot((m_Folder / "second.png").string());
    UpdateCaptureScreenshot();
    // Only the second file exists, so the second request replaced the first rather than both being
    // written.
    EXPECT_EQ(FilesIn(m_Folder), (std::vector<fs::path>{"second.png"}));

    // The request is used up: the next frame reads nothing back.
    m_GL->Clear();
    UpdateCaptureScreenshot();
    // Clear empties the log first, so an empty result here means the second update issued no read
    // at all.
    EXPECT_TRUE(m_GL->CallsNamed("glReadPixels").empty());
}

TEST_F(CaptureScreenshotTest, ARelativePathIsWrittenUnderTheWorkingDirectory)
{
    fs::create_directories(m_Folder / "shots");
    QueueScreenshot("shots/relative.png");
    // The pending path is already absolute under the working directory at queue time, before any
    // capture runs.
    EXPECT_EQ(GetPendingScreenshotPath(), (m_Folder / "shots/relative.png").string());
    UpdateCaptureScreenshot();
    EXPECT_TRUE(fs::is_regular_file(m_Folder / "shots/relative.png"));
}

TEST_F(CaptureScreenshotTest, AFailedReadBackIsReportedOnceAndWritesNothing)
{
    struct Case
    {
        const char* what;
        Rectf window;
        bool withDevice;
    };
    // Two ways the read-back can fail: no device installed, or a zero-sized window. Each case
    // resets both settings, because the first case leaves the device unset.
    for (const Case c : {Case{"no device", Rectf(0, 0, 480, 320), false}, Case{"empty window", Rectf(0, 0, 0, 0), true}})
    {
        SetGfxDevice(c.withDevice ? m_Device.get() : nullptr);
        m_Manager->SetWindowRect(c.window, nullptr);
        QueueScreenshot((m_Folder / "never.png").string());
        const std::string output = CaptureStdout([] { UpdateCaptureScreenshot(); });
        EXPECT_NE(output.find("Failed to capture screen shot"), std::string::npos) << c.what << ": " << output;
        EXPECT_TRUE(FilesIn(m_Folder).empty()) << c.what;
        // A second update prints nothing, so the failed request was dropped instead of being
        // retried every frame.
        EXPECT_TRUE(CaptureStdout([] { UpdateCaptureScreenshot(); }).empty()) << c.what << ": reported again";
    }
}

TEST_F(CaptureScreenshotTest, AFailedWriteIsReportedAndLeavesNoFile)
{
    struct Case
    {
        const char* what;
        fs::path path;
    };
    // A directory named occupied.png puts a folder where the file should go, so writing to that
    // path fails.
    fs::create_directories(m_Folder / "occupied.png");
    for (const Case& c : {Case{"missing folder", m_Folder / "missing" / "shot.png"},
                          Case{"a folder in the way", m_Folder / "occupied.png"}})
    {
        QueueScreenshot(c.path.string());
        const std::string output = CaptureStdout([] { UpdateCaptureScreenshot(); });
        EXPECT_NE(output.find("Failed to write screen shot to " + c.path.string()), std::string::npos)
            << c.what << ": " << output;
        // In both cases only the blocking folder remains: the missing subfolder is not created and
        // no partial file is left.
        EXPECT_EQ(FilesIn(m_Folder), (std::vector<fs::path>{"occupied.png"})) << c.what;
        EXPECT_TRUE(fs::is_directory(m_Folder / "occupied.png"));
    }
}

// The real OpenGL ES library and the shell's offscreen surface: the picture is what was drawn.
TEST(CaptureScreenshotOnTheSurface, TheCapturedFileHoldsTheClearedSurface)
{
    EnsureClassesRegistered();
    // The SDL offscreen video driver lets the shell open a GL surface without a display; it is set
    // before the surface is opened, and the open call reports the surface size.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(OpenEAGL_TavikCallback(&width, &height));
    gGraphicsCaps.InitGLES();
    auto device = std::make_unique<GfxDevice>();
    SetGfxDevice(device.get());
    auto* manager = new RenderManager(kCreateObjectDefault);
    GetManagerContext().m_Managers[ManagerContext::kRenderManager] = manager;
    manager->SetWindowRect(Rectf(0, 0, static_cast<float>(width), static_cast<float>(height)), nullptr);

    // An orange top half over a blue bottom half, exactly representable in RGB565.
    const float blue[4] = {0, 0, 1, 1};
    const float orange[4] = {1, 0.5F, 0, 1};
    device->Clear(true, true, blue, 1.0F);
    device->SetScissor(true);
    // In GL's bottom-up window coordinates, a rect starting at y = height/2 with height/2 rows
    // covers the upper half; with a height of 320 that is rows 160 to 319.
    device->SetScissorRect(0, height / 2, width, height / 2);
    device->Clear(true, true, orange, 1.0F);
    device->SetScissor(false);
    // This file lives outside any fixture folder, so it is removed by hand at the end.
    const fs::path path = fs::temp_directory_path() / ("tavik-surface-shot-" + std::to_string(getpid()) + ".png");
    QueueScreenshot(path.string());
    UpdateCaptureScreenshot();

    std::vector<uint8_t> rgba;
    int readWidth = 0;
    int readHeight = 0;
    EXPECT_TRUE(ReadPngFile(path.string(), rgba, readWidth, readHeight));
    EXPECT_EQ(readWidth, width);
    EXPECT_EQ(readHeight, height);
    // Indexing only happens when the size matches, so a wrong size cannot read past the end of the
    // pixel buffer.
    if (readWidth == width && readHeight == height)
    {
        // Rows are stored top first at 4 bytes per pixel, so pixel (x, y) starts at (y * width +
        // x) * 4; with width 480, pixel (10, 10) starts at byte 19240.
        auto pixel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; };
        // Checking orange at y 10 and blue at height - 10 confirms the file stores the top of the
        // surface first. The tolerance of 9 allows for rounding between surface values and 8-bit
        // channels.
        EXPECT_NEAR(pixel(10, 10)[0], 255, 9) << "top row first: orange above";
        EXPECT_NEAR(pixel(10, 10)[1], 128, 9);
        EXPECT_NEAR(pixel(10, height - 10)[2], 255, 9) << "blue below";
        EXPECT_NEAR(pixel(10, height - 10)[0], 0, 9);
    }
    fs::remove(path);
    GetManagerContext().m_Managers[ManagerContext::kRenderManager] = nullptr;
    DestroyObject(manager);
    SetGfxDevice(nullptr);
    device.reset();
    // The shell window is released last, after the device that drew into it has been reset.
    ReleaseShellWindow();
}
} // namespace
