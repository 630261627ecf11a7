#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/UTF8.h"

#include <vector>

class Font;
class Mesh;

// Anchor value of a request that accepts a cached layout of any anchor.
constexpr int kAnyTextAnchor = 9;
// Frames a cached layout survives without being requested or drawn.
constexpr int kTextLayoutLifetimeFrames = 6;

// A text laid out once for one font, anchor, wrap width and tab size: its glyph mesh, the pen
// position before every character and its bounding rect. Layouts are shared through a global cache
// so that GUI styles measuring, hit-testing and drawing the same text every pass lay it out once.
// A layout pointer is good only within one call: the per-frame collection may delete it.
class TextMeshGenerator2
{
public:
    // The cached layout for the key, laid out on a miss. A null font means the default font; anchor
    // kAnyTextAnchor matches a layout of any anchor. A null text pointer matches on length alone.
    static TextMeshGenerator2& Get(const UTF16* text, int length, Font* font, int anchor, float wrapWidth,
                                   float tabSize);
    // Drops the layouts not used for kTextLayoutLifetimeFrames frames; once per frame.
    static void GarbageCollect();
    // Deletes every layout; after a level load.
    static void Flush();
    static int GetCachedCount();

    ~TextMeshGenerator2();
    TextMeshGenerator2(const TextMeshGenerator2&) = delete;
    TextMeshGenerator2& operator=(const TextMeshGenerator2&) = delete;

    // Where the layout's origin goes to place the text in the rect by its anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;
    // The same for a caller holding a live font: when it is the layout's font, it is used without
    // looking the font up again.
    Vector2f GetTextOffset(const Rectf& rect, const Font* heldFont) const;
    // The pen position before character index (clamped to 0..length) with the text placed in rect.
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    // The index of the character boundary nearest to point, with the text placed in rect.
    int GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const;
    // Draws the glyph mesh with the current pass and marks the layout used this frame.
    void RenderRaw();
    // The layout's font when it still resolves, else the default font; null when neither exists.
    Font* GetFont() const;
    Mesh* GetMesh() const;

    float m_WrapWidth = 0;
    int m_Anchor = 0;
    float m_TabSize = 0;
    PPtr<Font> m_Font;
    Rectf m_Rect;
    std::vector<UTF16> m_Text;
    int m_MeshID = 0;
    std::vector<Vector2f> m_CursorPos;
    int m_LastUsedFrame = 0;

private:
    // The cache's hash of the text, font, wrap width and tab size (not the anchor), and the order of making.
    size_t m_Key = 0;
    uint64_t m_Sequence = 0;
    // The mesh GetMesh found last, for which ID, and the destroyed-object count then: while no object
    // has been destroyed since, that ID still names that mesh.
    mutable Mesh* m_FoundMesh = nullptr;
    mutable int m_FoundMeshID = 0;
    mutable uint64_t m_FoundMeshStamp = 0;

    TextMeshGenerator2(const UTF16* text, int length, Font* font, int anchor, float wrapWidth, float tabSize);
    bool Matches(const UTF16* text, int length, int fontID, int anchor, float wrapWidth, float tabSize) const;
    void Generate();
    int LineHeight() const;
};
