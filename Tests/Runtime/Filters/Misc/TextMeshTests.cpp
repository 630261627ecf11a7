/*
 * Lays out text through TextMesh with small test fonts and checks the mesh it produces: vertex
 * positions, vertex and index counts, bounds, and when the mesh is rebuilt or left alone. The
 * fixture makes one game object per test, attaches components to it through Add, and gives each
 * text mesh the rectangle font. Later tests follow the same mesh through a font change, a mesh
 * renderer added afterwards and the component's destruction. The last test feeds older serialised
 * layouts through ReadTolerantly to check how line spacing is converted and where the font
 * reference is found.
 */
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Tests/Runtime/Camera/TolerantRead.h"
#include "Tests/Runtime/Filters/Misc/FontTestSupport.h"

#include <vector>

namespace
{
using Tavik::GameObject;

class TextMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The static initialiser runs only on the first SetUp, so class registration and the
        // message handler rebuild happen once per process, not once per test.
        static const bool handlers = [] {
            EnsureClassesRegistered();
            GameObject::InitializeMessageIdentifiers();
            RebuildEngineMessageHandlers();
            return true;
        }();
        (void)handlers;
        m_GameObject = new GameObject(kCreateObjectDefault);
        m_GameObject->Reset();
        m_Font = MakeRectangleFont();
    }
    void TearDown() override { DestroyObject(m_GameObject); }

    template <class T>
    T& Add()
    {
        // Each component is created, reset and attached to the fixture's game object, in the same
        // order for TextMesh and MeshRenderer.
        auto* component = new T(kCreateObjectDefault);
        component->Reset();
        m_GameObject->AddComponent(*component);
        return *component;
    }
    TextMesh& AddTextMesh()
    {
        TextMesh& text = Add<TextMesh>();
        text.SetFont(m_Font.get());
        return text;
    }

    GameObject* m_GameObject = nullptr;
    FontHolder m_Font;
};

TEST_F(TextMeshTest, ARectangleFontIsLaidOutAtATenthOfItsSize)
{
    TextMesh& text = AddTextMesh();
    text.SetText("AB\nA");
    const Mesh& mesh = *text.GetMesh();
    // Four vertices per code unit: "AB\nA" has four code units, the newline included, so 16.
    ASSERT_EQ(mesh.GetVertexCount(), 16);
    // Vertex 1 is the right edge of the first glyph, which is 0.1 wide at a tenth of the font's
    // size.
    EXPECT_FLOAT_EQ(mesh.m_Vertices[1].x, 0.1F);
    EXPECT_FLOAT_EQ(mesh.m_Vertices[2].y, -0.1F);
    // Vertex 12 is the first vertex of the fourth code unit, the second line's A, while vertex 2
    // is the bottom of the first line's glyph at -0.1.
    EXPECT_FLOAT_EQ(mesh.m_Vertices[12].y, -0.2F) << "lines 1 x the font's line height x 0.1 apart";
    // The first line's two glyphs of width 0.1 give the widest x, 0.2.
    EXPECT_FLOAT_EQ(mesh.GetBounds().GetMax().x, 0.2F);

    // With a grid font the character size is the component's own.
    FontHolder grid = MakeGridFont();
    text.SetFont(grid.get());
    text.m_CharacterSize = 2;
    text.ApplyToMesh();
    EXPECT_FLOAT_EQ(text.GetMesh()->m_Vertices[1].x, 2.0F);
    // Points the text back at the fixture's font before grid's holder leaves scope.
    text.SetFont(m_Font.get());
}

TEST_F(TextMeshTest, TabStopsAreTheTabSizeInSpaceWidthsAtTheCharacterSize)
{
    TextMesh& text = AddTextMesh();
    text.m_TabSize = 3;
    text.SetText("A\tB");
    // Vertex 8 starts B, the third code unit; a tab size of 3 puts it 3 space widths of 0.1 along,
    // at 0.3.
    EXPECT_FLOAT_EQ(text.GetMesh()->m_Vertices[8].x, 0.3F);
}

TEST_F(TextMeshTest, FourVerticesPerCodeUnitAndSixIndicesPerGlyph)
{
    TextMesh& text = AddTextMesh();
    text.SetText("A B\nA");
    const Mesh& mesh = *text.GetMesh();
    // Five code units give 20 vertices and 20 UVs, but only the three glyphs A, B and A get
    // indices: 3 × 6 = 18.
    EXPECT_EQ(mesh.GetVertexCount(), 20);
    EXPECT_EQ(mesh.m_UV.size(), 20u);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_EQ(mesh.GetTotalndexCount(), 18u);
}

TEST_F(TextMeshTest, AnEqualTextLeavesTheMeshAlone)
{
    TextMesh& text = AddTextMesh();
    text.SetText("AB");
    Mesh& mesh = *text.GetMesh();
    // Marks the mesh by hand so that a rebuild would show up as the mark being overwritten.
    mesh.m_Vertices[0] = Vector3f(9, 9, 9);
    text.SetText("AB");
    EXPECT_EQ(mesh.m_Vertices[0], Vector3f(9, 9, 9));
    text.SetText("BA");
    // Different text rebuilds the mesh, putting the first glyph's corner back at the origin.
    EXPECT_EQ(mesh.m_Vertices[0], Vector3f(0, 0, 0));
}

TEST_F(TextMeshTest, TheEmptyTextLeavesOneEmptySubmeshAndZeroBoundsAtTheOffset)
{
    TextMesh& text = AddTextMesh();
    text.SetText("AB");
    // The offset is assigned directly, so it is used only by the next rebuild, which the empty
    // text triggers.
    text.m_OffsetZ = 0.5F;
    text.SetText("");
    const Mesh& mesh = *text.GetMesh();
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_EQ(mesh.GetTotalndexCount(), 0u);
    // With no vertices the bounds shrink to the point (0, 0, 0.5) with zero size.
    EXPECT_EQ(mesh.GetBounds(), AABB(Vector3f(0, 0, 0.5F), Vector3f(0, 0, 0)));
}

TEST_F(TextMeshTest, TheMeshRendererGetsTheMeshWhenAddedAndOnEveryRebuild)
{
    TextMesh& text = AddTextMesh();
    text.SetText("A");
    MeshRenderer& renderer = Add<MeshRenderer>();
    // Added after the text mesh, the renderer receives the text's mesh at once; equal instance IDs
    // mean the same mesh object.
    EXPECT_EQ(renderer.GetSharedMesh().GetInstanceID(), text.GetMesh()->GetInstanceID());

    // On an inactive game object an added renderer waits for the next rebuild.
    renderer.SetSharedMesh(PPtr<Mesh>());
    m_GameObject->Deactivate(Tavik::kNormalDeactivate);
    text.SetupMeshRenderer();
    EXPECT_TRUE(renderer.GetSharedMesh().IsNull());
    text.ApplyToMesh();
    EXPECT_EQ(renderer.GetSharedMesh().GetInstanceID(), text.GetMesh()->GetInstanceID());
}

TEST_F(TextMeshTest, AChangedFontRebuildsLiveTextMeshes)
{
    TextMesh& text = AddTextMesh();
    text.SetText("A");
    m_Font->m_CharacterRects[0].vert.width = 5;
    m_Font->AwakeFromLoad(kDidLoadFromDisk);
    // Width 5 at the rectangle font's tenth scale would put vertex 1 at 0.5, yet after the load
    // awake it still reads 0.1.
    EXPECT_FLOAT_EQ(text.GetMesh()->m_Vertices[1].x, 0.1F) << "the load's own awake rebuilds nothing";
    m_Font->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(text.GetMesh()->m_Vertices[1].x, 0.5F);
}

TEST_F(TextMeshTest, DestroyingTheComponentDestroysItsMesh)
{
    TextMesh& text = AddTextMesh();
    const int32_t mesh = text.GetMesh()->GetInstanceID();
    EXPECT_EQ(text.GetMesh()->GetHideFlags(), 13);
    m_GameObject->RemoveComponent(text);
    DestroyObject(&text);
    EXPECT_EQ(Object::IDToPointer(mesh), nullptr);
}

// Text mesh data of an older version: the line spacing was added to the font's line height, and
// version 1 kept the font under "m_Settings".
template <int kVersion>
struct StoredTextMesh
{
    // Written under TextMesh's type name; the template argument sets the stored version and
    // chooses the key the font is stored under.
    PPtr<GameObject> gameObject;
    std::string text = "A";
    float lineSpacing = 0;
    PPtr<Font> font;
    static const char* GetTypeString() { return "TextMesh"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(kVersion);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(text, "m_Text");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(font, kVersion == 1 ? "m_Settings" : "m_Font");
    }
};

TEST_F(TextMeshTest, OlderDataConvertsItsLineSpacingAndFindsItsFont)
{
    TextMesh& text = AddTextMesh();
    StoredTextMesh<2> v2;
    v2.gameObject = PPtr<GameObject>(m_GameObject);
    v2.font = PPtr<Font>(m_Font.get());
    ReadTolerantly(v2, text);
    // The rectangle font's line height is 2, so a stored spacing of 0 becomes (0 + 2) / 2.
    EXPECT_FLOAT_EQ(text.m_LineSpacing, 1.0F) << "(0 + 2) / 2";
    v2.lineSpacing = 1;
    ReadTolerantly(v2, text);
    EXPECT_FLOAT_EQ(text.m_LineSpacing, 1.5F);

    StoredTextMesh<1> v1;
    v1.gameObject = PPtr<GameObject>(m_GameObject);
    FontHolder other = MakeGridFont();
    v1.font = PPtr<Font>(other.get());
    v1.lineSpacing = 0.1F;
    ReadTolerantly(v1, text);
    EXPECT_EQ(text.GetFont(), other.get());
    // The grid font's line height is 0.1; its reference is found under the version 1 key.
    EXPECT_FLOAT_EQ(text.m_LineSpacing, 2.0F) << "(0.1 + 0.1) / 0.1";

    // A font line height of 0 keeps the stored value rather than dividing by it.
    other->m_LineSpacing = 0;
    v1.lineSpacing = 0.75F;
    ReadTolerantly(v1, text);
    EXPECT_FLOAT_EQ(text.m_LineSpacing, 0.75F);
    text.SetFont(m_Font.get());
}
} // namespace
