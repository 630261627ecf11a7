/*
 * Holds the single process-wide capability record and fills it with fixed values for the OpenGL ES
 * 1.1 device.
 */
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"

GraphicsCaps gGraphicsCaps;

// Starts from a default-constructed record, so every field not assigned below, such as
// maxRenderTextureSize, rgbaEncodeBias and the render-texture format flags, is zero or false, and
// repeated calls give the same result.
void GraphicsCaps::InitGLES()
{
    *this = GraphicsCaps();
    rendererString = "OpenGLES";
    vendorString = "POWERVR";
    driverVersionString = "MBXlite";
    fixedVersionString = "MBXlite";
    hasVertexPrograms = false;
    hasFragmentPrograms = false;
    maxLights = 8;
    hasAnisoFilter = true;
    maxAnisoLevel = 1;
    needsToClearBeforeSkybox = true;
    hasMultiSample = false;
    hasBlendConstantColor = false;
    hasBlendColorOnOtherSide = true;
    hasLightAttenuationTextures = true;
    hasRenderTextureMipMaps = false;
    videoMemoryMB = 24.0f;
    maxTexUnits = 2;
    maxTextureSize = 1024;
    hasDepthRenderTextures = false;
    hasCubeMaps = false;
    has3DTextures = false;
    hasRectangleTextures = false;
    hasRenderToTexture = true;
    hasScreenSizeRenderTextures = true;
    hasRenderToCubemap = false;
    needsBGRAVertexColors = false;
    spotCookiesAsCubemaps = false;
    hasFullscreenSwitch = false;
    buggyCubeRenderTarget = true;
    needsClearColorUnderSkybox = false;
}
