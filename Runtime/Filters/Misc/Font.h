#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Utilities/sorted_vector.h"
#include "Runtime/Utilities/vector_map.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

class Texture;
namespace Tavik
{
class Material;
}

// The name under which the built-in resources hold the default font, its material and its texture.
extern const char* const kDefaultFontName;

// A bitmap font: a glyph texture and, per character, where to sample it, where to put the glyph's
// quad relative to the pen and how far to move the pen on. A grid font's texture is a grid of equal
// cells; a rectangle font lists a record per glyph.
class Font : public TransferRedirects<Font, NamedObject>
{
public:
    using Super = NamedObject;

    // One glyph record; laid out in memory exactly as in a data file (ten 4-byte values).
    struct CharacterInfo
    {
        int32_t index = -1;
        Rectf uv;
        Rectf vert;
        float width = 0;

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
        static const char* GetTypeString() { return "CharacterInfo"; }
    };

    struct CharacterIndexOf
    {
        int32_t operator()(const CharacterInfo& info) const { return info.index; }
    };

    using KerningKey = std::pair<uint16_t, uint16_t>;
    // Keys compare by the low bytes of both characters, each read as a signed byte.
    struct KerningCompare
    {
        bool operator()(const KerningKey& a, const KerningKey& b) const;
    };
    // Pair kerning in stored order: readers append without sorting (the awake sorts), lookups
    // binary-search with KerningCompare.
    struct KerningValues : std::vector<std::pair<KerningKey, float>>
    {
        using vector::vector;
        using key_type = KerningKey;
        using mapped_type = float;
        void insert(const value_type& entry) { push_back(entry); }
    };

    explicit Font(ObjectCreationMode mode);
    ~Font() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetGlyphNo(int character) const;
    void GetCharacterRenderInfo(int character, Rectf& vert, Rectf& uv) const;
    float GetCharacterWidth(int character) const;
    float GetTabWidth() const;
    bool HasCharacter(int character) const;
    float GetPixelScale() const;
    // The same for a caller that already holds the font's texture (what GetTexture returns).
    float GetPixelScale(const Texture* texture) const;
    // The extra advance between two characters as they stand in the text; false when no entry matches.
    bool FindKerning(int previous, int character, float& value) const;
    void CacheRects();

    // The glyph texture: m_Texture, else the default material's "_MainTex"; null when neither.
    Texture* GetTexture() const;

    static int GetClassIDStatic() { return 128; }
    static const char* GetTypeString() { return "Font"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    // Read directly by the text code.
    KerningValues m_KerningValues;
    std::vector<std::pair<int32_t, float>> m_PerCharacterKerning;
    vector_map<int32_t, float> m_PerCharacterKerningMap;
    float m_Kerning = 1.0F;
    float m_LineSpacing = 0.1F;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_FontCountX = 16;
    int32_t m_FontCountY = 16;
    int32_t m_ConvertCase = 0;
    PPtr<Tavik::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    bool m_GridFont = true;
    std::vector<CharacterInfo> m_CharacterRects;
    sorted_vector<CharacterInfo, int32_t, CharacterIndexOf> m_HighCharacterRects;
    std::array<CharacterInfo, 256> m_LowCharacterRects;
    Vector2f m_HackedOffset = Vector2f(0, 0);

private:
    // Cell counts of 0 or below would divide by zero: they act as 1.
    int CellsX() const { return m_FontCountX > 0 ? m_FontCountX : 1; }
    int CellsY() const { return m_FontCountY > 0 ? m_FontCountY : 1; }
    // The record of a rectangle font's glyph; null when there is none.
    const CharacterInfo* FindRect(int glyph) const;
};

template <>
struct SerializeTraits<Font::CharacterInfo>
{
    static const char* GetTypeString() { return "CharacterInfo"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kIsPlainRun = true;
    static constexpr int64_t kMinStreamSize = 40;
    template <class TransferFunction>
    static void Transfer(Font::CharacterInfo& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
static_assert(sizeof(Font::CharacterInfo) == 40, "a glyph record is read as one block");

template <>
struct SerializeTraits<Font::KerningValues> : MapSerializeTraits<Font::KerningValues>
{
    static const char* GetTypeString() { return "map"; }
};

template <class TransferFunction>
void Font::CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
    // Records stored before the advance width existed advance by their quad's width.
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        if (!transfer.IsCurrentVersion())
            width = vert.width;
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_FontCountX, "m_FontCountX");
    transfer.Transfer(m_FontCountY, "m_FontCountY");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_CharacterRects, "m_CharacterRects", 1);
    transfer.Transfer(m_Texture, "m_Texture", 1);
    transfer.Transfer(m_KerningValues, "m_KerningValues", 1);
    // Through a byte so that a stored value other than 0 or 1 cannot reach a C++ bool.
    uint8_t gridFont = m_GridFont ? 1 : 0;
    // The object ends on this byte: no padding follows it.
    transfer.TransferWithTypeString(gridFont, "m_GridFont", "bool", 1);
    if (transfer.IsReading())
        m_GridFont = gridFont != 0;
    // Version 1 stored the line spacing without the line itself.
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        if (transfer.IsOldVersion(1))
            m_LineSpacing += 1.0F;
}

// The built-in default font from the built-in resources (hide flags 15); null when it cannot be
// loaded. Every text module keeps its own cached pointer to it.
Font* LoadBuiltinDefaultFont();

void ForceInclude_Font();
