#pragma once

#include <string>

// Render-texture formats 0 to 4 each have a support flag; other formats have none.
const int kRenderTextureFormatFlagCount = 5;

// What the device can do; filled once before the device is made and consulted by every subsystem.
struct GraphicsCaps
{
    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string fixedVersionString;
    bool hasVertexPrograms = false;
    bool hasFragmentPrograms = false;
    int maxLights = 0;
    bool hasAnisoFilter = false;
    int maxAnisoLevel = 0;
    bool needsToClearBeforeSkybox = false;
    bool hasMultiSample = false; // alpha to coverage
    bool hasBlendConstantColor = false;
    bool hasBlendColorOnOtherSide = false;
    bool hasLightAttenuationTextures = false;
    bool hasRenderTextureMipMaps = false;
    float videoMemoryMB = 0.0f;
    int maxTexUnits = 0;
    int maxTextureSize = 0;
    int maxRenderTextureSize = 0;
    bool hasDepthRenderTextures = false;
    bool hasCubeMaps = false;
    bool has3DTextures = false;
    bool hasRectangleTextures = false;
    bool hasRenderToTexture = false;
    bool hasScreenSizeRenderTextures = false;
    bool hasRenderToCubemap = false;
    bool needsBGRAVertexColors = false;
    float rgbaEncodeBias = 0.0f;
    bool spotCookiesAsCubemaps = false;
    bool hasFullscreenSwitch = false;
    bool buggyCubeRenderTarget = false;
    bool needsClearColorUnderSkybox = false;
    bool supportsRenderTextureFormat[kRenderTextureFormatFlagCount] = {};

    // The fixed capabilities of the OpenGL ES 1.1 device, whatever the GL implementation reports.
    void InitGLES();
};

extern GraphicsCaps gGraphicsCaps;
