#pragma once

#include <vector>

class RenderTexture;

// One post-process step of a camera: reads the picture from source and writes it to destination
// (null destination: the screen).
class ImageFilter
{
public:
    virtual ~ImageFilter() = default;
    virtual void RenderImageFilter(RenderTexture* source, RenderTexture* destination) = 0;
    // The chain runs in ascending sort index.
    virtual int GetImageFilterSortIndex() = 0;
};

// A camera's post-process chain, kept in ascending sort index. The filters are not owned: each
// removes itself when disabled.
class ImageFilters
{
public:
    ImageFilters() = default;

    // A filter whose index equals existing ones goes after them.
    void AddImageFilter(ImageFilter* filter);
    // Removes the first occurrence; nothing when absent.
    void RemoveImageFilter(ImageFilter* filter);
    const std::vector<ImageFilter*>& GetFilters() const { return m_Filters; }

    // Some material in use needs the camera's picture in a texture (process-wide).
    static void SetRender2TextureRequired(bool required);
    static bool GetRender2TextureRequired();

private:
    std::vector<ImageFilter*> m_Filters;
};
