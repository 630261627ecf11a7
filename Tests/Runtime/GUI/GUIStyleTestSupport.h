#pragma once

#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"

// A rectangle font whose letters and space advance 10, with a line spacing of 12.
inline FontHolder MakeStyleFont()
{
    FontHolder font = MakeGridFont();
    font->m_GridFont = false;
    font->m_LineSpacing = 12;
    font->m_CharacterRects.clear();
    for (int c = 'a'; c <= 'z'; ++c)
        font->m_CharacterRects.push_back(Glyph(c, Rectf(0, 0, 8, -10), 10));
    font->m_CharacterRects.push_back(Glyph(' ', Rectf(), 10));
    font->AwakeFromLoad(kDidLoadFromDisk);
    return font;
}
