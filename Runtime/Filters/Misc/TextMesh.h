#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <cstdint>
#include <string>
#include <type_traits>

class Mesh;

// A text shown as geometry in the scene: the component fills a mesh of its own with the text's quads
// and hands it to its game object's mesh renderer, which draws it.
class TextMesh : public TransferRedirects<TextMesh, Tavik::Component>
{
public:
    using Super = Tavik::Component;

    explicit TextMesh(ObjectCreationMode mode);
    ~TextMesh() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetClassID() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const std::string& GetText() const { return m_Text; }
    // An equal text changes nothing; another one regenerates the mesh.
    void SetText(const std::string& text);
    // m_Font, else the built-in default font.
    Font* GetFont() const;
    void SetFont(PPtr<Font> font) { m_Font = font; }
    void ApplyToMesh();
    // When active, gives the game object's mesh renderer this component's mesh.
    void SetupMeshRenderer();
    Mesh* GetMesh() const;

    static int GetClassIDStatic() { return 102; }
    static const char* GetTypeString() { return "TextMesh"; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    float m_OffsetZ = 0;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0F;
    float m_LineSpacing = 1.0F;
    float m_TabSize = 4.0F;

private:
    // Hands the mesh to the game object's mesh renderer, if any.
    void LinkMeshRenderer();

    std::string m_Text;
    PPtr<Font> m_Font;
    // Held by instance ID: the mesh is destroyed with the component, unless something destroyed it first.
    int32_t m_MeshID = 0;
};

// Older data held the line spacing as an addition to the font's line height; a font line height of
// 0 keeps the stored value.
float ConvertAdditiveLineSpacing(float stored, const Font* font);

template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        if (transfer.IsOldVersion(1) || transfer.IsOldVersion(2))
            m_LineSpacing = ConvertAdditiveLineSpacing(m_LineSpacing, GetFont());
}

void ForceInclude_TextMesh();
