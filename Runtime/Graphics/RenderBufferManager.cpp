/*
 * Keeps a pool of temporary render textures in file-level sets shared by all callers.
 * GetTempBuffer resolves relative sizes against the current camera, then takes the oldest matching
 * free texture or creates a new one; either way the texture is recorded as taken.
 * ReleaseTempBuffer moves a taken texture to the free set, tagged with the current pool frame.
 * GarbageCollect advances that frame and destroys free textures left unused too long. Only a new
 * texture's description is set here; nothing in this file calls Create.
 */
#include "Runtime/Graphics/RenderBufferManager.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <set>
#include <utility>

namespace
{
using FreeEntry = std::pair<int, PPtr<RenderTexture>>;

// Textures handed out and not yet released. Release looks them up here by PPtr.
std::set<PPtr<RenderTexture>> s_TakenTextures;
// Ordered by the frame of release, then by instance ID: the oldest are reused first.
std::set<FreeEntry> s_FreeTextures;
// The pool's frame counter, advanced only by GarbageCollect.
int s_CurrentRBMFrame = 0;
// Counts creations, for names such as "TempBuffer 3".
int s_TempBuffers = 0;

// Example: a texture released at frame 10 survives until the collect that makes the frame 16,
// since 10 < 16 - 5.
const int kFramesKeptFree = 5;

// The render manager's current camera's pixel viewport; false without a current camera.
bool GetCurrentCameraViewportSize(int& width, int& height)
{
    RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const Rectf viewport = camera->GetScreenViewportRect();
    // Fractional viewport sizes are truncated.
    width = static_cast<int>(viewport.width);
    height = static_cast<int>(viewport.height);
    return true;
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// A requested size relative to the camera's: -1 full, -2 half, -3 a third, -4 a quarter.
int CalcSize(int requested, int cameraSize)
{
    // Example with a camera 1024 pixels wide: -1 gives 1024, -2 gives 512, -3 gives 341, -4 gives
    // 256. Positive values, zero and other negatives pass through unchanged.
    switch (requested)
    {
    case -1:
        return cameraSize;
    case -2:
        return cameraSize >> 1;
    case -3:
    {
        const float third = static_cast<float>(cameraSize) * 0.33333334F;
        // Rounds half away from zero: 1024 x 0.33333334 = 341.33, which rounds to 341.
        return static_cast<int>(third >= 0.0F ? third + 0.5F : third - 0.5F);
    }
    case -4:
        return cameraSize >> 2;
    default:
        return requested;
    }
}

bool Matches(const RenderTexture& texture, int width, int height, DepthBufferFormat depth, RenderTextureFormat format,
             bool cubemap, bool powerOfTwo)
{
    // Every field of the description must agree exactly; mipmap and wrap settings are not
    // compared.
    return texture.GetDepthFormat() == depth && texture.GetColorFormat() == format &&
           texture.GetIsCubemap() == cubemap && texture.GetIsPowerOfTwo() == powerOfTwo &&
           texture.GetWidth() == width && texture.GetHeight() == height;
}
} // namespace

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, DepthBufferFormat depth,
                                                  RenderTextureFormat format, bool cubemap, bool powerOfTwo)
{
    // The camera is skipped only when both sizes are positive. Otherwise both go through CalcSize,
    // which leaves a positive one as it is.
    if (width > 0 && height > 0)
    {
        if (cubemap && (!IsPowerOfTwo(width) || width != height))
            return nullptr;
    }
    else
    {
        int cameraWidth = 0;
        int cameraHeight = 0;
        // Cube maps with relative sizes are refused outright.
        if (cubemap || !GetCurrentCameraViewportSize(cameraWidth, cameraHeight))
            return nullptr;
        width = CalcSize(width, cameraWidth);
        height = CalcSize(height, cameraHeight);
    }

    // The set's order makes the first match the one released earliest, with equal frames ordered
    // by instance ID.
    for (auto entry = s_FreeTextures.begin(); entry != s_FreeTextures.end(); ++entry)
    {
        RenderTexture* texture = entry->second;
        // A null PPtr is a texture destroyed elsewhere. It is skipped and left for GarbageCollect.
        if (texture == nullptr || !Matches(*texture, width, height, depth, format, cubemap, powerOfTwo))
            continue;
        // The function returns right after erasing, so the erased iterator is never advanced.
        s_FreeTextures.erase(entry);
        s_TakenTextures.insert(PPtr<RenderTexture>(texture));
        return texture;
    }

    ++s_TempBuffers;
    auto* texture = new RenderTexture(kCreateObjectDefault);
    texture->SetIsPowerOfTwo(powerOfTwo);
    // Survives level loads; the pool alone decides when it is destroyed.
    texture->SetHideFlags(Object::kHideFlagKeepAcrossLevelLoad);
    texture->SetName(Format("TempBuffer %d", s_TempBuffers));
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(depth);
    texture->SetIsCubemap(cubemap);
    s_TakenTextures.insert(PPtr<RenderTexture>(texture));
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // Zero erased means the texture is not taken, whether it never came from the pool or was
    // already released. A double release lands here as well.
    if (s_TakenTextures.erase(PPtr<RenderTexture>(texture)) == 0)
    {
        DebugStringToFile("Attempting to release RenderTexture that were not gotten as a temp buffer", 0,
                          "Runtime/Graphics/RenderBufferManager", __LINE__, kLogModeError, texture);
        return;
    }
    // The tag is the current pool frame, which GarbageCollect compares against.
    s_FreeTextures.insert(FreeEntry(s_CurrentRBMFrame, PPtr<RenderTexture>(texture)));
}

void RenderBufferManager::GarbageCollect()
{
    ++s_CurrentRBMFrame;
    for (auto entry = s_FreeTextures.begin(); entry != s_FreeTextures.end();)
    {
        // Entries tagged later than the current frame are destroyed as well.
        if (entry->first < s_CurrentRBMFrame - kFramesKeptFree || entry->first > s_CurrentRBMFrame)
        {
            DestroyObject(static_cast<RenderTexture*>(entry->second));
            // erase returns the next entry, so the loop continues without advancing.
            entry = s_FreeTextures.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}
