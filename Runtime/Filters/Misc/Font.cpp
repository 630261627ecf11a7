/*
 * Maps character codes to glyph numbers, looks up glyph rectangles and widths, and finds pair
 * kerning for a font. Glyphs come either from a grid of equal cells over the texture or from
 * stored character rects. CacheRects splits those rects into a 256-entry table for glyphs 0 to 255
 * and a searchable set for higher glyphs. AwakeFromLoad rebuilds these caches and the
 * per-character kerning map, which lookups then read. A change made after loading also makes every
 * text mesh apply itself again.
 */
#include "Runtime/Filters/Misc/Font.h"

#include "External/brisol/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Filters/Misc/KerningOrder.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

// Explicit instantiation of the transfer redirects for Font, with NamedObject as the base.
template class TransferRedirects<Font, NamedObject>;

const char* const kDefaultFontName = "Arial Rounded Bold.ttf";

namespace
{
// The low byte of a character read as a signed byte.
int SignedLowByte(int character)
{
    // Bytes 128 to 255 become negative: 0xE9 gives -23.
    return static_cast<int8_t>(static_cast<uint8_t>(character & 0xFF));
}
} // namespace

bool Font::KerningCompare::operator()(const KerningKey& a, const KerningKey& b) const
{
    return KerningKeyLess(a.first, a.second, b.first, b.second);
}

Font::Font(ObjectCreationMode mode) : TransferRedirects(mode)
{
}

Font::~Font() = default;

int Font::GetClassID() const
{
    return GetClassIDStatic();
}

void Font::Reset()
{
    Super::Reset();
    m_AsciiStartOffset = 0;
    m_Kerning = 1.0F;
    m_LineSpacing = 0.1F;
    m_FontCountX = 16;
    m_FontCountY = 16;
    m_ConvertCase = 0;
}

void Font::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_FontCountX <= 0 || m_FontCountY <= 0)
        LogString("Font " + GetName() + ": a cell count of 0 or less acts as 1");
    // Lookups binary-search the pair kerning: data stored out of order is put in order, keeping the
    // stored order of keys that compare equal.
    if (!std::is_sorted(m_KerningValues.begin(), m_KerningValues.end(),
                        [](const auto& a, const auto& b) { return KerningCompare()(a.first, b.first); }))
        std::stable_sort(m_KerningValues.begin(), m_KerningValues.end(),
                         [](const auto& a, const auto& b) { return KerningCompare()(a.first, b.first); });

    // The map is keyed by glyph number, so lookups can use GetGlyphNo's result directly.
    m_PerCharacterKerningMap.clear();
    for (const auto& [character, factor] : m_PerCharacterKerning)
        m_PerCharacterKerningMap.insert_one(character - m_AsciiStartOffset, factor);
    CacheRects();

    // A font changed after loading: text meshes pick it up.
    if ((mode & kDidLoadFromDisk) == 0)
    {
        std::vector<Object*> meshes;
        Object::FindObjectsOfType(TextMesh::GetClassIDStatic(), &meshes);
        for (Object* mesh : meshes)
            static_cast<TextMesh*>(mesh)->ApplyToMesh();
    }
}

void Font::CacheRects()
{
    m_LowCharacterRects.fill(CharacterInfo());
    m_HighCharacterRects.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // An index of -1 takes the rect's position in the stored list.
        if (info.index == -1)
            info.index = static_cast<int32_t>(i);
        // Other negative indices describe no glyph.
        if (info.index < 0)
            continue;
        // Glyphs 0 to 255 go into the fixed table and higher glyphs go into the set, which
        // FindRect searches by glyph.
        if (info.index <= 255)
            m_LowCharacterRects[info.index] = info;
        else
            m_HighCharacterRects.insert_one(info);
    }
}

int Font::GetGlyphNo(int character) const
{
    // Case conversion reads only the character's low byte, as a signed value, so 0x141 maps like
    // 0x41 and bytes 128 to 255 come out negative before the offset is subtracted.
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        int c = SignedLowByte(character);
        if (m_ConvertCase == 1 && c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        else if (m_ConvertCase == 2 && c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        return c - m_AsciiStartOffset;
    }
    return character - m_AsciiStartOffset;
}

const Font::CharacterInfo* Font::FindRect(int glyph) const
{
    if (glyph < 0)
        return nullptr;
    if (glyph <= 255)
        return &m_LowCharacterRects[glyph];
    const auto found = m_HighCharacterRects.find(glyph);
    return found != m_HighCharacterRects.end() ? &*found : nullptr;
}

void Font::GetCharacterRenderInfo(int character, Rectf& vert, Rectf& uv) const
{
    const int glyph = GetGlyphNo(character);
    if (m_GridFont)
    {
        // Example with CellsX and CellsY both 16: glyph 17 lands in column 1, row 1, giving uv
        // left 0.0625, bottom 0.875, and width and height 0.0625; rows count down from the top of
        // the texture.
        const int cellsX = CellsX();
        const int column = glyph % cellsX;
        const int row = glyph / cellsX;
        const float left = static_cast<float>(column) / static_cast<float>(cellsX);
        const float cellHeight = 1.0F / static_cast<float>(CellsY());
        const float top = 1.0F - static_cast<float>(row) * cellHeight;
        const float bottom = top - cellHeight;
        const float right = 1.0F / static_cast<float>(cellsX) + left;
        // Every grid glyph gets the same quad, one unit wide and one unit down.
        vert = Rectf(0, 0, 1, -1);
        uv = Rectf(left, bottom, right - left, top - bottom);
        return;
    }
    if (const CharacterInfo* info = FindRect(glyph))
    {
        vert = info->vert;
        uv = info->uv;
        return;
    }
    // A glyph without a rect gets empty rects.
    vert = Rectf();
    uv = Rectf();
}

float Font::GetCharacterWidth(int character) const
{
    const int glyph = GetGlyphNo(character);
    if (m_GridFont)
    {
        const auto found = m_PerCharacterKerningMap.find(glyph);
        // Grid glyphs scale m_Kerning by their per-character factor and use plain m_Kerning when
        // no factor is stored.
        return found != m_PerCharacterKerningMap.end() ? found->second * m_Kerning : m_Kerning;
    }
    const CharacterInfo* info = FindRect(glyph);
    // A glyph without a rect has zero width.
    return info != nullptr ? info->width * m_Kerning : 0.0F;
}

float Font::GetTabWidth() const
{
    // Grid fonts measure the tab glyph, while other fonts measure the space.
    return GetCharacterWidth(m_GridFont ? '\t' : ' ');
}

bool Font::HasCharacter(int character) const
{
    // A code below the first character lies outside the glyph table, grid or not.
    const int glyph = GetGlyphNo(character);
    if (glyph < 0)
        return false;
    if (m_GridFont)
        return glyph < CellsX() * CellsY();
    if (glyph <= 255)
        return m_LowCharacterRects[glyph].width != 0.0F;
    return m_HighCharacterRects.find(glyph) != m_HighCharacterRects.end();
}

bool Font::FindKerning(int previous, int character, float& value) const
{
    // Both codes are cut to 16 bits to form the key.
    const KerningKey key(static_cast<uint16_t>(previous), static_cast<uint16_t>(character));
    const KerningCompare less;
    const auto found = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key,
                                        [&](const auto& entry, const KerningKey& k) { return less(entry.first, k); });
    // lower_bound finds the first entry not below the key, which matches only if the key is not
    // below it either; among equal keys the first in stored order wins, because the sort was
    // stable.
    if (found == m_KerningValues.end() || less(key, found->first))
        return false;
    value = found->second;
    return true;
}

Texture* Font::GetTexture() const
{
    // An assigned texture takes priority over the default material's main texture.
    if (Texture* texture = m_Texture)
        return texture;
    Tavik::Material* material = m_DefaultMaterial;
    if (material == nullptr)
        return nullptr;
    static const Brisol::FastPropertyName kMainTex("_MainTex");
    return material->GetTexture(kMainTex);
}

float Font::GetPixelScale() const
{
    return GetPixelScale(GetTexture());
}

float Font::GetPixelScale(const Texture* texture) const
{
    if (texture == nullptr)
    {
        ErrorStringObject("Unable to find texture for font", this);
        return 1.0F;
    }
    if (!m_GridFont)
        return 1.0F;
    // A texture narrower than its cell count has no whole pixel per cell: no scale rather than an infinite one.
    const int cellWidth = texture->GetDataWidth() / CellsX();
    return cellWidth > 0 ? 1.0F / static_cast<float>(cellWidth) : 1.0F;
}

Font* LoadBuiltinDefaultFont()
{
    return static_cast<Font*>(
        GetBuiltinResourceManager().GetResource(Font::GetClassIDStatic(), kDefaultFontName, 15));
}

void Font::RegisterClass()
{
    RegisterClassWithBase<Font>("Font", false);
}

Object* Font::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<Font>(mode);
}

void ForceInclude_Font()
{
}

namespace
{
void InitializeFontModule()
{
    // Registers RegisterClass as the class's initialise callback.
    RegisterInitializeClassCallback(Font::GetClassIDStatic(), &Font::RegisterClass, nullptr, nullptr);
}

// A namespace-scope object ties InitializeFontModule to the module name "Font".
const ModuleInitializerRegistration gFontModule("Font", &InitializeFontModule);
} // namespace
