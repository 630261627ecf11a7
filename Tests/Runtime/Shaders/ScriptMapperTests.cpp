/*
 * Tests how ScriptMapper finds shaders, include lists and text scripts by name, reads its streamed
 * form, and serves engine-service lookups and the reference pass. Each test gets a fresh mapper
 * from the fixture, placed in the kScriptMapper manager slot. Engine services reach it through
 * that slot. AddShader edits the mapper's editable object-to-name map directly and then calls
 * Rebuild, and lookups in the tests always come after that Rebuild. The streamed form is built
 * byte by byte with AppendInt and AppendEntry, so the expected layout is written out in the test
 * itself.
 */
#include "External/brisol/Library/IntShader.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <cstring>

namespace
{
// Fixture whose mapper is tracked by Make and so destroyed in TearDown; PutInSlot records the slot
// so TearDown empties it again.
class ScriptMapperTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        mapper = Make<ScriptMapper>();
        // FindBrisolShader through GetEngineServices finds shaders through this slot, as the later
        // tests show by clearing it.
        PutInSlot(ManagerContext::kScriptMapper, mapper);
    }

    Shader* AddShader(const std::string& name, int hideFlags = 0)
    {
        // The declared shader name matches the map name, so the parsed shader and the map entry
        // agree.
        Shader* shader = MakeShader("Shader \"" + name + "\" { SubShader { Pass { } } }");
        shader->SetHideFlags(hideFlags);
        // The entry is written straight into the editable map; Rebuild follows before any lookup
        // so GetShader sees the new name.
        mapper->GetShaders().GetObjectToNameForEditing()[PPtr<Shader>(shader)] = name;
        mapper->GetShaders().Rebuild();
        return shader;
    }

    ScriptMapper* mapper = nullptr;
};

// Old built-in names carry a leading blank and are mapped to current shader names, for example "
// Glossy" to "Specular".
TEST_F(ScriptMapperTest, OldBuiltInNamesFindTheirNewShadersOnce)
{
    Shader* specular = AddShader("Specular");
    Shader* decal = AddShader("Decal");
    EXPECT_EQ(mapper->GetShader("Specular"), specular);
    // " Glossy" is not in the map itself, so it resolves through the table to the shader stored as
    // "Specular".
    EXPECT_EQ(mapper->GetShader(" Glossy"), specular);
    EXPECT_EQ(mapper->GetShader(" Decal"), decal);
    // No leading blank: not an old name.
    EXPECT_EQ(mapper->GetShader("Glossy"), nullptr);
    // An old name whose new shader is missing, and a name nobody knows.
    EXPECT_EQ(mapper->GetShader(" Bumped"), nullptr);
    // " Bumped" is in the old-name table but its target was never added; "Unknown" is in neither,
    // and both give null.
    EXPECT_EQ(mapper->GetShader("Unknown"), nullptr);

    // A shader stored under the old name itself wins over the table.
    Shader* stored = AddShader(" Glossy");
    // Once " Glossy" is a map entry of its own, the direct match is returned instead of the
    // table's target.
    EXPECT_EQ(mapper->GetShader(" Glossy"), stored);
}

TEST_F(ScriptMapperTest, FindPrefersShadersTheEngineDidNotMakeAndThenTheHighestInstanceID)
{
    // A shader with hide flags 13 loses to one with hide flags 0 under the same name.
    Shader* hidden = AddShader("Twin", 13);
    Shader* visible = AddShader("Twin");
    EXPECT_EQ(mapper->GetShader("Twin"), visible);
    // All hidden: the first in instance-ID order.
    visible->SetHideFlags(13);
    // With both at hide flags 13, the shader with the lower instance ID is expected.
    EXPECT_EQ(mapper->GetShader("Twin"), hidden->GetInstanceID() < visible->GetInstanceID() ? hidden : visible);

    Shader* one = AddShader("Pair");
    Shader* two = AddShader("Pair");
    // With neither hidden, the higher instance ID wins, which is the reverse of the all-hidden
    // case.
    EXPECT_EQ(mapper->GetShader("Pair"), one->GetInstanceID() > two->GetInstanceID() ? one : two);
}

TEST_F(ScriptMapperTest, RemovingTellsWhetherTheShaderWasListed)
{
    Shader* listed = AddShader("Listed");
    // This shader is never put in the map, so Remove reports false and changes nothing.
    Shader* unlisted = MakeShader("");
    EXPECT_FALSE(mapper->GetShaders().Remove(PPtr<Shader>(unlisted)));
    EXPECT_TRUE(mapper->GetShaders().Remove(PPtr<Shader>(listed)));
    // No Rebuild is called after Remove, so removal keeps the name lookup in step by itself.
    EXPECT_EQ(mapper->GetShader("Listed"), nullptr);
}

TEST_F(ScriptMapperTest, AShaderMadeAtRunTimeLeavesTheMapWhenDestroyed)
{
    Shader* shader = AddShader("Passing");
    // Destroying a listed shader takes its entry out of the map with no call on the mapper.
    DestroyObject(shader);
    EXPECT_TRUE(mapper->GetShaders().GetObjectToName().empty());
}

TEST_F(ScriptMapperTest, IncludedScriptsAreFoundByTheirNames)
{
    Shader* shader = AddShader("Including");
    TextAsset* common = Make<TextAsset>();
    auto& includes = mapper->GetShaderIncludes().GetObjectToNameForEditing();
    // The include map allows one object under several names, so emplace adds both include names
    // for the same shader.
    includes.emplace(PPtr<TextAsset>(shader), "Common.inc");
    includes.emplace(PPtr<TextAsset>(shader), "Missing.inc");
    mapper->GetTextScripts().GetObjectToNameForEditing()[PPtr<TextAsset>(common)] = "Common.inc";
    mapper->GetTextScripts().Rebuild();
    mapper->GetShaderIncludes().Rebuild();

    // The vector starts with one null element: GetIncludedScripts appends to it, and the size of 2
    // shows one script added. "Common.inc" has a text script, while "Missing.inc" matches none and
    // is skipped.
    std::vector<PPtr<TextAsset>> result = {PPtr<TextAsset>()};
    mapper->GetIncludedScripts(*shader, result);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1], PPtr<TextAsset>(common));

    std::vector<PPtr<TextAsset>> none;
    // The text asset has no include entries, so an empty vector stays empty.
    mapper->GetIncludedScripts(*common, none);
    EXPECT_TRUE(none.empty());
}

// The streamed form, derived by hand: per map a 32-bit count, then reference (file ID, path ID) and
// name (length, bytes, padding to 4).
void AppendInt(std::vector<uint8_t>& bytes, int32_t value)
{
    uint8_t raw[4];
    // memcpy keeps the host byte order of the value.
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

void AppendEntry(std::vector<uint8_t>& bytes, int32_t instanceID, const std::string& name)
{
    AppendInt(bytes, instanceID);
    // The second word of each reference is always zero here.
    AppendInt(bytes, 0);
    AppendInt(bytes, static_cast<int32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    // Pads the whole vector to a multiple of 4, which works because it is aligned before the name.
    // Example: "First" gives a length word, 5 bytes and 3 zero bytes.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

TEST_F(ScriptMapperTest, ReadingKeepsTheFirstNameOfAShaderListedTwiceAndRebuildsTheNames)
{
    std::vector<uint8_t> empty;
    WriteObjectToVector(*mapper, empty);
    // An empty mapper writes three zero counts of 4 bytes each, one per map.
    EXPECT_EQ(empty, std::vector<uint8_t>(12, 0));

    Shader* shader = MakeShader("Shader \"Stored\" { SubShader { Pass { } } }");
    std::vector<uint8_t> bytes;
    AppendInt(bytes, 2);
    AppendEntry(bytes, shader->GetInstanceID(), "First");
    // The same shader listed under a second name: reading keeps only "First", so "Second" finds
    // nothing.
    AppendEntry(bytes, shader->GetInstanceID(), "Second");
    // The second map is written empty.
    AppendInt(bytes, 0);
    AppendInt(bytes, 2);
    AppendEntry(bytes, shader->GetInstanceID(), "A.inc");
    // The include map keeps both names for one object, unlike the shader map.
    AppendEntry(bytes, shader->GetInstanceID(), "B.inc");
    // No Rebuild is called after reading, so reading rebuilds the name lookup itself.
    ReadObjectFromVector(*mapper, bytes);

    EXPECT_EQ(mapper->GetShader("First"), shader);
    EXPECT_EQ(mapper->GetShader("Second"), nullptr);
    std::vector<std::string> includes;
    mapper->GetShaderIncludes().FindAll(PPtr<TextAsset>(shader), includes);
    EXPECT_EQ(includes, (std::vector<std::string>{"A.inc", "B.inc"}));
}

TEST_F(ScriptMapperTest, TheShaderLibraryFindsShadersByNameThroughTheManager)
{
    Shader* fallback = AddShader("Test/Fallback");
    // The service returns the parsed shader of the asset the mapper finds, and null for an unknown
    // name.
    EXPECT_EQ(GetEngineServices().shaders->FindBrisolShader("Test/Fallback"), fallback->GetIntShader());
    EXPECT_EQ(GetEngineServices().shaders->FindBrisolShader("Test/Nothing"), nullptr);

    // A fallback resolves through the manager while the shader links.
    Shader* falling = MakeShader(R"(Shader "Test/Falling" { Fallback "Test/Fallback" })");
    // Linking the fallback goes through the mapper, so the shader is supported only because
    // "Test/Fallback" is registered.
    EXPECT_TRUE(falling->IsSupported());

    // A shader waiting to be parsed again is parsed when it is looked up.
    std::vector<int32_t> ids;
    // DeleteAllShaders fills ids and leaves shaders needing a parse; the matching
    // RecreateAllShaders at the end must run with the same ids.
    Shader::DeleteAllShaders(ids);
    ASSERT_TRUE(fallback->NeedsParsing());
    // The lookup parses the waiting shader again and hands back the new parsed shader.
    Brisol::IntShader* parsed = GetEngineServices().shaders->FindBrisolShader("Test/Fallback");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed, fallback->GetIntShader());
    EXPECT_EQ(parsed->GetName(), "Test/Fallback");
    Shader::RecreateAllShaders(ids);
}

// Records the references a transfer visits, with the meta flags they were visited under.
struct RecordingIDFunctor final : GenerateIDFunctor
{
    // Pairs of instance ID and meta flags, in visiting order.
    std::vector<std::pair<int32_t, int>> visited;
    int32_t GenerateInstanceID(int32_t oldInstanceID, int metaFlags) override
    {
        visited.emplace_back(oldInstanceID, metaFlags);
        // Returning the old ID leaves every reference as it was.
        return oldInstanceID;
    }
};

TEST_F(ScriptMapperTest, TheReferencePassReportsIncludedTextsAndTheFallbackShader)
{
    Shader* fallback = AddShader("Test/Fallback");
    Shader* shader = MakeShader(R"(Shader "Test/Falling" { SubShader { Pass { } } Fallback "Test/Fallback" })");
    TextAsset* common = Make<TextAsset>();
    mapper->GetShaderIncludes().GetObjectToNameForEditing().emplace(PPtr<TextAsset>(shader), "Common.inc");
    mapper->GetShaderIncludes().Rebuild();
    mapper->GetTextScripts().GetObjectToNameForEditing()[PPtr<TextAsset>(common)] = "Common.inc";
    mapper->GetTextScripts().Rebuild();

    RecordingIDFunctor functor;
    RemapPPtrTransfer transfer(0);
    transfer.SetGenerateIDFunctor(&functor);
    // The shader's transfer visits the included text first and the fallback second, and bit 1 of
    // the meta flags is set on both.
    shader->VirtualRedirectTransfer(transfer);
    ASSERT_EQ(functor.visited.size(), 2u);
    EXPECT_EQ(functor.visited[0].first, common->GetInstanceID());
    EXPECT_NE(functor.visited[0].second & 1, 0);
    EXPECT_EQ(functor.visited[1].first, fallback->GetInstanceID());
    EXPECT_NE(functor.visited[1].second & 1, 0);

    // A fallback nobody can find is reported as the null reference.
    mapper->RemoveShader(*fallback);
    functor.visited.clear();
    shader->VirtualRedirectTransfer(transfer);
    ASSERT_EQ(functor.visited.size(), 2u);
    EXPECT_EQ(functor.visited[1].first, 0);
}

TEST_F(ScriptMapperTest, WithoutAManagerTheLookupReportsAndFindsNothing)
{
    // The slot was filled by PutInSlot, so TearDown empties it again anyway.
    GetManagerContext().m_Managers[ManagerContext::kScriptMapper] = nullptr;
    Brisol::IntShader* found = reinterpret_cast<Brisol::IntShader*>(1);
    const std::string output = CaptureStdout([&] { found = GetEngineServices().shaders->FindBrisolShader("Diffuse"); });
    EXPECT_EQ(found, nullptr);
    // The lookup prints this message, captured from stdout, when the slot is empty.
    EXPECT_NE(output.find("Finding shader 'Diffuse': no ScriptMapper is loaded"), std::string::npos) << output;
}

TEST_F(ScriptMapperTest, TheDefaultShaderIsMadeAtStartUpThroughTheServices)
{
    // Going through the services creates Shader::GetDefault's shader with hide flags 13.
    GetEngineServices().shaders->CreateDefaultShader();
    EXPECT_NE(Shader::GetDefault(), nullptr);
    EXPECT_EQ(Shader::GetDefault()->GetHideFlags(), 13);
}
} // namespace
