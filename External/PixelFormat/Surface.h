#pragma once

#include "External/PixelFormat/PixelFormat.h"

#include <string>

namespace prcore
{
// Base of the kit's shared objects: a reference count and a name, neither read by the engine.
class RefCount
{
public:
    RefCount() = default;
    RefCount(const RefCount&) = delete;
    RefCount& operator=(const RefCount&) = delete;
    virtual void SetName(const std::string& name) { m_Name = name; }
    virtual ~RefCount() = default;

private:
    int m_ReferenceCount = 1;
    std::string m_Name;
};

// A view of pixel memory with a size, a pitch and a layout; it does not own the memory.
class Surface : public RefCount
{
public:
    enum BlitMode : int
    {
        kBlitCopy = 0,
        kBlitScale = 1,
        kBlitBilinearScale = 2,
    };

    enum ClearMode : int
    {
        kClearColor = 1,
        kClearAlpha = 2,
    };

    Surface(int width, int height, int pitch, const PixelFormat& format, void* image)
        : m_Width(width), m_Height(height), m_Pitch(pitch), m_Format(format), m_Image(static_cast<uint8_t*>(image))
    {
    }

    // This surface is the destination.
    void BlitImage(const Surface& source, BlitMode mode);
    void ClearImage(const color32& color, ClearMode mode);
    void FlipImageY();

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetPitch() const { return m_Pitch; }
    const PixelFormat& GetFormat() const { return m_Format; }
    uint8_t* GetImage() const { return m_Image; }

private:
    bool IsEmpty() const { return m_Width <= 0 || m_Height <= 0 || m_Image == nullptr; }

    int m_Width;
    int m_Height;
    int m_Pitch;
    PixelFormat m_Format;
    uint8_t* m_Image;
};
} // namespace prcore
