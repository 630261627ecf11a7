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
// removes itself when disabled. While the chain runs the scene is drawn into a temporary texture
// and the picture passes from one temporary texture to the next, the last filter writing into the
// camera's target.
class ImageFilters
{
public:
    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // A filter whose index equals existing ones goes after them.
    void AddImageFilter(ImageFilter* filter);
    // Removes the first occurrence; nothing when absent.
    void RemoveImageFilter(ImageFilter* filter);
    const std::vector<ImageFilter*>& GetFilters() const { return m_Filters; }

    // Before the camera draws: adds or drops the copy filter and takes the temporary textures. When
    // render textures are off or the pool gives no texture, the chain sits this render out.
    void Prepare(RenderTexture* target);
    // The texture holding the picture of step index (0 the scene, i the output of filter i - 1).
    RenderTexture* CalcSourceTexture(int index, RenderTexture* target) const;
    // Runs the filters in order, the last one writing into target (null: the screen).
    void DoRender(RenderTexture* target);
    // Gives the temporary textures back to the pool.
    void Cleanup();
    RenderTexture* GetTemporaryTexture(int slot) const { return m_TemporaryTextures[slot]; }

    // Some material in use needs the camera's picture in a texture (process-wide).
    static void SetRender2TextureRequired(bool required);
    static bool GetRender2TextureRequired();

private:
    void ReleaseTemporaryTextures();

    std::vector<ImageFilter*> m_Filters;
    RenderTexture* m_TemporaryTextures[2] = {};
    // Prepare took the textures this render's chain needs.
    bool m_Running = false;
};

// The engine's own filter: copies the picture unchanged, for cameras without filters of their own
// while some material needs the picture in a texture. One shared instance.
class CameraCopyFilter final : public ImageFilter
{
public:
    void RenderImageFilter(RenderTexture* source, RenderTexture* destination) override;
    int GetImageFilterSortIndex() override { return 100000; }

    static CameraCopyFilter& Get();
};
