#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/BuiltinResourceFile.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

namespace
{
// The sample bundle's built-in resource file holds the default font that the build renders: a
// rectangle font with its Alpha8 glyph texture and its material at the fixed file IDs.
TEST(BuiltinFontTest, TheDefaultFontLoadsFromTheBuiltInResources)
{
    EnsureClassesRegistered();
    OpenSampleBuiltinResources();
    Font* font = LoadBuiltinDefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), "Arial Rounded Bold.ttf");
    EXPECT_EQ(font->GetHideFlags(), 15);
    EXPECT_FALSE(font->m_GridFont);
    for (int code = 32; code <= 126; ++code)
        EXPECT_TRUE(code == ' ' || font->HasCharacter(code)) << code;
    EXPECT_TRUE(font->HasCharacter(0x20AC));
    EXPECT_GT(font->GetCharacterWidth('W'), font->GetCharacterWidth('i'));
    EXPECT_GT(font->m_LineSpacing, 10.0F);
    EXPECT_EQ(font->m_DefaultMaterial.GetInstanceID(), BuiltinResourceID(10100));
    EXPECT_EQ(font->m_Texture.GetInstanceID(), BuiltinResourceID(10103));
    auto* texture = dynamic_cast<Texture2D*>(static_cast<Texture*>(font->m_Texture));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(texture->GetDataWidth() & (texture->GetDataWidth() - 1), 0);
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0F);
    CloseSampleBuiltinResources();
}
} // namespace
