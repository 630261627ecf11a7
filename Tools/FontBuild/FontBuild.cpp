/*
 * Renders a font face into an Alpha8 atlas whose rows run from the bottom, and describes each
 * glyph. BuildFont checks the pixel size, opens the face through FreeType at that size, and takes
 * the line spacing. It then builds either a grid font, with one fixed cell per code, or a
 * rectangle font. For a rectangle font, the rendered glyphs are sorted tallest first, shelf-packed
 * into the smallest fitting power-of-two atlas, and copied in. Their normalized uv and vertex
 * rectangles are recorded, and kerning pairs are gathered in key order. Library owns the FreeType
 * handles, so every return from BuildFont releases them.
 */
#include "Tools/FontBuild/FontBuild.h"

#include "Runtime/Filters/Misc/KerningOrder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace
{
// The number of empty texels kept between bitmaps and around the atlas edge, so that bilinear
// sampling does not bleed into a neighbour.
constexpr int kPadding = 1;

// The destructor frees the face before the library that created it. Either handle may still be
// null when opening failed partway.
struct Library
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// One rendered glyph. left and top are FreeType's bitmap bearings in pixels, and advance is in
// pixels. Pack fills in x and y.
struct Rendered
{
    int code;
    int left;
    int top;
    int width;
    int height;
    float advance;
    std::vector<uint8_t> rows; // from the top
    int x = 0;                 // atlas position of the bitmap's bottom-left texel
    int y = 0;
};

// Returns false when FreeType cannot load or render the code. The advance comes from 26.6 fixed
// point, so 640 becomes 10 pixels.
bool RenderGlyph(FT_Face face, int code, Rendered& glyph)
{
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.code = code;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0F;
    glyph.rows.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int row = 0; row < glyph.height; ++row)
        for (int column = 0; column < glyph.width; ++column)
        {
            const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
            uint8_t value = line[column];
            // A monochrome bitmap packs 8 pixels a byte, with the highest bit first, and each
            // pixel is widened to 0 or 255. For example, column 10 reads byte 1 with mask 0x80 >>
            // 2 = 0x20.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                value = (line[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
            glyph.rows[static_cast<size_t>(row) * glyph.width + column] = value;
        }
    return true;
}

// Copies a bitmap (rows from the top) into the atlas (rows from the bottom) with its bottom-left
// texel at (x, y), cut to the rectangle [clipX, clipX + clipW) x [clipY, clipY + clipH).
void Blit(const Rendered& glyph, int x, int y, BuiltFont& font, int clipX, int clipY, int clipW, int clipH)
{
    for (int row = 0; row < glyph.height; ++row)
        for (int column = 0; column < glyph.width; ++column)
        {
            const int tx = x + column;
            // Flips rows so the atlas runs bottom-up. With height 5 and y 10, bitmap row 0 (the
            // top) lands on atlas row 14, and row 4 on row 10.
            const int ty = y + (glyph.height - 1 - row);
            if (tx < clipX || tx >= clipX + clipW || ty < clipY || ty >= clipY + clipH)
                continue;
            font.alpha[static_cast<size_t>(ty) * font.width + tx] = glyph.rows[static_cast<size_t>(row) * glyph.width + column];
        }
}

// Shelf packing, tallest first, with kPadding texels around every bitmap; false when they do not fit.
bool Pack(std::vector<Rendered*>& order, int width, int height)
{
    // Positions from an earlier failed attempt are simply overwritten, so Pack can be retried with
    // another size. Example at width 32 with glyphs 10 wide: x goes 1, 12, 23, and the next glyph
    // wraps since 23 + 10 + 1 = 34 > 32.
    int x = kPadding;
    int y = kPadding;
    int shelf = 0;
    for (Rendered* glyph : order)
    {
        if (x + glyph->width + kPadding > width)
        {
            x = kPadding;
            // The next shelf starts above the tallest bitmap of the current one, plus padding.
            y += shelf + kPadding;
            shelf = 0;
        }
        // A bitmap wider than the atlas allows would never fit even on a fresh shelf, so the
        // attempt fails rather than looping.
        if (glyph->width + 2 * kPadding > width || y + glyph->height + kPadding > height)
            return false;
        glyph->x = x;
        glyph->y = y;
        // A zero-width bitmap, such as a space, still moves x by the padding.
        x += glyph->width + kPadding;
        shelf = std::max(shelf, glyph->height);
    }
    return true;
}

// Code order is 32-126, then 160-255, then the extra codes in their given order. An extra code
// already listed, or repeated among the extras, is added once.
std::vector<int> RectangleFontCodes(const FontBuildOptions& options)
{
    std::vector<int> codes;
    for (int code = 32; code <= 126; ++code)
        codes.push_back(code);
    for (int code = 160; code <= 255; ++code)
        codes.push_back(code);
    for (int code : options.extraCodes)
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    return codes;
}

bool BuildRectangleFont(FT_Face face, const FontBuildOptions& options, BuiltFont& font, std::string& error)
{
    // The ascender in pixels, taken from 26.6 fixed point. Vertex rectangles are placed relative
    // to it.
    const float ascender = static_cast<float>(face->size->metrics.ascender) / 64.0F;
    std::vector<Rendered> glyphs;
    for (int code : RectangleFontCodes(options))
    {
        Rendered glyph{};
        // Codes the face has no glyph for, or that fail to render, are left out of the font
        // entirely.
        if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) != 0 && RenderGlyph(face, code, glyph))
            glyphs.push_back(std::move(glyph));
    }
    // order points into glyphs, so glyphs must not grow after this point. The stable sort keeps
    // code order among bitmaps of equal height.
    std::vector<Rendered*> order;
    for (Rendered& glyph : glyphs)
        order.push_back(&glyph);
    std::stable_sort(order.begin(), order.end(),
                     [](const Rendered* a, const Rendered* b) { return a->height > b->height; });

    // The smallest power-of-two atlas that holds them: squares and squares cut in half.
    bool packed = false;
    // Tries 32x16, 32x32, 64x32, 64x64 and so on up to kMaxAtlasSize square, stopping at the first
    // one that packs.
    for (int size = 32; size <= kMaxAtlasSize && !packed; size *= 2)
        for (int height : {size / 2, size})
            if (!packed && Pack(order, size, height))
            {
                font.width = size;
                font.height = height;
                packed = true;
            }
    if (!packed)
    {
        error = options.facePath + ": the glyphs at " + std::to_string(options.pixelSize) +
                " pixels do not fit an atlas of " + std::to_string(kMaxAtlasSize) + " x " +
                std::to_string(kMaxAtlasSize);
        return false;
    }
    font.alpha.assign(static_cast<size_t>(font.width) * font.height, 0);
    const float w = static_cast<float>(font.width);
    const float h = static_cast<float>(font.height);
    for (const Rendered& glyph : glyphs)
    {
        Blit(glyph, glyph.x, glyph.y, font, 0, 0, font.width, font.height);
        // uv is the bitmap's rectangle divided by the atlas size. vert starts at the left bearing
        // and at the bitmap top relative to the ascender, and has a negative height so it runs
        // downward. For example, with ascender 12, top 10 and height 10, vert spans y -2 to -12.
        font.glyphs.push_back(BuiltGlyph{
            glyph.code,
            Rectf(static_cast<float>(glyph.x) / w, static_cast<float>(glyph.y) / h,
                  static_cast<float>(glyph.width) / w, static_cast<float>(glyph.height) / h),
            Rectf(static_cast<float>(glyph.left), static_cast<float>(glyph.top) - ascender,
                  static_cast<float>(glyph.width), -static_cast<float>(glyph.height)),
            glyph.advance});
    }

    // Pair kerning in key order; of keys that agree in their low bytes the first found stays.
    if (FT_HAS_KERNING(face))
        for (const Rendered& left : glyphs)
            for (const Rendered& right : glyphs)
            {
                // Every ordered pair of rendered glyphs is asked for, so n glyphs make n² lookups.
                // Pairs with no adjustment are not stored.
                FT_Vector kern;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left.code), FT_Get_Char_Index(face, right.code),
                                   FT_KERNING_DEFAULT, &kern) != 0 ||
                    kern.x == 0)
                    continue;
                const BuiltKerning entry{static_cast<uint16_t>(left.code), static_cast<uint16_t>(right.code),
                                         static_cast<float>(kern.x) / 64.0F};
                const auto less = [](const BuiltKerning& a, const BuiltKerning& b) {
                    return KerningKeyLess(a.left, a.right, b.left, b.right);
                };
                // lower_bound gives the first entry not less than the new one. If the new one is
                // not less than that entry either, the two keys are equivalent, and the entry
                // already there is kept.
                const auto at = std::lower_bound(font.kerning.begin(), font.kerning.end(), entry, less);
                if (at == font.kerning.end() || less(entry, *at))
                    font.kerning.insert(at, entry);
            }
    return true;
}

bool BuildGridFont(FT_Face face, const FontBuildOptions& options, BuiltFont& font, std::string& error)
{
    const int cell = options.pixelSize;
    // The atlas is a square of gridCells cells of pixelSize each. For example, 16 cells of 16
    // pixels give 256 x 256.
    const int size = options.gridCells * cell;
    if (size > kMaxAtlasSize)
    {
        error = options.facePath + ": " + std::to_string(options.gridCells) + " cells of " + std::to_string(cell) +
                " pixels do not fit an atlas of " + std::to_string(kMaxAtlasSize) + " x " +
                std::to_string(kMaxAtlasSize);
        return false;
    }
    font.width = size;
    font.height = size;
    font.gridCells = options.gridCells;
    // A grid font's units are cells: one line is one cell high.
    font.lineSpacing = 1.0F;
    font.alpha.assign(static_cast<size_t>(size) * size, 0);
    // The ascender in whole pixels; the integer division drops the fraction of the 26.6 value.
    const int ascender = static_cast<int>(face->size->metrics.ascender / 64);
    for (int code = 0; code < options.gridCells * options.gridCells; ++code)
    {
        Rendered glyph{};
        if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0 || !RenderGlyph(face, code, glyph))
            continue;
        // Cell n counts row by row from the top left; the glyph sits on the cell's baseline.
        const int cellX = (code % options.gridCells) * cell;
        // Atlas rows run from the bottom, so cell row 0 is the top band. With size 256, cell 16
        // and 16 cells, code 17 gets cellX 16 and cellY 256 - 32 = 224.
        const int cellY = size - (code / options.gridCells + 1) * cell;
        // A negative left bearing is clamped so the bitmap starts inside its cell.
        const int x = cellX + std::max(0, glyph.left);
        // The bitmap's top sits ascender - top below the cell's top edge. With cell 16, ascender
        // 12, top 10 and height 10, y is cellY + 16 - 2 - 10 = cellY + 4. Anything reaching past
        // the cell is cut by the clip in Blit.
        const int y = cellY + cell - (ascender - glyph.top) - glyph.height;
        Blit(glyph, x, y, font, cellX, cellY, cell, cell);
    }
    return true;
}
} // namespace

bool BuildFont(const FontBuildOptions& options, BuiltFont& font, std::string& error)
{
    // Resets the output first, so nothing from an earlier build survives a failure.
    font = BuiltFont();
    if (options.pixelSize < kMinPixelSize || options.pixelSize > kMaxPixelSize)
    {
        error = options.facePath + ": the pixel size " + std::to_string(options.pixelSize) + " is outside " +
                std::to_string(kMinPixelSize) + ".." + std::to_string(kMaxPixelSize);
        return false;
    }
    Library library;
    if (FT_Init_FreeType(&library.library) != 0 ||
        FT_New_Face(library.library, options.facePath.c_str(), 0, &library.face) != 0)
    {
        error = options.facePath + ": cannot read the face";
        return false;
    }
    if (FT_Set_Pixel_Sizes(library.face, 0, static_cast<FT_UInt>(options.pixelSize)) != 0)
    {
        error = options.facePath + ": the face has no size of " + std::to_string(options.pixelSize) + " pixels";
        return false;
    }
    // Line spacing is the face's line height in pixels, from 26.6 fixed point. A grid build
    // replaces it with 1.
    font.lineSpacing = static_cast<float>(library.face->size->metrics.height) / 64.0F;
    return options.gridCells > 0 ? BuildGridFont(library.face, options, font, error)
                                 : BuildRectangleFont(library.face, options, font, error);
}
