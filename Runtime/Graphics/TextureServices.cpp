/*
 * Hands out one function-local static object, built on first call, whose two limit setters forward
 * to Texture's static setters.
 */
#include "Runtime/Graphics/TextureServices.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/EngineServices.h"

namespace
{
struct TextureSlot final : TextureServices
{
    void SetAnisoLimit(int limit) override { Texture::SetAnisoLimit(limit); }
    void SetMasterTextureLimit(int limit) override { Texture::SetMasterTextureLimit(limit); }
};
} // namespace

TextureServices& GetTextureServices()
{
    static TextureSlot slot;
    return slot;
}
