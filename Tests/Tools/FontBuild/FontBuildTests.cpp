/*
 * Tests the font builder both in process through BuildFont and as the tavik_fontbuild command. The
 * in-process tests check the packed atlas: both sides are powers of two, line spacing matches what
 * FreeType reports for the same face, the expected codes are present, and glyph rectangles neither
 * overlap nor touch while enclosing every texel with nonzero alpha. They also check that kerning
 * pairs are sorted. The tool tests run the binary against a temp folder owned by the process,
 * created fresh in SetUp and removed in TearDown, and look for the written files or for an empty
 * folder after bad input.
 */
#include "Runtime/Filters/Misc/KerningOrder.h"
#include "Tests/Support/RunProcess.h"
#include "Tools/FontBuild/FontBuild.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The face is read from a fixed system path, so every test here needs that font file installed.
const std::string kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The glyph's UV rectangle in texels, [x0, x1) x [y0, y1).
struct TexelRect
{
    int x0, y0, x1, y1;
};

// UV fractions are scaled by the atlas size and rounded to the nearest texel, e.g. uv.x 0.25 on a
// 256-wide atlas gives x0 = 64.
TexelRect ToTexels(const Rectf& uv, const BuiltFont& font)
{
    return TexelRect{static_cast<int>(std::lround(uv.x * font.width)), static_cast<int>(std::lround(uv.y * font.height)),
                     static_cast<int>(std::lround((uv.x + uv.width) * font.width)),
                     static_cast<int>(std::lround((uv.y + uv.height) * font.height))};
}

float FaceLineSpacing(int pixels)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, kFace.c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    // FreeType size metrics are 26.6 fixed point, so dividing by 64 gives pixels, e.g. 1216
    // becomes 19.0.
    const float spacing = static_cast<float>(face->size->metrics.height) / 64.0F;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return spacing;
}

TEST(FontBuildTest, ARectangleFontAt16PixelsHoldsEveryPrintableAsciiGlyphInsideItsUVRect)
{
    FontBuildOptions options;
    options.facePath = kFace;
    options.pixelSize = 16;
    options.extraCodes = {0x20AC, 0x2026};
    BuiltFont font;
    std::string error;
    ASSERT_TRUE(BuildFont(options, font, error)) << error;

    // x & (x - 1) is zero only for powers of two (and zero), e.g. 256 & 255 = 0 but 192 & 191 =
    // 128.
    EXPECT_EQ(font.width & (font.width - 1), 0) << font.width;
    EXPECT_EQ(font.height & (font.height - 1), 0) << font.height;
    EXPECT_FLOAT_EQ(font.lineSpacing, FaceLineSpacing(16));
    // Indexed directly by code, so every glyph code must be below 0x10000 or this indexes past the
    // end.
    std::vector<bool> present(0x10000, false);
    for (const BuiltGlyph& glyph : font.glyphs)
        present[glyph.code] = true;
    for (int code = 32; code <= 126; ++code)
        EXPECT_TRUE(present[code]) << code;
    // 0xE9 is neither printable ASCII nor one of the extra codes, so the builder must add it on
    // its own.
    EXPECT_TRUE(present[0xE9] && present[0x20AC] && present[0x2026]);

    // Every covered texel lies inside a glyph's UV rectangle, each visible glyph covers some of its
    // own, and the rectangles keep a texel of padding between them.
    std::vector<int> owner(font.alpha.size(), -1);
    // owner records the code of the glyph that claimed each texel, and -1 means unclaimed. Glyphs
    // claim texels in list order, so the padding check below catches a glyph whose ring touches
    // any earlier rectangle.
    for (size_t i = 0; i < font.glyphs.size(); ++i)
    {
        const BuiltGlyph& glyph = font.glyphs[i];
        const TexelRect rect = ToTexels(glyph.uv, font);
        // These bounds leave room for the one-texel ring scanned below, so the ring never indexes
        // outside the atlas.
        ASSERT_GE(rect.x0, 1);
        ASSERT_GE(rect.y0, 1);
        ASSERT_LE(rect.x1, font.width - 1);
        ASSERT_LE(rect.y1, font.height - 1);
        EXPECT_FLOAT_EQ(glyph.vert.width, static_cast<float>(rect.x1 - rect.x0));
        EXPECT_FLOAT_EQ(glyph.vert.height, -static_cast<float>(rect.y1 - rect.y0));
        int coverage = 0;
        // The scan covers the rectangle plus a one-texel ring. Texels inside must be unclaimed and
        // are then claimed, while ring texels may belong only to this glyph or to none.
        for (int y = rect.y0 - 1; y < rect.y1 + 1; ++y)
            for (int x = rect.x0 - 1; x < rect.x1 + 1; ++x)
            {
                const size_t texel = static_cast<size_t>(y) * font.width + x;
                const bool inside = x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1;
                if (inside)
                {
                    EXPECT_EQ(owner[texel], -1) << "glyphs " << owner[texel] << " and " << glyph.code << " overlap";
                    owner[texel] = glyph.code;
                    coverage += font.alpha[texel];
                }
                else
                {
                    EXPECT_TRUE(owner[texel] == -1 || owner[texel] == glyph.code) << "no padding around " << glyph.code;
                }
            }
        // The space and the no-break space (0xA0) are allowed to have no ink.
        if (glyph.code != ' ' && glyph.code != 0xA0)
        {
            EXPECT_GT(coverage, 0) << glyph.code;
        }
    }
    // This runs after all glyphs have claimed their texels, so any remaining inked texel lies
    // outside every rectangle.
    for (size_t texel = 0; texel < font.alpha.size(); ++texel)
        if (font.alpha[texel] != 0)
        {
            ASSERT_NE(owner[texel], -1) << "texel " << texel << " is covered outside every glyph";
        }

    // A capital letter stands on the baseline one ascender below the pen and advances by its face advance.
    for (const BuiltGlyph& glyph : font.glyphs)
        if (glyph.code == 'H')
        {
            EXPECT_LT(glyph.vert.y, 0);
            EXPECT_GT(glyph.advance, glyph.vert.width);
        }
    // Comparing each key with its neighbour suffices, since a list in which every adjacent pair is
    // strictly ordered is sorted with no repeats.
    for (size_t i = 1; i < font.kerning.size(); ++i)
        EXPECT_TRUE(KerningKeyLess(font.kerning[i - 1].left, font.kerning[i - 1].right, font.kerning[i].left,
                                   font.kerning[i].right))
            << "kerning keys are in order and unique";
}

TEST(FontBuildTest, AGridFontPutsEachCodeInItsCell)
{
    FontBuildOptions options;
    options.facePath = kFace;
    options.pixelSize = 16;
    options.gridCells = 16;
    BuiltFont font;
    std::string error;
    ASSERT_TRUE(BuildFont(options, font, error)) << error;
    // 16 cells of 16 pixels make a 256-square atlas, and line spacing is then 1.0 rather than the
    // face's pixel spacing.
    EXPECT_EQ(font.width, 256);
    EXPECT_EQ(font.height, 256);
    EXPECT_FLOAT_EQ(font.lineSpacing, 1.0F);
    // Code 65 sits in row 4 (from the top), column 1; rows are stored from the bottom.
    auto cellCoverage = [&](int code) {
        int sum = 0;
        // For example, 'A' (65) is in column 65 % 16 = 1, so x0 = 16. It is in row 65 / 16 = 4
        // from the top, so y0 = 256 - 5 * 16 = 176 counting from the bottom.
        const int x0 = (code % 16) * 16;
        const int y0 = 256 - (code / 16 + 1) * 16;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                sum += font.alpha[static_cast<size_t>(y) * 256 + x];
        return sum;
    };
    EXPECT_GT(cellCoverage('A'), 0);
    EXPECT_EQ(cellCoverage(' '), 0);
    // Code 0 has a cell too, and that cell must stay empty.
    EXPECT_EQ(cellCoverage(0), 0);
}

class FontBuildToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart, and remove_all
        // clears anything a past process with the same id left behind.
        m_Folder = fs::temp_directory_path() / ("tavik-fontbuild-" + std::to_string(getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    ProcessResult Run(std::vector<std::string> arguments)
    {
        // Every run writes to m_Folder/Out, so all the tool's output lands in the folder that
        // WroteNothing inspects.
        arguments.push_back("-o");
        arguments.push_back((m_Folder / "Out").string());
        return RunProcess(TAVIK_BINARY_DIR "/Tools/FontBuild/tavik_fontbuild", arguments);
    }
    bool WroteNothing() const { return fs::is_empty(m_Folder); }

    fs::path m_Folder;
};

TEST_F(FontBuildToolTest, WritesTheFontAndTextureFields)
{
    const ProcessResult result = Run({kFace, "--size", "12", "--name", "Small", "--texture-id", "tex"});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    // The tool appends `.font.json` and `.texture.json` to the output name.
    EXPECT_TRUE(fs::exists(m_Folder / "Out.font.json"));
    EXPECT_TRUE(fs::exists(m_Folder / "Out.texture.json"));
}

TEST_F(FontBuildToolTest, BadInputIsRefusedNamingTheFileAndWritesNothing)
{
    const std::string missing = (m_Folder / "missing.ttf").string();
    struct Case
    {
        std::vector<std::string> arguments;
        std::string file;
    };
    // Each case must exit 1 and name the offending file: a missing face, sizes 3 and 129 on either
    // side of the accepted range, and size 128 both alone and with a 16-cell grid.
    const Case cases[] = {
        {{missing, "--size", "16"}, missing},
        {{kFace, "--size", "3"}, kFace},
        {{kFace, "--size", "129"}, kFace},
        {{kFace, "--size", "128"}, kFace},
        {{kFace, "--size", "128", "--grid", "16"}, kFace},
    };
    for (const Case& c : cases)
    {
        const ProcessResult result = Run(c.arguments);
        // arguments[2] is the size value in every case, so the trace shows the face and size of
        // the failing case.
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[2]);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_NE(result.errors.find(c.file), std::string::npos) << result.errors;
        // Since Run always passes -o into m_Folder, an empty folder shows that no partial output
        // was left.
        EXPECT_TRUE(WroteNothing());
    }
}
} // namespace
