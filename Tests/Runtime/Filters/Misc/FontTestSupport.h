#pragma once

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <memory>

struct FontDeleter
{
    void operator()(Font* font) const { DestroyObject(font); }
};
using FontHolder = std::unique_ptr<Font, FontDeleter>;

// A font after Reset (a 16 x 16 grid), awoken as the loader does; change it and awake it again.
inline FontHolder MakeGridFont()
{
    EnsureClassesRegistered();
    FontHolder font(new Font(kCreateObjectDefault));
    font->Reset();
    font->AwakeFromLoad(kDidLoadFromDisk);
    return font;
}

inline Font::CharacterInfo Glyph(int index, Rectf vert, float width, Rectf uv = Rectf(0, 0, 0.5F, 0.5F))
{
    Font::CharacterInfo info;
    info.index = index;
    info.vert = vert;
    info.uv = uv;
    info.width = width;
    return info;
}

// A rectangle font with a line spacing of 2 whose glyphs A and B are 1 wide and advance 1, and
// whose space advances 1.
inline FontHolder MakeRectangleFont()
{
    FontHolder font = MakeGridFont();
    font->m_GridFont = false;
    font->m_LineSpacing = 2;
    font->m_CharacterRects = {Glyph('A', Rectf(0, 0, 1, -1), 1), Glyph('B', Rectf(0, 0, 1, -1), 1),
                              Glyph(' ', Rectf(), 1)};
    font->AwakeFromLoad(kDidLoadFromDisk);
    return font;
}
