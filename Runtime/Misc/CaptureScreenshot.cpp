/*
 * Holds one pending screenshot path and writes it out at the next UpdateCaptureScreenshot.
 * QueueScreenshot only stores the path, so a later request before the update replaces an earlier
 * one. The update resolves the path against the working directory, reads the render manager's
 * window rectangle back from the graphics device into an RGBA image, converts it to RGB and writes
 * a PNG. The path is cleared before capturing, so a failed capture or write is logged and not
 * retried.
 */
#include "Runtime/Misc/CaptureScreenshot.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{
// Empty means no request is pending; QueueScreenshot sets it and UpdateCaptureScreenshot clears
// it.
std::string gCaptureScreenshotPath;

// An absolute path passes unchanged; a relative one is joined to the current directory, e.g.
// "shots/a.png" under "/home/p" gives "/home/p/shots/a.png". If the current directory cannot be
// read, the path is returned as given.
std::string ResolveScreenshotPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path requested(path);
    if (requested.is_absolute())
        return path;
    const std::filesystem::path base = std::filesystem::current_path(error);
    return error ? path : (base / requested).string();
}

// Fails with no device, a zero or negative size, or an image without a pixel buffer.
bool ReadWindow(Image& image, int x, int y, int width, int height)
{
    GfxDevice* device = GetGfxDevice();
    return device != nullptr && width > 0 && height > 0 && image.GetImageData() != nullptr &&
           device->CaptureScreenshot(x, y, width, height, image.GetImageData());
}

// Writes beside the target and renames, so that the target is either the whole picture or untouched.
bool WritePngInPlace(const ImageReference& image, const std::string& path)
{
    std::string temporary = path + ".XXXXXX";
    // mkstemp replaces the six X's with a unique suffix and creates the file; the descriptor is
    // closed at once because the PNG writer opens the path itself.
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    close(descriptor);
    if (!ConvertImageToPNGFile(image, temporary))
    {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace

void QueueScreenshot(const std::string& path)
{
    gCaptureScreenshotPath = path;
}

std::string GetPendingScreenshotPath()
{
    return gCaptureScreenshotPath.empty() ? std::string() : ResolveScreenshotPath(gCaptureScreenshotPath);
}

void UpdateCaptureScreenshot()
{
    if (gCaptureScreenshotPath.empty())
        return;
    const std::string path = GetPendingScreenshotPath();
    // Cleared before the capture, so a failure here does not repeat on the next frame.
    gCaptureScreenshotPath.clear();

    const RenderManager* manager = GetRenderManagerPtr();
    const Rectf window = manager != nullptr ? manager->GetWindowRect() : Rectf(0, 0, 0, 0);
    const int x = static_cast<int>(window.x);
    const int y = static_cast<int>(window.y);
    const int width = static_cast<int>(window.width);
    const int height = static_cast<int>(window.height);
    // Negative sizes are clamped to 0 for the image; ReadWindow then refuses the zero size.
    Image image(width > 0 ? width : 0, height > 0 ? height : 0, kTexFormatRGBA32);
    if (!ReadWindow(image, x, y, width, height))
    {
        DebugStringToFile("Failed to capture screen shot", 0, "Runtime/Misc/CaptureScreenshot", 36, kLogModeError);
        return;
    }
    // The device fills RGBA32; the file is written as RGB24, so alpha is dropped.
    image.ReformatImage(width, height, kTexFormatRGB24, ImageReference::kBlitCopy);
    if (!WritePngInPlace(image, path))
        DebugStringToFile("Failed to write screen shot to " + path, 0, "Runtime/Misc/CaptureScreenshot", 36,
                          kLogModeError);
}
