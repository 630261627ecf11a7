/*
 * Hands out one function-local static object, built on first call, that forwards render-buffer
 * collection, render-texture release and the two texture limits to the static functions of those
 * classes.
 */
#include "Runtime/Graphics/TextureServicesSlot.h"

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
struct TextureSlot final : TextureServices
{
    void GarbageCollectRenderBuffers() override { RenderBufferManager::GarbageCollect(); }
    void SetAnisoLimit(int limit) override { Texture::SetAnisoLimit(limit); }
    void SetMasterTextureLimit(int limit) override { Texture::SetMasterTextureLimit(limit); }
    void ReleaseAllRenderTextures() override { RenderTexture::ReleaseAll(); }
};
} // namespace

TextureServices& GetTextureServicesSlot()
{
    static TextureSlot slot;
    return slot;
}
