/*
 * Hands out the render textures' service slot, a function-local static made on first call whose
 * two calls forward to the temporary buffer collector and to releasing every render texture.
 */
#include "Runtime/Graphics/RenderTextureServices.h"

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
struct RenderTextureSlot final : RenderTextureServices
{
    void GarbageCollectRenderBuffers() override { RenderBufferManager::GarbageCollect(); }
    void ReleaseAllRenderTextures() override { RenderTexture::ReleaseAll(); }
};
} // namespace

RenderTextureServices& GetRenderTextureServices()
{
    static RenderTextureSlot slot;
    return slot;
}
