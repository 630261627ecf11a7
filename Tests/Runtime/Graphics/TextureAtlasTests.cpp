/*
 * Checks texture atlas packing. It first tests the block-aligned splitting of atlas::Node, then
 * runs PackTextureAtlas and PackTextureAtlasSimple on real textures. The tests cover atlas size,
 * placement in atlas-relative units, the format chosen from the inputs, copied pixels and
 * compressed blocks, and null, repeated, empty and self inputs. The fixture installs a device
 * drawing into a call recorder before each test and clears it after destroying the textures. Its
 * helpers make zero-filled, solid or block-numbered DXT textures and read back atlas bytes and
 * pixels, so placement is checked whichever order equal inputs are packed in.
 */
#include "Runtime/GfxDevice/opengles/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/RecordingGL.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

TEST(AtlasNode, InsertSplitsOnBlockBoundaries)
{
    atlas::Node root;
    root.rect = Rectf(0, 0, 16, 16);
    // Asked for 5x5 with the flag set, the node cuts a 6-high strip and then a 6-wide cell. The
    // remainders begin at 8, the next multiple of 4, not at 6.
    atlas::Node* leaf = root.Insert(5, 5, 1, true);
    ASSERT_NE(leaf, nullptr);
    ExpectRect(root.left->rect, 0, 0, 16, 6);
    ExpectRect(root.right->rect, 0, 8, 16, 8);
    ExpectRect(root.left->left->rect, 0, 0, 6, 6);
    ExpectRect(root.left->right->rect, 8, 0, 8, 6);
    EXPECT_EQ(leaf, root.left->left);
    EXPECT_TRUE(leaf->taken);
    // Nothing 20 wide fits in 16.
    EXPECT_EQ(root.Insert(20, 1, 0, false), nullptr);
    // Reset drops the children and marks the root free again.
    root.Reset();
    EXPECT_EQ(root.left, nullptr);
    EXPECT_FALSE(root.taken);
}

// Textures made for a test on a device drawing into a call recorder; destroyed with the test.
class TextureAtlasTest : public testing::Test
{
protected:
    // Declared before device, so it is constructed before the device and destroyed after it.
    RecordingGL gl;
    GfxDevice device;

    void SetUp() override
    {
        EnsureClassesRegistered();
        gGraphicsCaps.InitGLES();
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            DestroyObject(texture);
        // The textures are destroyed while the device is still installed, and only then is the
        // device cleared.
        SetGfxDevice(nullptr);
    }

    Texture2D& Make(int width, int height, TextureFormat format, bool mipMap = false)
    {
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault));
        texture->Reset();
        m_Textures.push_back(texture);
        // The result is not checked, because some tests make 0x0 inputs; the pixels are zeroed
        // only when present.
        texture->InitTexture(width, height, format, mipMap, 1);
        const TextureRepresentation& pixels = texture->GetSourceRepresentation();
        if (pixels.data != nullptr)
            std::memset(pixels.data, 0, static_cast<size_t>(pixels.imageSize));
        return *texture;
    }
    Texture2D& MakeSolid(int width, int height, ColorRGBA32 color)
    {
        Texture2D& texture = Make(width, height, kTexFormatARGB32);
        ImageReference image;
        texture.GetWriteImageReference(&image, 0, 0);
        // Fills level 0 only.
        image.ClearImage(color, ImageReference::kClearColorAlpha);
        return texture;
    }
    // DXT blocks whose bytes are their block number plus a base, level after level.
    Texture2D& MakeDXT(int size, TextureFormat format, bool mipMap, uint8_t base)
    {
        Texture2D& texture = Make(size, size, format, mipMap);
        const TextureRepresentation& pixels = texture.GetSourceRepresentation();
        const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
        for (int64_t i = 0; i < pixels.imageSize; ++i)
            pixels.data[i] = static_cast<uint8_t>(base + i / blockBytes);
        return texture;
    }

    static std::vector<uint8_t> Block(const Texture2D& texture, int64_t offset, int bytes)
    {
        // Reads raw bytes at an offset into the whole mip chain, which the block checks need.
        const uint8_t* data = texture.GetSourceRepresentation().data + offset;
        return std::vector<uint8_t>(data, data + bytes);
    }
    static ColorRGBA32 AtlasPixel(Texture2D& atlas, int x, int y)
    {
        ImageReference image;
        // Reads level 0, where each ARGB32 pixel is four bytes.
        atlas.GetWriteImageReference(&image, 0, 0);
        const uint8_t* p = image.GetImageData() + y * image.GetRowBytes() + x * 4;
        return ColorRGBA32(p[1], p[2], p[3], p[0]); // ARGB32 bytes are a, r, g, b
    }

private:
    std::vector<Texture2D*> m_Textures;
};

bool SameColor(ColorRGBA32 a, ColorRGBA32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(TextureAtlasTest, TwoSquaresSitSideBySide)
{
    Texture2D& atlas = Make(4, 4, kTexFormatARGB32);
    Texture2D* inputs[] = {&MakeSolid(64, 64, {255, 0, 0, 255}), &MakeSolid(64, 64, {0, 0, 255, 255})};
    Rectf rects[2];
    // Two 64x64 squares fit side by side in 128x64, so each rect is half the width and the full
    // height.
    ASSERT_TRUE(PackTextureAtlas(&atlas, 1024, 2, inputs, rects, 0));
    EXPECT_EQ(atlas.GetDataWidth(), 128);
    EXPECT_EQ(atlas.GetDataHeight(), 64);
    EXPECT_EQ(atlas.GetTextureFormat(), kTexFormatARGB32);
    // Equal areas may come in either order.
    const int first = rects[0].x == 0 ? 0 : 1;
    ExpectRect(rects[first], 0, 0, 0.5F, 1);
    ExpectRect(rects[1 - first], 0.5F, 0, 0.5F, 1);
    // x = 10 lies in the left half and x = 100 in the right.
    EXPECT_TRUE(SameColor(AtlasPixel(atlas, first == 0 ? 10 : 100, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(SameColor(AtlasPixel(atlas, first == 0 ? 100 : 10, 10), {0, 0, 255, 255}));
}

TEST_F(TextureAtlasTest, ThreeSquaresMakeASquareAtlas)
{
    Texture2D& atlas = Make(4, 4, kTexFormatARGB32);
    Texture2D* inputs[] = {&Make(64, 64, kTexFormatARGB32), &Make(64, 64, kTexFormatARGB32),
                           &Make(64, 64, kTexFormatARGB32)};
    Rectf rects[3];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 1024, 3, inputs, rects, 0));
    EXPECT_EQ(atlas.GetDataWidth(), 128);
    // 128x64 holds only two 64x64 squares, so the third doubles the height.
    EXPECT_EQ(atlas.GetDataHeight(), 128);
}

TEST_F(TextureAtlasTest, AnInputWiderThanTheMaximumIsHalved)
{
    Texture2D& atlas = Make(4, 4, kTexFormatDXT1);
    Texture2D* inputs[] = {&Make(2048, 16, kTexFormatDXT1)};
    Rectf rects[1];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 1024, 1, inputs, rects, 0));
    // A single DXT1 input still gives an uncompressed atlas here.
    EXPECT_EQ(atlas.GetTextureFormat(), kTexFormatARGB32);
    // The atlas grows from 128 x 128 by alternate doubling until the input fits.
    EXPECT_EQ(atlas.GetDataWidth(), 1024);
    EXPECT_EQ(atlas.GetDataHeight(), 1024);
    // The rect spans the full width and 16 of the 1024 rows.
    ExpectRect(rects[0], 0, 0, 1, 16.0F / 1024.0F);
}

// DXT1 inputs with mip maps: blocks are copied level by level while the place stays block-aligned.
TEST_F(TextureAtlasTest, DXT1InputsCopyTheirBlocksIntoADXT1Atlas)
{
    Texture2D& atlas = Make(4, 4, kTexFormatARGB32);
    Texture2D& a = MakeDXT(8, kTexFormatDXT1, true, 10);
    Texture2D& b = MakeDXT(8, kTexFormatDXT1, true, 100);
    Texture2D* inputs[] = {&a, &b};
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 1024, 2, inputs, rects, 0));
    // Both inputs are DXT1, so the atlas stays DXT1, keeps mip maps and is exactly 16x8.
    EXPECT_EQ(atlas.GetTextureFormat(), kTexFormatDXT1);
    EXPECT_TRUE(atlas.HasMipMap());
    ASSERT_EQ(atlas.GetDataWidth(), 16);
    ASSERT_EQ(atlas.GetDataHeight(), 8);
    const Texture2D& left = rects[0].x == 0 ? a : b;
    const Texture2D& right = rects[0].x == 0 ? b : a;
    // Level 0: four blocks a row; the left input's 2x2 blocks at 0, 1, 4, 5, the right's at 2, 3, 6, 7.
    const int leftBlocks[] = {0, 1, 4, 5};
    const int rightBlocks[] = {2, 3, 6, 7};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Block(atlas, leftBlocks[i] * 8, 8), Block(left, i * 8, 8)) << i;
        EXPECT_EQ(Block(atlas, rightBlocks[i] * 8, 8), Block(right, i * 8, 8)) << i;
    }
    // Level 1 (8x4, two blocks): each input's 4x4 level fills one block.
    EXPECT_EQ(Block(atlas, 64, 8), Block(left, 32, 8));
    EXPECT_EQ(Block(atlas, 72, 8), Block(right, 32, 8));
    // Level 2 is no longer block-aligned and stays zero.
    EXPECT_EQ(Block(atlas, 80, 8), std::vector<uint8_t>(8, 0));
}

TEST_F(TextureAtlasTest, DXT1WithDXT5MakesADXT5AtlasWithOpaqueAlphaBlocks)
{
    Texture2D& atlas = Make(4, 4, kTexFormatARGB32);
    Texture2D& dxt1 = MakeDXT(8, kTexFormatDXT1, false, 10);
    Texture2D& dxt5 = MakeDXT(8, kTexFormatDXT5, false, 100);
    Texture2D* inputs[] = {&dxt1, &dxt5};
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 1024, 2, inputs, rects, 0));
    // Mixing DXT1 and DXT5 gives DXT5, with 16 bytes per block.
    EXPECT_EQ(atlas.GetTextureFormat(), kTexFormatDXT5);
    const int dxt1Block = rects[0].x == 0 ? 0 : 2;
    const int dxt5Block = 2 - dxt1Block;
    // The atlas is four blocks wide, so each input's first block lands at atlas block 0 or 2. A
    // DXT1 block fills the second 8 bytes of its DXT5 block, and the first 8 are all 0xff.
    EXPECT_EQ(Block(atlas, dxt1Block * 16, 8), std::vector<uint8_t>(8, 0xff));
    EXPECT_EQ(Block(atlas, dxt1Block * 16 + 8, 8), Block(dxt1, 0, 8));
    EXPECT_EQ(Block(atlas, dxt5Block * 16, 16), Block(dxt5, 0, 16));
}

TEST_F(TextureAtlasTest, APVRTCInputMakesTheAtlasUncompressed)
{
    Texture2D& atlas = Make(4, 4, kTexFormatARGB32);
    Texture2D* inputs[] = {&MakeDXT(8, kTexFormatDXT1, false, 10), &Make(8, 8, kTexFormatPVRTC_RGB4)};
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 1024, 2, inputs, rects, 0));
    // A PVRTC input among DXT inputs gives ARGB32.
    EXPECT_EQ(atlas.GetTextureFormat(), kTexFormatARGB32);
}

TEST_F(TextureAtlasTest, RepeatedAndNullTexturesPackOnce)
{
    Texture2D& atlas = Make(4, 4, kTexFormatARGB32);
    Texture2D& a = MakeSolid(32, 32, {0, 255, 0, 255});
    Texture2D* inputs[] = {&a, nullptr, &a};
    // The rects start as 9s, so the checks below show that each one was written.
    Rectf rects[3] = {Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9)};
    ASSERT_TRUE(PackTextureAtlasSimple(&atlas, 1024, 3, inputs, rects, 0));
    // The repeated texture is packed once, so the atlas is just its 32x32.
    EXPECT_EQ(atlas.GetDataWidth(), 32);
    EXPECT_EQ(atlas.GetDataHeight(), 32);
    ExpectRect(rects[0], 0, 0, 1, 1);
    // The null input gets an empty rect, and the repeat shares the first entry's rect.
    ExpectRect(rects[1], 0, 0, 0, 0);
    ExpectRect(rects[2], 0, 0, 1, 1);
}

TEST_F(TextureAtlasTest, OnlyNullTexturesLeaveTheAtlasAsItIs)
{
    Texture2D& atlas = MakeSolid(8, 4, {1, 2, 3, 4});
    Texture2D* inputs[] = {nullptr, nullptr};
    Rectf rects[2];
    // With only nulls the call still succeeds, and the atlas keeps its 8x4 size and its pixels.
    ASSERT_TRUE(PackTextureAtlasSimple(&atlas, 1024, 2, inputs, rects, 0));
    EXPECT_EQ(atlas.GetDataWidth(), 8);
    EXPECT_TRUE(SameColor(AtlasPixel(atlas, 7, 3), {1, 2, 3, 4}));
    ExpectRect(rects[1], 0, 0, 0, 0);
}

TEST_F(TextureAtlasTest, ZeroSizeInputsGetAnEmptyRectangle)
{
    Texture2D& atlas = Make(4, 4, kTexFormatARGB32);
    Texture2D* inputs[] = {&Make(0, 0, kTexFormatARGB32), &Make(16, 16, kTexFormatARGB32)};
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 1024, 2, inputs, rects, 0));
    // The 0x0 input gets an empty rect, and the 16x16 input fills the atlas alone.
    ExpectRect(rects[0], 0, 0, 0, 0);
    ExpectRect(rects[1], 0, 0, 1, 1);

    Texture2D* empty[] = {&Make(0, 0, kTexFormatARGB32)};
    // With only an empty input the call still succeeds, and the reused rect is emptied.
    ASSERT_TRUE(PackTextureAtlas(&atlas, 1024, 1, empty, rects, 0));
    ExpectRect(rects[0], 0, 0, 0, 0);
}

// A maximum of 100 becomes 64: two 64x64 inputs no longer fit and are halved.
TEST_F(TextureAtlasTest, AMaximumThatIsNotAPowerOfTwoIsRoundedDown)
{
    Texture2D& atlas = Make(4, 4, kTexFormatARGB32);
    Texture2D* inputs[] = {&Make(64, 64, kTexFormatARGB32), &Make(64, 64, kTexFormatARGB32)};
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlas(&atlas, 100, 2, inputs, rects, 0));
    // A maximum of 1024 would give 128x64, but 100 rounds down to 64, so each input is halved to
    // 32x32 and takes half of each side.
    EXPECT_EQ(atlas.GetDataWidth(), 64);
    EXPECT_EQ(atlas.GetDataHeight(), 64);
    EXPECT_FLOAT_EQ(rects[0].width, 0.5F);
    EXPECT_FLOAT_EQ(rects[1].height, 0.5F);
}

TEST_F(TextureAtlasTest, AnAtlasThatIsItsOwnInputKeepsItsPixels)
{
    Texture2D& atlas = MakeSolid(64, 64, {255, 0, 0, 255});
    Texture2D& other = MakeSolid(64, 64, {0, 0, 255, 255});
    Texture2D* inputs[] = {&atlas, &other};
    Rectf rects[2];
    ASSERT_TRUE(PackTextureAtlasSimple(&atlas, 1024, 2, inputs, rects, 0));
    EXPECT_EQ(atlas.GetDataWidth(), 128);
    // Both halves are checked whichever side red lands on, since 110 - atlasX swaps 10 and 100.
    const int atlasX = rects[0].x == 0 ? 10 : 100;
    EXPECT_TRUE(SameColor(AtlasPixel(atlas, atlasX, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(SameColor(AtlasPixel(atlas, 110 - atlasX, 30), {0, 0, 255, 255}));
}
} // namespace
