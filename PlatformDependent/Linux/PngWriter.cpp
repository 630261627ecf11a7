/*
 * Writes an RGBA pixel buffer whose rows run top to bottom as a PNG file. It copies the rows into
 * an engine Image in reverse order and hands that Image to the engine's PNG conversion.
 */
#include "PlatformDependent/Linux/PngWriter.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"

#include <cerrno>
#include <cstring>

bool WritePngRGBA(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                  std::string& error)
{
    // Requires exactly width × height × 4 bytes; for a 2×3 image that is 24.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    {
        error = "bad image size";
        return false;
    }
    // The engine's images keep their rows bottom first.
    Image image(width, height, kTexFormatRGBA32);
    if (image.GetImageData() == nullptr)
    {
        error = "out of memory";
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row)
        std::memcpy(image.GetImageData() + static_cast<size_t>(height - 1 - row) * rowBytes,
                    pixels.data() + static_cast<size_t>(row) * rowBytes, rowBytes);
    // errno is cleared first so the message reports a cause only when the conversion itself set
    // one.
    errno = 0;
    if (!ConvertImageToPNGFile(image, path))
    {
        error = "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}
