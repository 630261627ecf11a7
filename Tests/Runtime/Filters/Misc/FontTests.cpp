/*
 * Tests of Font that start from MakeGridFont or MakeRectangleFont, change fields directly, and
 * where lookups depend on those fields call AwakeFromLoad again so the font rebuilds them before
 * it is queried through GetCharacterRenderInfo, GetCharacterWidth, HasCharacter, GetGlyphNo,
 * FindKerning, GetTabWidth and GetPixelScale. The cases cover grid cell placement, per-character
 * kerning factors, rectangle records whose duplicates resolve differently below and above some
 * index, case folding on the low byte, the sorting of kerning pairs, and cell counts of zero or
 * less. The serialization tests read local structs shaped like version 1 data into a font through
 * ReadTolerantly, check the exact byte size of a written font, and round-trip the current format.
 */
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Camera/TolerantRead.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

namespace
{
// Each field is checked on its own with a float tolerance, so a failure names the field that
// differs and uv values built from sixteenths still compare equal after rounding.
void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

TEST(FontTest, AGridFontAfterResetPutsGlyph65InRowFourColumnOne)
{
    FontHolder font = MakeGridFont();
    EXPECT_TRUE(font->m_GridFont);
    EXPECT_FLOAT_EQ(font->m_LineSpacing, 0.1F);
    Rectf vert;
    Rectf uv;
    font->GetCharacterRenderInfo(65, vert, uv);
    ExpectRect(vert, Rectf(0, 0, 1, -1));
    // 65 = 4 * 16 + 1, so column 1 gives x = 1/16; row 4 counted from the top gives y = 1 - (4 +
    // 1) / 16; every cell is 1/16 of the texture on each side.
    ExpectRect(uv, Rectf(1.0F / 16, 1.0F - 5.0F / 16, 1.0F / 16, 1.0F / 16));
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(65), 1.0F);
    // 16 x 16 cells hold glyphs 0 through 255, so 256 is the first character with no cell.
    EXPECT_TRUE(font->HasCharacter(255));
    EXPECT_FALSE(font->HasCharacter(256));
}

TEST(FontTest, PerCharacterKerningIsKeyedByGlyphNumberAndScaledByTheKerning)
{
    FontHolder font = MakeGridFont();
    font->m_AsciiStartOffset = 32;
    font->m_Kerning = 2;
    // The first factor given for a character wins.
    font->m_PerCharacterKerning = {{73, 0.5F}, {73, 0.9F}};
    font->AwakeFromLoad(kDidLoadFromDisk);
    // The factor 0.5 times the kerning 2 gives 1; character 74 has no entry and takes the kerning
    // 2 as its width.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(73), 1.0F);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(74), 2.0F);
    // The glyph number is the character minus the offset: character 73 sits in cell 41.
    Rectf vert;
    Rectf uv;
    font->GetCharacterRenderInfo(73, vert, uv);
    // Cell 41 = 2 * 16 + 9, so its column is 9 and its uv x is 9/16.
    EXPECT_FLOAT_EQ(uv.x, 9.0F / 16);
}

TEST(FontTest, RectangleRecordsFillTheLowAndHighTables)
{
    FontHolder font = MakeGridFont();
    font->m_GridFont = false;
    font->m_AsciiStartOffset = 10;
    font->m_CharacterRects.clear();
    // Seven zero-width records at positions 0 to 6 push the index -1 record to position 7.
    for (int i = 0; i < 7; ++i)
        font->m_CharacterRects.push_back(Glyph(100 + i, Rectf(), 0));
    // Position 7: index -1 stands for the position.
    font->m_CharacterRects.push_back(Glyph(-1, Rectf(0, 0, 7, -7), 7));
    font->m_CharacterRects.push_back(Glyph(5, Rectf(0, 0, 1, -1), 1));
    font->m_CharacterRects.push_back(Glyph(5, Rectf(0, 0, 2, -2), 2));
    font->m_CharacterRects.push_back(Glyph(700, Rectf(0, 0, 3, -3), 3));
    font->m_CharacterRects.push_back(Glyph(700, Rectf(0, 0, 4, -4), 4));
    // Glyph 300 carries distinct vert and uv rects so the lookup can be shown to hand back the
    // record's own rects untouched.
    font->m_CharacterRects.push_back(Glyph(300, Rectf(1, 2, 3, 4), 5, Rectf(0.25F, 0.5F, 0.125F, 0.25F)));
    // Other negative indices describe nothing and are not written anywhere.
    font->m_CharacterRects.push_back(Glyph(-5, Rectf(0, 0, 9, -9), 9));
    font->AwakeFromLoad(kDidLoadFromDisk);

    // The awake rewrote the -1 record with its own position.
    EXPECT_EQ(font->m_CharacterRects[7].index, 7);
    // Lookups take characters, so the offset 10 is added back: character 17 finds glyph 7 and its
    // width 7.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(7 + 10), 7.0F);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(5 + 10), 2.0F) << "the later record of index 5 wins";
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(700 + 10), 3.0F) << "the earlier record of index 700 wins";

    Rectf vert;
    Rectf uv;
    font->GetCharacterRenderInfo(300 + 10, vert, uv);
    ExpectRect(vert, Rectf(1, 2, 3, 4));
    ExpectRect(uv, Rectf(0.25F, 0.5F, 0.125F, 0.25F));
    EXPECT_TRUE(font->HasCharacter(300 + 10));
    // Glyph 301 has no record: both rects come back empty, HasCharacter is false and the width is
    // 0.
    font->GetCharacterRenderInfo(301 + 10, vert, uv);
    ExpectRect(vert, Rectf());
    ExpectRect(uv, Rectf());
    EXPECT_FALSE(font->HasCharacter(301 + 10));
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(301 + 10), 0.0F);
    // Below the offset there is no glyph and no table is read.
    EXPECT_FALSE(font->HasCharacter(3));
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(3), 0.0F);
}

TEST(FontTest, CaseConversionFoldsOnlyAsciiLettersOfTheLowByte)
{
    FontHolder font = MakeGridFont();
    // No awake follows, so GetGlyphNo reads m_ConvertCase at each call.
    font->m_ConvertCase = 1;
    EXPECT_EQ(font->GetGlyphNo('a'), font->GetGlyphNo('A'));
    // '{' is the byte after 'z'; folding by range alone would move it, so the result shows only
    // letters change.
    EXPECT_EQ(font->GetGlyphNo('{'), '{');
    EXPECT_EQ(font->GetGlyphNo(0x141), 0x41) << "the low byte only";
    // 0xE9 is 233, and 233 - 256 = -23.
    EXPECT_EQ(font->GetGlyphNo(0xE9), -23) << "a low byte of 128 or more reads as a negative byte";
    font->m_ConvertCase = 2;
    EXPECT_EQ(font->GetGlyphNo('A'), 'a');
    font->m_ConvertCase = 0;
    // With conversion off the whole character passes through, high bits included.
    EXPECT_EQ(font->GetGlyphNo(0x141), 0x141);
}

TEST(FontTest, TheTabWidthIsTheTabCharactersInAGridFontAndTheSpacesInARectangleFont)
{
    FontHolder grid = MakeGridFont();
    grid->m_PerCharacterKerning = {{9, 3.0F}, {32, 0.5F}};
    grid->AwakeFromLoad(kDidLoadFromDisk);
    // In a grid font the tab's own per-character factor decides; the space's 0.5 plays no part.
    EXPECT_FLOAT_EQ(grid->GetTabWidth(), 3.0F);

    FontHolder rectangle = MakeRectangleFont();
    rectangle->m_CharacterRects.push_back(Glyph(9, Rectf(), 3));
    // This record replaces the space of width 1 from MakeRectangleFont, as the later record of a
    // low index wins in the test above, and its 0.75 becomes the tab width although the tab record
    // advances 3.
    rectangle->m_CharacterRects.push_back(Glyph(32, Rectf(), 0.75F));
    rectangle->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(rectangle->GetTabWidth(), 0.75F);
}

TEST(FontTest, KerningKeysCompareByTheirLowBytes)
{
    FontHolder font = MakeGridFont();
    // Stored out of order: the awake sorts them, keeping the stored order of equal keys.
    font->m_KerningValues = {{{'B', 'A'}, 2.0F}, {{0x41, 0x41}, 1.0F}, {{0x0141, 0x41}, 5.0F}, {{0xE9, 'A'}, 3.0F}};
    font->AwakeFromLoad(kDidLoadFromDisk);
    // Equal keys are kept side by side, not merged.
    ASSERT_EQ(font->m_KerningValues.size(), 4u);
    EXPECT_EQ(font->m_KerningValues[0].first.first, 0xE9) << "0xE9 reads as a negative byte";
    // Sorted order: (0xE9, 'A') first as -23, then the two keys equal to (0x41, 0x41) in stored
    // order, 1.0 then 5.0, and ('B', 'A') last.
    EXPECT_FLOAT_EQ(font->m_KerningValues[1].second, 1.0F);
    EXPECT_FLOAT_EQ(font->m_KerningValues[2].second, 5.0F);

    float value = 0;
    ASSERT_TRUE(font->FindKerning(0x0141, 0x41, value));
    EXPECT_TRUE(value == 1.0F || value == 5.0F) << "(0x0141, 0x41) and (0x41, 0x41) are one key";
    ASSERT_TRUE(font->FindKerning('B', 'A', value));
    EXPECT_FLOAT_EQ(value, 2.0F);
    // Keys are ordered pairs: ('B', 'A') does not answer for ('A', 'B').
    EXPECT_FALSE(font->FindKerning('A', 'B', value));
}

TEST(FontTest, CellCountsOfZeroOrLessActAsOne)
{
    FontHolder font = MakeGridFont();
    font->m_FontCountX = 0;
    font->m_FontCountY = -3;
    // The awake reports the bad counts on stdout; the capture keeps the message for the check
    // below.
    const std::string output = CaptureStdout([&] { font->AwakeFromLoad(kDidLoadFromDisk); });
    EXPECT_NE(output.find("a cell count of 0 or less acts as 1"), std::string::npos) << output;
    Rectf vert;
    Rectf uv;
    font->GetCharacterRenderInfo(0, vert, uv);
    // One cell then covers the whole texture, from 0 to 1 on both axes, and only glyph 0 exists.
    ExpectRect(uv, Rectf(0, 0, 1, 1));
    EXPECT_TRUE(font->HasCharacter(0));
    EXPECT_FALSE(font->HasCharacter(1));
}

TEST(FontTest, ThePixelScaleOfAGridFontIsOneCellOfItsTexture)
{
    FontHolder font = MakeGridFont();
    float scale = 0;
    // A font after Reset has no texture, so the scale falls back to 1 and the font says why.
    const std::string output = CaptureStdout([&] { scale = font->GetPixelScale(); });
    EXPECT_NE(output.find("Unable to find texture for font"), std::string::npos) << output;
    EXPECT_FLOAT_EQ(scale, 1.0F);

    auto* texture = new Texture2D(kCreateObjectDefault);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(256, 16, kTexFormatAlpha8, false, 1));
    font->m_Texture = PPtr<Texture>(texture);
    // 256 pixels across 16 cells make cells 16 pixels wide, so one pixel is 1/16 of a cell.
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0F / 16);
    // A texture narrower than its cell count gives no scale rather than an infinite one.
    font->m_FontCountX = 512;
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0F);
    // A rectangle font has no cells, so its scale stays 1 even with a texture.
    font->m_GridFont = false;
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.0F);
    DestroyObject(texture);
}

// A font of version 1: no advance width in its records, and a line spacing without the line.
struct StoredGlyphV1
{
    int32_t index = 0;
    Rectf uv;
    Rectf vert;
    // The reader matches stored data by this type name, so the struct is read as the font's
    // CharacterInfo records.
    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // Version 1 here is what sends the font's read through its upgrade path tested below.
        transfer.SetVersion(1);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
    }
};

struct StoredFontV1
{
    std::string name = "Old";
    float lineSpacing = 0.25F;
    std::vector<StoredGlyphV1> rects;
    static const char* GetTypeString() { return "Font"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(rects, "m_CharacterRects");
    }
};

TEST(FontTest, Version1DataAddsOneToTheLineSpacingAndAdvancesByTheQuadWidth)
{
    FontHolder font = MakeGridFont();
    StoredFontV1 stored;
    StoredGlyphV1 glyph;
    glyph.index = 65;
    glyph.vert = Rectf(0, 0, 6, -8);
    stored.rects.push_back(glyph);
    ReadTolerantly(stored, *font);
    // The stored 0.25 plus 1 gives 1.25.
    EXPECT_FLOAT_EQ(font->m_LineSpacing, 1.25F);
    ASSERT_EQ(font->m_CharacterRects.size(), 1u);
    // The record has no width, so the font takes the quad's width 6 from its vert rect as the
    // advance.
    EXPECT_FLOAT_EQ(font->m_CharacterRects[0].width, 6.0F);
}

TEST(FontTest, TheStoredObjectEndsOnTheGridFontByte)
{
    FontHolder font = MakeGridFont();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*font, bytes);
    // The empty name, five numbers, no kerning pairs, the case, the material, no glyphs, the texture,
    // no kerning values, then the grid flag: no padding after it.
    EXPECT_EQ(bytes.size(), 4u + 5u * 4u + 4u + 4u + 8u + 4u + 8u + 4u + 1u);
    // A font after Reset is a grid font, so the final byte is 1.
    EXPECT_EQ(bytes.back(), 1);
}

TEST(FontTest, TheCurrentFormatReadsBackUnchanged)
{
    FontHolder font = MakeRectangleFont();
    font->m_KerningValues = {{{'A', 'B'}, -0.5F}};
    // The copy starts as a grid font with no glyphs, so every checked value must come from the
    // read.
    FontHolder copy = MakeGridFont();
    ReadTolerantly(*font, *copy);
    EXPECT_FLOAT_EQ(copy->m_LineSpacing, 2.0F);
    EXPECT_FALSE(copy->m_GridFont);
    ASSERT_EQ(copy->m_CharacterRects.size(), 3u);
    EXPECT_FLOAT_EQ(copy->m_CharacterRects[1].width, 1.0F);
    ASSERT_EQ(copy->m_KerningValues.size(), 1u);
    EXPECT_FLOAT_EQ(copy->m_KerningValues[0].second, -0.5F);
}
} // namespace
