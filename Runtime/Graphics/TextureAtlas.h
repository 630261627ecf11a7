#pragma once

#include "Runtime/Math/Rect.h"

class Texture2D;

namespace atlas
{
// One rectangle of the packing tree, in atlas pixels (x to the right, y upwards from row 0).
// Children are owned by their parent.
struct Node
{
    Node* left = nullptr;
    Node* right = nullptr;
    Rectf rect;
    bool taken = false;

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    void Reset();
    // The leaf that now holds a width x height rectangle, or null. With alignTo4 every split origin
    // lies on a multiple of 4 from its parent's.
    Node* Insert(float width, float height, float padding, bool alignTo4);
};
} // namespace atlas

// Packs count distinct non-null textures into the atlas and writes input i's rectangle (normalised
// coordinates) at outRects[i]; does not upload. False when nothing fits after 100 shrink steps or
// the uncompressed atlas cannot be written.
bool PackTextureAtlas(Texture2D* atlas, int maxAtlasSize, int count, Texture2D** textures, Rectf* outRects,
                      int padding);
// The scripts' entry: null entries get an empty rectangle, repeated textures share one place, the
// maximum is clamped to the device's, and the atlas is uploaded.
bool PackTextureAtlasSimple(Texture2D* atlas, int maxAtlasSize, int count, Texture2D** textures, Rectf* outRects,
                            int padding);
