/*
 * Checks what Texture2D sends to a recording graphics device: how many device textures and mip
 * levels it uploads, what a master texture limit reloads, and which calls a settings change makes.
 * The fixture's Make initialises a texture and fills its pixels with 0x80. LevelsOf picks out the
 * recorded uploads for one device texture name. TearDown resets the master limit, destroys every
 * texture still held, then hands over to the base fixture. Device names come from the instance ID:
 * the ID itself, plus the ID plus one for non-power-of-two sizes.
 */
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Graphics/TextureUploadTestSupport.h"
#include "Tests/Support/EngineSetup.h"

#include <cstring>
#include <set>
#include <vector>

namespace
{
// Textures on a recording device; every texture made is destroyed and the master limit reset.
class Texture2DUpload : public TextureUploadTest
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        TextureUploadTest::SetUp();
    }
    void TearDown() override
    {
        // Resetting the limit first keeps a limit set by one test from reaching the next.
        Texture::SetMasterTextureLimit(0);
        for (Texture2D* texture : m_Textures)
            DestroyObject(texture);
        TextureUploadTest::TearDown();
    }

    Texture2D& Make(int width, int height, TextureFormat format, bool mipMap)
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault));
        texture->Reset();
        m_Textures.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, format, mipMap, 1));
        std::memset(texture->GetSourceRepresentation().data, 0x80,
                    static_cast<size_t>(texture->GetSourceRepresentation().imageSize));
        return *texture;
    }

    void Destroy(Texture2D& texture)
    {
        // Removed from the list so TearDown does not destroy it a second time.
        std::erase(m_Textures, &texture);
        DestroyObject(&texture);
    }

    static std::vector<UploadedLevel> LevelsOf(unsigned name)
    {
        std::vector<UploadedLevel> levels;
        for (const UploadedLevel& upload : uploads)
            if (upload.texture == name)
                levels.push_back(upload);
        return levels;
    }

private:
    std::vector<Texture2D*> m_Textures;
};

TEST_F(Texture2DUpload, NonPowerOfTwoTexturesUploadTwoDeviceTextures)
{
    Texture2D& texture = Make(100, 60, kTexFormatARGB32, true);
    texture.UpdateImageData();
    const unsigned name = static_cast<unsigned>(texture.GetInstanceID());
    const std::vector<UploadedLevel> scaled = LevelsOf(name);
    const std::vector<UploadedLevel> padded = LevelsOf(name + 1);
    // 128x64 halves to 64x32, 32x16, 16x8, 8x4, 4x2, 2x1 and 1x1, giving eight levels.
    ASSERT_EQ(scaled.size(), 8u); // 128x64 down to 1x1
    ASSERT_EQ(padded.size(), 8u);
    EXPECT_EQ(scaled[0].width, 128);
    EXPECT_EQ(scaled[0].height, 64);
    EXPECT_EQ(padded[0].width, 128);
    EXPECT_TRUE(createdTextures.count(name) && createdTextures.count(name + 1));

    Destroy(texture);
    // Destroying the texture deletes both of its device textures.
    EXPECT_FALSE(createdTextures.count(name) || createdTextures.count(name + 1));
}

TEST_F(Texture2DUpload, PowerOfTwoTexturesUploadOne)
{
    Texture2D& texture = Make(64, 64, kTexFormatRGB24, false);
    texture.UpdateImageData();
    EXPECT_EQ(uploads.size(), 1u);
    EXPECT_EQ(createdTextures.size(), 1u);
}

TEST_F(Texture2DUpload, TheMasterTextureLimitReloadsEveryTextureOnce)
{
    Texture2D& first = Make(16, 16, kTexFormatRGBA32, true);
    Texture2D& second = Make(8, 8, kTexFormatAlpha8, true);
    first.UpdateImageData();
    second.UpdateImageData();
    uploads.clear();

    // A limit of 1 drops the top level. The 16x16 texture reloads from 8x8 (8, 4, 2, 1: four
    // levels) and the 8x8 one from 4x4 (three levels).
    Texture::SetMasterTextureLimit(1);
    const std::vector<UploadedLevel> firstLevels = LevelsOf(static_cast<unsigned>(first.GetInstanceID()));
    const std::vector<UploadedLevel> secondLevels = LevelsOf(static_cast<unsigned>(second.GetInstanceID()));
    ASSERT_EQ(firstLevels.size(), 4u);
    EXPECT_EQ(firstLevels[0].width, 8);
    ASSERT_EQ(secondLevels.size(), 3u);
    EXPECT_EQ(secondLevels[0].width, 4);
    // Every live texture goes back up, the process's built-in ones among them: each name deleted once.
    std::multiset<unsigned> deleted;
    for (const GLCall& call : gl.CallsNamed("glDeleteTextures"))
        for (size_t i = 1; i < call.args.size(); ++i)
            deleted.insert(static_cast<unsigned>(call.args[i]));
    EXPECT_EQ(deleted.count(static_cast<unsigned>(first.GetInstanceID())), 1u);
    EXPECT_EQ(deleted.count(static_cast<unsigned>(second.GetInstanceID())), 1u);
    for (unsigned name : deleted)
        EXPECT_EQ(deleted.count(name), 1u) << name;

    uploads.clear();
    // Setting the limit to the value it already has reloads nothing.
    Texture::SetMasterTextureLimit(1);
    EXPECT_TRUE(uploads.empty());
}

TEST_F(Texture2DUpload, SettingsApplyToBothDeviceTextures)
{
    Texture2D& texture = Make(10, 10, kTexFormatRGB24, false);
    texture.UpdateImageData();
    gl.Clear();
    texture.SetWrapMode(kTexWrapClamp);
    const unsigned name = static_cast<unsigned>(texture.GetInstanceID());
    // 10x10 is not a power of two, so the change binds both device textures, the second at the
    // instance ID plus one.
    EXPECT_EQ(gl.CallsNamed("glBindTexture"),
              (std::vector<GLCall>{Call("glBindTexture", {GL_TEXTURE_2D, double(name)}),
                                   Call("glBindTexture", {GL_TEXTURE_2D, double(name + 1)})}));
    EXPECT_EQ(gl.CallsNamed("glTexParameteri").size(), 10u); // anisotropy, two wraps, two filters each
    gl.Clear();
    // Setting the wrap mode it already has makes no device calls.
    texture.SetWrapMode(kTexWrapClamp);
    EXPECT_TRUE(gl.Calls().empty());
}
} // namespace
