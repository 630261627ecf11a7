#pragma once

#include "Runtime/GfxDevice/opengles/GfxDevice.h"

#include <vector>

// A device that makes render targets, as the render textures' contract is written for.
class TargetMakingDevice final : public GfxDevice
{
public:
    RenderTextureHandle CreateRenderTexture(int, int width, int height, DepthBufferFormat, bool, bool, bool,
                                            RenderTextureFormat, int& deviceValue) override
    {
        created.push_back({width, height});
        deviceValue = 7;
        return RenderTextureHandle{&targets[created.size() % 8]};
    }
    void DestroyRenderTexture(RenderTextureHandle& handle, int deviceValue) override
    {
        destroyedValues.push_back(deviceValue);
        if (handle.object == active.object)
            active = {};
    }
    void SetActiveRenderTexture(RenderTextureHandle handle, CubemapFace face) override
    {
        active = handle;
        if (handle.object != nullptr)
            activatedFaces.push_back(face);
    }
    RenderTextureHandle GetActiveRenderTexture() const override { return active; }

    struct Size
    {
        int width;
        int height;
        bool operator==(const Size&) const = default;
    };
    std::vector<Size> created;
    std::vector<int> destroyedValues;
    // The cube face of every activation of a target (-1 for a flat one), in order.
    std::vector<int> activatedFaces;
    RenderTextureHandle active;

private:
    int targets[8] = {};
};
