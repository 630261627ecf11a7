/*
 * Packs a list of textures into one atlas with a binary-tree rectangle packer and reports where
 * each input landed as a normalised rectangle. PackTextureAtlas chooses the atlas format: DXT1 or
 * DXT5 when every input is DXT, unscaled and of matching mip setting, else ARGB32. It grows a
 * power-of-two atlas until a largest-first insertion fits, halving the inputs once the maximum is
 * reached. It then fills the atlas by scaled blits or by compressed block copies.
 * PackTextureAtlasSimple first drops null and duplicate inputs and caps the size at the device
 * limit; after packing, it pushes the image data to the texture.
 */
#include "Runtime/Graphics/TextureAtlas.h"

#include "Runtime/GfxDevice/opengles/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace atlas
{
// Frees the whole subtree recursively.
Node::~Node()
{
    delete left;
    delete right;
}

// Leaves a single free leaf. The rect is kept, and the caller sets it afterwards.
void Node::Reset()
{
    delete left;
    delete right;
    left = nullptr;
    right = nullptr;
    taken = false;
}

// A node with children tries left, then right. A leaf either refuses (taken or too small), claims
// itself whole on a near fit, or splits and recurses. The returned leaf's rect origin is the
// placement, and that rect can be larger than the item.
Node* Node::Insert(float width, float height, float padding, bool alignTo4)
{
    if (left != nullptr)
    {
        if (Node* placed = left->Insert(width, height, padding, alignTo4))
            return placed;
        // Children are always created in pairs, so a node with a left child has a right child too.
        return right->Insert(width, height, padding, alignTo4);
    }
    if (taken || rect.width < width || rect.height < height)
        return nullptr;
    const float dw = rect.width - width;
    const float dh = rect.height - height;
    // For example, a 64 x 64 leaf holding a 62 x 62 item with padding 1 has a slack of 2 on each
    // axis and is taken whole.
    if ((dw <= 2 * padding && dh <= 2 * padding) || (alignTo4 && dw < 4 && dh < 4))
    {
        taken = true;
        return this;
    }
    // Truncates the size and, when aligning, rounds it up to a multiple of 4, so 34 becomes 36.
    // Left still gets the unrounded size, which leaves a gap before right.
    auto splitAt = [alignTo4](float size) {
        int k = static_cast<int>(size);
        if (alignTo4)
            k = (k + 3) & ~3;
        return static_cast<float>(k);
    };
    left = new Node();
    right = new Node();
    // The split runs across the axis with more slack. Take a 128 x 64 leaf, a 30 x 20 item and
    // padding 2: dw is 98, so left becomes 32 x 64 and right starts at x 32.
    if (dw > dh)
    {
        const float k = splitAt(width + padding);
        left->rect = Rectf(rect.x, rect.y, width + padding, rect.height);
        right->rect = Rectf(rect.x + k, rect.y, rect.width - k, rect.height);
    }
    else
    {
        const float k = splitAt(height + padding);
        left->rect = Rectf(rect.x, rect.y, rect.width, height + padding);
        right->rect = Rectf(rect.x, rect.y + k, rect.width, rect.height - k);
    }
    // Left now fits the item on one axis. The recursion splits the other axis or takes the leaf;
    // in the example above, left next splits at y 24 and then takes a 32 x 22 leaf.
    return left->Insert(width, height, padding, alignTo4);
}
} // namespace atlas

namespace
{
// Values index kAtlasFormats.
enum AtlasMode
{
    kAtlasUncompressed = 0,
    kAtlasDXT1 = 1,
    kAtlasDXT5 = 2,
};

const TextureFormat kAtlasFormats[] = {kTexFormatARGB32, kTexFormatDXT1, kTexFormatDXT5};

// Smallest power of two at or above value; 0 or less gives 1, and 100 gives 128.
int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// Largest power of two at or below value; anything below 2 gives 1, and 1000 gives 512.
int PowerOfTwoAtMost(int value)
{
    int power = 1;
    while (power * 2 <= value)
        power *= 2;
    return power;
}

struct Size
{
    int width;
    int height;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// A private copy of a texture's pixels, for an atlas that is one of its own inputs: re-initialising
// the atlas would free the pixels it is about to copy.
struct DestroyTexture
{
    void operator()(Texture2D* texture) const { DestroyObject(texture); }
};
using TextureCopy = std::unique_ptr<Texture2D, DestroyTexture>;

TextureCopy CopyPixels(const Texture2D& texture)
{
    TextureCopy copy(static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kCreateObjectDefault)));
    const TextureRepresentation& source = texture.GetSourceRepresentation();
    // If initialisation fails, the empty copy is returned as is.
    if (!copy->InitTexture(source.width, source.height, source.format, texture.HasMipMap(), texture.GetImageCount()))
        return copy;
    const TextureRepresentation& target = copy->GetSourceRepresentation();
    // Copies imageSize bytes for each image, all images in one call.
    if (source.data != nullptr && target.data != nullptr)
        std::memcpy(target.data, source.data, static_cast<size_t>(source.imageSize * texture.GetImageCount()));
    return copy;
}

// Clears the atlas to transparent black, then draws each placed input into a sub-image of its
// packed size, which may be halved. Returns false only when the atlas itself gives no write
// reference.
bool BlitUncompressed(Texture2D& atlas, const std::vector<Texture2D*>& inputs, const std::vector<Size>& sizes,
                      const std::vector<atlas::Node*>& leaves)
{
    ImageReference target;
    if (!atlas.GetWriteImageReference(&target, 0, 0))
        return false;
    target.ClearImage(ColorRGBA32(0, 0, 0, 0), ImageReference::kClearColorAlpha);
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        if (leaves[i] == nullptr)
            continue;
        const Size size = sizes[i];
        ImageReference place = target.ClipImage(static_cast<int>(leaves[i]->rect.x), static_cast<int>(leaves[i]->rect.y),
                                                size.width, size.height);
        ImageReference source;
        if (inputs[i]->GetWriteImageReference(&source, 0, 0))
        {
            // Bilinear scaling covers inputs that were halved to fit.
            place.BlitImage(source, ImageReference::kBlitBilinearScale);
            continue;
        }
        // An input with no write reference is decoded to RGBA32 by ExtractImage and copied
        // unscaled.
        Image decoded(size.width, size.height, kTexFormatRGBA32);
        inputs[i]->ExtractImage(&decoded, 0);
        place.BlitImage(decoded, ImageReference::kBlitCopy);
    }
    return true;
}

// DXT inputs go in block by block, mip level by mip level, while their place stays block-aligned.
void CopyBlocks(Texture2D& atlas, const std::vector<Texture2D*>& inputs, const std::vector<Size>& sizes,
                const std::vector<atlas::Node*>& leaves)
{
    const TextureFormat atlasFormat = atlas.GetTextureFormat();
    const TextureRepresentation& atlasPixels = atlas.GetSourceRepresentation();
    std::memset(atlasPixels.data, 0, static_cast<size_t>(atlasPixels.imageSize));
    // A 4 x 4 DXT1 block takes 8 bytes, a DXT5 block 16.
    const int blockBytes = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        if (leaves[i] == nullptr)
            continue;
        const Texture2D& input = *inputs[i];
        const TextureFormat inputFormat = input.GetTextureFormat();
        // Copies only as many levels as both the input and the atlas have.
        const int levels = std::min(input.CountDataMipmaps(), atlas.CountDataMipmaps());
        int x = static_cast<int>(leaves[i]->rect.x);
        int y = static_cast<int>(leaves[i]->rect.y);
        int placeWidth = static_cast<int>(leaves[i]->rect.width);
        int placeHeight = static_cast<int>(leaves[i]->rect.height);
        int atlasWidth = atlasPixels.width;
        int atlasHeight = atlasPixels.height;
        int width = sizes[i].width;
        int height = sizes[i].height;
        const uint8_t* source = input.GetSourceRepresentation().data;
        uint8_t* base = atlasPixels.data;
        for (int level = 0; level < levels; ++level)
        {
            // Block offset is block row times blocks per row plus block column. At x 8, y 4 in a
            // 64-wide DXT1 atlas that is (1 * 16 + 2) * 8 = 144 bytes.
            uint8_t* destination = base + blockBytes * ((y / 4) * (atlasWidth / 4) + x / 4);
            // A DXT1 input in a DXT5 atlas is converted block by block; matching formats are
            // copied as they are.
            if (inputFormat == atlasFormat)
                BlitCopyCompressedImage(atlasFormat, source, width, height, destination, atlasWidth, atlasHeight, false);
            else
                BlitCopyCompressedDXT1ToDXT5(source, width, height, destination, atlasWidth, atlasHeight);
            // Steps both pointers to the start of the next mip level.
            source += CalculateImageSize(width, height, inputFormat);
            base += CalculateImageSize(atlasWidth, atlasHeight, atlasFormat);
            x /= 2;
            y /= 2;
            placeWidth /= 2;
            placeHeight /= 2;
            // No level is smaller than one block on a side.
            atlasWidth = std::max(atlasWidth / 2, 4);
            atlasHeight = std::max(atlasHeight / 2, 4);
            width = std::max(width / 2, 4);
            height = std::max(height / 2, 4);
            // Stops once the next level's place is off the block grid or under a block wide. For
            // example, x 8 writes levels 0 and 1, then x 2 ends the loop.
            if (x % 4 != 0 || y % 4 != 0 || placeWidth <= 3 || placeHeight <= 3)
                break;
        }
    }
}
} // namespace

bool PackTextureAtlas(Texture2D* atlasTexture, int maxAtlasSize, int count, Texture2D** textures, Rectf* outRects,
                      int padding)
{
    // The growth rule compares power-of-two sides with the maximum, so the maximum is one too.
    const int maximum = PowerOfTwoAtMost(std::max(maxAtlasSize, 8));

    // The atlas may be one of its own inputs. Every such entry shares one copy, made at most once,
    // which the deleter destroys on return.
    std::vector<Texture2D*> inputs(textures, textures + count);
    TextureCopy ownCopy;
    for (Texture2D*& input : inputs)
        if (input == atlasTexture)
        {
            if (ownCopy == nullptr)
                ownCopy = CopyPixels(*atlasTexture);
            input = ownCopy.get();
        }

    std::vector<Size> sizes(inputs.size());
    // The mode starts at DXT1 and can only move to DXT5 or to uncompressed.
    int mode = kAtlasDXT1;
    bool anyMipMaps = false;
    bool anyWithoutMipMaps = false;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        Size& size = sizes[i];
        size = {inputs[i]->GetDataWidth(), inputs[i]->GetDataHeight()};
        // Halving stops at 4. A halved input can only be placed by a scaled blit, so the atlas
        // becomes uncompressed.
        while (size.width > maximum && size.width > 4)
        {
            size.width /= 2;
            mode = kAtlasUncompressed;
        }
        while (size.height > maximum && size.height > 4)
        {
            size.height /= 2;
            mode = kAtlasUncompressed;
        }
        const TextureFormat format = inputs[i]->GetTextureFormat();
        if (format == kTexFormatDXT5)
        {
            // DXT5 is chosen only from DXT1 mode, never out of uncompressed mode.
            if (mode == kAtlasDXT1)
                mode = kAtlasDXT5;
        }
        else if (format != kTexFormatDXT1)
        {
            mode = kAtlasUncompressed;
        }
        (inputs[i]->HasMipMap() ? anyMipMaps : anyWithoutMipMaps) = true;
    }
    // Inputs with and without mip maps cannot share one block copy, so the atlas falls back to
    // uncompressed.
    if (anyMipMaps && anyWithoutMipMaps)
        mode = kAtlasUncompressed;

    std::vector<int> order(inputs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Largest area first. std::sort is not stable, so equal areas land in any order.
    std::sort(order.begin(), order.end(), [&sizes](int a, int b) {
        return int64_t{sizes[a].width} * sizes[a].height > int64_t{sizes[b].width} * sizes[b].height;
    });

    // Two 64 x 64 inputs and one 32 x 32 give an area of 9216. The square root 96 rounds up to a
    // width of 128, and 9216 / 128 = 72 rounds up to a height of 128.
    int64_t area = 0;
    for (const Size& size : sizes)
        if (!size.IsEmpty())
            area += int64_t{size.width} * size.height;
    // An empty input list still makes a 1 x 1 atlas.
    int atlasWidth = std::min(NextPowerOfTwo(static_cast<int>(std::sqrt(static_cast<double>(area)))), maximum);
    int atlasHeight = std::min(NextPowerOfTwo(static_cast<int>(area / atlasWidth)), maximum);

    atlas::Node root;
    std::vector<atlas::Node*> leaves(inputs.size(), nullptr);
    int shrinkSteps = 0;
    for (;;)
    {
        // Each attempt rebuilds the tree from scratch, so an earlier failed attempt leaves nothing
        // behind.
        root.Reset();
        root.rect = Rectf(0, 0, static_cast<float>(atlasWidth), static_cast<float>(atlasHeight));
        bool allFit = true;
        for (int index : order)
        {
            // Zero-size inputs take no place.
            leaves[index] = nullptr;
            if (sizes[index].IsEmpty())
                continue;
            leaves[index] = root.Insert(static_cast<float>(sizes[index].width), static_cast<float>(sizes[index].height),
                                        static_cast<float>(padding), mode != kAtlasUncompressed);
            if (leaves[index] == nullptr)
            {
                allFit = false;
                break;
            }
        }
        if (allFit)
            break;
        // Width doubles while it is below height, then height doubles, so 128 x 128 goes to 256 x
        // 128 and then 256 x 256. At the maximum size the inputs are halved instead.
        if (atlasWidth == maximum)
        {
            if (atlasHeight == maximum)
            {
                // Only inputs with both sides above 4 are halved, and any halving forces
                // uncompressed.
                for (Size& size : sizes)
                    if (size.width > 4 && size.height > 4)
                        size = {size.width / 2, size.height / 2};
                mode = kAtlasUncompressed;
                ++shrinkSteps;
            }
            else
            {
                atlasHeight *= 2;
            }
        }
        else if (atlasHeight == maximum || atlasWidth < atlasHeight)
        {
            atlasWidth *= 2;
        }
        else
        {
            atlasHeight *= 2;
        }
        // Gives up after 100 halving rounds, before the atlas texture is touched.
        if (shrinkSteps > 99)
            return false;
    }

    const float width = static_cast<float>(atlasWidth);
    const float height = static_cast<float>(atlasHeight);
    // Rects use the leaf origin and the input's packed size, not the leaf size. A 32 x 32 input at
    // (64, 0) in a 128 x 128 atlas gives (0.5, 0, 0.25, 0.25).
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        if (leaves[i] == nullptr)
        {
            // Zero-size inputs get an empty rect.
            outRects[i] = Rectf(0, 0, 0, 0);
            continue;
        }
        const float x = leaves[i]->rect.x;
        const float y = leaves[i]->rect.y;
        const float xMin = x / width;
        const float yMin = y / height;
        outRects[i] = Rectf(xMin, yMin, (x + static_cast<float>(sizes[i].width)) / width - xMin,
                            (y + static_cast<float>(sizes[i].height)) / height - yMin);
    }

    // The atlas has mip maps if any input had them. The result of InitTexture is not checked.
    atlasTexture->InitTexture(atlasWidth, atlasHeight, kAtlasFormats[mode], anyMipMaps, 1);
    if (mode == kAtlasUncompressed)
        return BlitUncompressed(*atlasTexture, inputs, sizes, leaves);
    CopyBlocks(*atlasTexture, inputs, sizes, leaves);
    return true;
}

bool PackTextureAtlasSimple(Texture2D* atlasTexture, int maxAtlasSize, int count, Texture2D** textures,
                            Rectf* outRects, int padding)
{
    // The requested maximum is capped by the device's texture size limit.
    const int maximum = std::min(maxAtlasSize, gGraphicsCaps.maxTextureSize);
    std::vector<Texture2D*> distinct;
    // Maps each list entry to its slot among the distinct textures, or -1 for a null entry.
    std::vector<int> listIndex(static_cast<size_t>(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
        {
            outRects[i] = Rectf(0, 0, 0, 0);
            continue;
        }
        // A linear search, so duplicates share one packed rect and the cost grows with the square
        // of the count.
        const auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        listIndex[i] = static_cast<int>(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }

    // When every entry is null, nothing is packed, but the atlas is still updated below.
    if (!distinct.empty())
    {
        std::vector<Rectf> rects(distinct.size());
        if (!PackTextureAtlas(atlasTexture, maximum, static_cast<int>(distinct.size()), distinct.data(), rects.data(),
                              padding))
            return false;
        for (int i = 0; i < count; ++i)
            if (listIndex[i] != -1)
                outRects[i] = rects[listIndex[i]];
    }

    // A compressed atlas already holds the mip levels written by CopyBlocks, so it uses the update
    // that leaves mipmaps alone.
    if (IsCompressedTextureFormat(atlasTexture->GetTextureFormat()))
        atlasTexture->UpdateImageDataDontTouchMipmap();
    else
        atlasTexture->UpdateImageData();
    return true;
}
