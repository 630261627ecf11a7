#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/Runtime/Graphics/TextureUploadTestSupport.h"
#include "Tests/Support/EngineSetup.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int kGLTextureMaxAnisotropy = 0x84FE;

// A mipmapped 16x16 texture on a recording device that filters up to 16 times, and the quality settings
// at their reset levels; the global texture limits go back to their start values afterwards.
class QualityReachesTextures : public TextureUploadTest
{
protected:
    Texture2D* texture = nullptr;
    QualitySettings* quality = nullptr;

    void SetUp() override
    {
        EnsureClassesRegistered();
        PlayerPrefs::DeleteAll();
        TextureUploadTest::SetUp();
        gGraphicsCaps.hasAnisoFilter = true;
        gGraphicsCaps.maxAnisoLevel = 16;
        texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault));
        texture->Reset();
        ASSERT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, true, 1));
        std::memset(texture->GetSourceRepresentation().data, 0x80,
                    static_cast<size_t>(texture->GetSourceRepresentation().imageSize));
        texture->SetAnisoLevel(4);
        texture->UpdateImageData();
        quality = new QualitySettings(kCreateObjectDefault);
        quality->Reset();
        quality->Apply();
        ClearCalls();
    }

    void TearDown() override
    {
        DestroyObject(quality);
        Texture::SetAnisoLimit(1);
        Texture::SetMasterTextureLimit(0);
        DestroyObject(texture);
        TextureUploadTest::TearDown();
        gGraphicsCaps.InitGLES();
        PlayerPrefs::DeleteAll();
    }

    int TopUploadedWidth() const
    {
        for (const UploadedLevel& upload : uploads)
            if (upload.texture == static_cast<unsigned>(texture->GetInstanceID()) && upload.level == 0)
                return upload.width;
        return -1;
    }

    void ClearCalls()
    {
        uploads.clear();
        gl.Clear();
        m_BoundAtClear = boundTexture;
    }
    // The anisotropy last applied to this test's texture since the calls were cleared; other live
    // textures (the process's built-in ones among them) are reapplied too, in no particular order.
    double LastAnisotropy() const
    {
        const double name = static_cast<unsigned>(texture->GetInstanceID());
        double bound = m_BoundAtClear;
        double applied = -1;
        for (const GLCall& call : gl.Calls())
        {
            if (call.name == "glBindTexture")
                bound = call.args[1];
            else if (call.name == "glTexParameteri" && call.args[1] == kGLTextureMaxAnisotropy && bound == name)
                applied = call.args[2];
        }
        return applied;
    }

private:
    GLuint m_BoundAtClear = 0;
};

TEST_F(QualityReachesTextures, ALevelChangeReloadsAndReappliesTheTexture)
{
    // Fastest drops the top mip level and turns anisotropic filtering off.
    quality->SetCurrentIndex(QualitySettings::kFastest);
    EXPECT_EQ(Texture::GetAnisoLimit(), 0);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    EXPECT_EQ(TopUploadedWidth(), 8);
    EXPECT_EQ(LastAnisotropy(), 1);

    // Beautiful keeps every level and forces at least 9.
    ClearCalls();
    quality->SetCurrentIndex(QualitySettings::kBeautiful);
    EXPECT_EQ(TopUploadedWidth(), 16);
    EXPECT_EQ(LastAnisotropy(), 9);

    // Good lets the texture's own level through; its master limit is unchanged, so nothing reloads.
    ClearCalls();
    quality->SetCurrentIndex(QualitySettings::kGood);
    EXPECT_TRUE(uploads.empty());
    EXPECT_EQ(LastAnisotropy(), 4);
}
} // namespace
