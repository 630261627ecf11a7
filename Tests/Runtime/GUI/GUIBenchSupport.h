#pragma once

// What the GUI benchmarks draw with: a rectangle font, a background picture and the device over the
// null GL table inside a repaint pass's clip.
#include "External/brisol/Library/GlobalShaderState.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/InputEvent.h"
#include "Tests/Support/EngineSetup.h"

#include <cstring>

inline Texture2D* MakeBackground()
{
    auto* texture = new Texture2D(kCreateObjectDefault);
    texture->Reset();
    texture->InitTexture(16, 16, kTexFormatARGB32, false, 1);
    ImageReference image;
    if (texture->GetWriteImageReference(&image, 0, 0))
        for (int y = 0; y < 16; ++y)
            std::memset(image.m_Image + y * image.m_RowBytes, 160, 64);
    texture->UpdateImageData();
    return texture;
}

// A rectangle font of the printable ASCII codes, 8 wide with a 16-pixel line.
inline Font* MakeFont()
{
    auto* font = new Font(kCreateObjectDefault);
    font->Reset();
    font->m_GridFont = false;
    font->m_LineSpacing = 16;
    for (int code = 32; code < 127; ++code)
    {
        Font::CharacterInfo info;
        info.index = code;
        info.vert = Rectf(0.5F, -1, 7, -12);
        info.uv = Rectf(static_cast<float>(code % 16) / 16, static_cast<float>(code / 16) / 8, 1.0F / 16, 1.0F / 8);
        info.width = 8;
        font->m_CharacterRects.push_back(info);
    }
    font->m_Texture = MakeBackground();
    font->AwakeFromLoad(kDidLoadFromDisk);
    return font;
}

// The device over the null GL table, the built-in textures and shaders, and a repaint pass's clip.
struct DrawingSetup
{
    DrawingSetup()
    {
        EnsureClassesRegistered();
        SetGLFunctions(&GetNullGLFunctions());
        gGraphicsCaps.InitGLES();
        device = new GfxDevice();
        SetGfxDevice(device);
        Brisol::InitBrisol();
        builtintex::GenerateBuiltinTextures();
        repaint.type = InputEvent::kRepaint;
        GUIClip::Begin(repaint, repaint.type);
    }
    ~DrawingSetup()
    {
        GUIClip::EndThroughException();
        TextMeshGenerator2::Flush();
        SetGfxDevice(nullptr);
        delete device;
        SetGLFunctions(nullptr);
    }

    GfxDevice* device = nullptr;
    InputEvent repaint;
};

