#pragma once

#include "Runtime/GfxDevice/opengles/GfxDeviceTypes.h"

class RenderTexture;

// Temporary render textures for one frame's use (image filters, grab passes). A released texture
// waits in the pool and is handed out again for the same description; one not asked for again
// within five frames is destroyed.
namespace RenderBufferManager
{
// Width or height <= 0 derive the size from the current camera's pixel viewport: -1 full, -2 half,
// -3 a third, -4 a quarter. Null for an impossible cube map or when a size needs a missing camera.
RenderTexture* GetTempBuffer(int width, int height, DepthBufferFormat depth, RenderTextureFormat format, bool cubemap,
                             bool powerOfTwo);
// Refuses (with an error) a texture that did not come from GetTempBuffer; null is ignored.
void ReleaseTempBuffer(RenderTexture* texture);
// Once per frame: advances the pool's frame and destroys textures released more than 5 frames ago.
void GarbageCollect();
} // namespace RenderBufferManager
