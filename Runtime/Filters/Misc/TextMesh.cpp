/*
 * A text component that keeps one hidden mesh of its own, created in the constructor and held by
 * instance ID, and fills it from its settings. ApplyToMesh copies the settings into a
 * TextMeshGenerator, sizes its buffers at four vertices and six indices per code unit, generates,
 * then copies positions, UVs, bounds and triangles into the mesh. The mesh reaches the game
 * object's mesh renderer through LinkMeshRenderer, which runs on load, on each regeneration, and
 * from the added-component handler registered in InitializeClass. Class registration is handed to
 * the module initializer at the end.
 */
#include "Runtime/Filters/Misc/TextMesh.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/TextMeshGenerator.h"
#include "Runtime/Misc/EngineServices.h"

#include <vector>

template class TransferRedirects<TextMesh, Tavik::Component>;

namespace
{
constexpr int kMeshRendererClassID = 23;
constexpr int kTextMeshHideFlags = 13;

// Loaded by the first GetFont that finds no m_Font and kept from then on; a null load is tried
// again on the next call.
Font* gDefaultFont = nullptr;

// Registered under TextMesh's own class ID in InitializeClass, which is what makes the cast to
// TextMesh hold.
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}
} // namespace

// Turns an added spacing into a factor of the font's line height: a stored 2 with a font line
// spacing of 10 gives (2 + 10) / 10 = 1.2.
float ConvertAdditiveLineSpacing(float stored, const Font* font)
{
    if (font == nullptr || font->m_LineSpacing == 0.0F)
        return stored;
    return (stored + font->m_LineSpacing) / font->m_LineSpacing;
}

TextMesh::TextMesh(ObjectCreationMode mode) : TransferRedirects(mode)
{
    Mesh* mesh = new Mesh(kCreateObjectDefault);
    mesh->SetHideFlags(kTextMeshHideFlags);
    m_MeshID = mesh->GetInstanceID();
}

TextMesh::~TextMesh()
{
    if (Object* mesh = Object::IDToPointer(m_MeshID))
        DestroyObject(mesh);
}

int TextMesh::GetClassID() const
{
    return GetClassIDStatic();
}

// Restores the same values as the member initializers; the text and the font are left as they are.
void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1.0F;
    m_LineSpacing = 1.0F;
    m_TabSize = 4.0F;
}

// SetupMeshRenderer links only when active, while ApplyToMesh links again regardless before
// refilling the mesh.
void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetupMeshRenderer();
    ApplyToMesh();
}

Mesh* TextMesh::GetMesh() const
{
    return dynamic_cast<Mesh*>(Object::IDToPointer(m_MeshID));
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    if (gDefaultFont == nullptr)
        gDefaultFont = LoadBuiltinDefaultFont();
    return gDefaultFont;
}

void TextMesh::SetText(const std::string& text)
{
    // Other settings changed since the last ApplyToMesh stay unapplied when the new text is equal.
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::LinkMeshRenderer()
{
    const Tavik::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (Tavik::Component* renderer = gameObject->QueryComponentImplementation(kMeshRendererClassID))
        GetEngineServices().meshRenderers->SetRendererSharedMesh(*renderer, m_MeshID);
}

void TextMesh::SetupMeshRenderer()
{
    if (IsActive())
        LinkMeshRenderer();
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    // Linked here without the active check, and the mesh is cleared before the font check, so a
    // missing font leaves an empty mesh on the renderer.
    LinkMeshRenderer();
    mesh->Clear();
    Font* font = GetFont();
    // Without any font nothing can be laid out: the mesh stays empty rather than showing an old text.
    if (font == nullptr)
        return;

    TextMeshGenerator generator;
    generator.SetFont(font);
    generator.SetText(m_Text);
    generator.m_OffsetZ = m_OffsetZ;
    generator.m_Alignment = m_Alignment;
    generator.m_Anchor = m_Anchor;
    generator.m_LineSpacing = m_LineSpacing;
    generator.m_CharacterSize = m_CharacterSize;
    // Rectangle fonts are laid out at a tenth of their size.
    if (!font->m_GridFont)
        generator.m_CharacterSize *= 0.1F;
    // Tab stops in layout units: tab size 4, a font tab width of 10 and a rectangle font's
    // character size of 0.1 give a stop every 4 units.
    generator.m_TabSize = m_TabSize * font->GetTabWidth() * generator.m_CharacterSize;

    // Generate writes at most four vertices and six indices per code unit of the already cut text,
    // so "Hi" needs room for 8 vertices and 12 indices.
    const size_t codeUnits = generator.m_Text.size();
    std::vector<TextMeshGenerator::Vertex> vertices(codeUnits * 4);
    std::vector<uint16_t> indices(codeUnits * 6);
    int vertexCount = 0;
    int indexCount = 0;
    AABB bounds;
    generator.Generate(vertices.data(), indices.data(), vertexCount, indexCount, bounds);

    // Only the vertices Generate wrote are copied; the rest of the buffers is dropped.
    mesh->m_Vertices.resize(vertexCount);
    mesh->m_UV.resize(vertexCount);
    for (int i = 0; i < vertexCount; ++i)
    {
        mesh->m_Vertices[i] = vertices[i].position;
        mesh->m_UV[i] = vertices[i].uv;
    }
    mesh->SetBounds(bounds);
    mesh->SetSubMeshCount(1);
    mesh->SetTriangles(indices.data(), static_cast<unsigned>(indexCount), 0, false);
    mesh->SetChannelsDirty(true, true);
}

void TextMesh::RegisterClass()
{
    RegisterClassWithBase<TextMesh>("TextMesh", false);
}

void TextMesh::InitializeClass()
{
    // Version 1 kept the font under another name.
    SafeBinaryRead::RegisterAllowNameConversion("TextMesh", "m_Settings", "m_Font");
    Tavik::GameObject::RegisterMessageHandler(GetClassIDStatic(), Tavik::kDidAddComponent, &OnDidAddComponent,
                                              Tavik::kDidAddComponent.parameterClassName);
}

void TextMesh::CleanupClass()
{
}

Object* TextMesh::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TextMesh>(mode);
}

void ForceInclude_TextMesh()
{
}

namespace
{
void InitializeTextMeshModule()
{
    RegisterInitializeClassCallback(TextMesh::GetClassIDStatic(), &TextMesh::RegisterClass,
                                    &TextMesh::InitializeClass, &TextMesh::CleanupClass);
}

const ModuleInitializerRegistration gTextMeshModule("TextMesh", &InitializeTextMeshModule);
} // namespace
