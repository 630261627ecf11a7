/*
 * Caches laid-out texts for immediate drawing. Get hashes the text with font, wrap width and tab
 * size, looks the key up in gLayoutIndex (or scans gLayouts for a null text), and otherwise builds
 * a layout, whose constructor copies the text and runs Generate. Generate lays the text out with
 * word wrap and anchor alignment into a hidden mesh of the layout's own, and records a caret
 * position before each code unit, which the cursor methods read back with the offset from
 * GetTextOffset. gLayouts owns the layouts while gLayoutIndex holds raw pointers, so each removal
 * drops the index entry before the layout is destroyed; Get and RenderRaw stamp the frame by which
 * GarbageCollect ages layouts.
 */
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"

#include "Runtime/Camera/DrawUtil.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextLayoutIndex.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/SaturatingCast.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr UTF16 kTab = 9;
constexpr UTF16 kLineFeed = 10;
constexpr UTF16 kSpace = 32;
constexpr int kLayoutMeshHideFlags = 13;
// Horizontal distance that stands for "no neighbour on this line" in cursor hit-testing.
constexpr float kNoNeighbourX = 10000;

// Set while the cache is destroyed with the program's statics: the instance-ID table may be gone by
// then, so the layouts leave their meshes alone.
bool gLayoutCacheDestroyed = false;
struct LayoutCache
{
    std::vector<std::unique_ptr<TextMeshGenerator2>> layouts;
    // Member destructors run after this body, so the flag is already set when the layouts in the
    // vector are destroyed.
    ~LayoutCache() { gLayoutCacheDestroyed = true; }
};
LayoutCache gLayoutCache;
std::vector<std::unique_ptr<TextMeshGenerator2>>& gLayouts = gLayoutCache.layouts;
// The layouts by their key's hash: a frame's thousand lookups must not scan every layout.
TextLayoutIndex gLayoutIndex;
// Increases with each layout made, so a smaller m_Sequence means an older layout.
uint64_t gNextSequence = 0;
Font* gDefaultFont = nullptr;

// Half away from zero: 2.5 gives 3 and -2.5 gives -3.
float Round(float value)
{
    return value > 0 ? std::trunc(value + 0.5F) : std::trunc(value - 0.5F);
}

Font* DefaultFont()
{
    if (gDefaultFont == nullptr)
        gDefaultFont = LoadBuiltinDefaultFont();
    return gDefaultFont;
}

// FNV-1a over the text, four units a step (the last one to three units padded with zeros), then the
// length with the font and the wrap width with the tab size; the anchor stays out, as anchor 9 matches any.
size_t LayoutKey(const UTF16* text, int length, int fontID, float wrapWidth, float tabSize)
{
    constexpr uint64_t kPrime = 1099511628211ULL;
    uint64_t hash = 14695981039346656037ULL;
    int i = 0;
    for (; i + 4 <= length; i += 4)
    {
        uint64_t units = 0;
        // memcpy reads four units at once without alignment or aliasing concerns.
        std::memcpy(&units, text + i, sizeof(units));
        hash = (hash ^ units) * kPrime;
    }
    if (i < length)
    {
        uint64_t units = 0;
        // Each remaining unit takes the next 16 bits: units a and b left over give a | b << 16.
        for (int shift = 0; i < length; ++i, shift += 16)
            units |= static_cast<uint64_t>(text[i]) << shift;
        hash = (hash ^ units) * kPrime;
    }
    // Layouts match these by value: -0 hashes as 0.
    const auto valueBits = [](float value) { return std::bit_cast<uint32_t>(value == 0.0F ? 0.0F : value); };
    // Length and font ID share one word, wrap width and tab size the other, each in its own 32-bit
    // half.
    const uint64_t parts[] = {static_cast<uint64_t>(static_cast<uint32_t>(length)) << 32 |
                                  static_cast<uint32_t>(fontID),
                              static_cast<uint64_t>(valueBits(wrapWidth)) << 32 | valueBits(tabSize)};
    for (const uint64_t part : parts)
        hash = (hash ^ part) * kPrime;
    // Folding the high bits down keeps their effect when size_t is narrower than 64 bits.
    return static_cast<size_t>(hash ^ (hash >> 29));
}

int CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// The layout's working buffers while it is generated.
struct Buffers
{
    std::vector<Vector3f> vertices;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> indices; // wraps past 16383 characters, which the mesh refuses anyway
    // The layout's m_CursorPos, so Move shifts the carets together with the quads.
    std::vector<Vector2f>& cursors;

    // Collapses unit i's four vertices to one point at the pen; its UVs stay zero and it gets no
    // triangles.
    void PlaceEmptyQuad(int i, float x, float y)
    {
        std::fill_n(vertices.begin() + 4 * i, 4, Vector3f(x, y, 0));
    }
    // Moves characters first..last (inclusive) with their cursor positions.
    void Move(int first, int last, float dx, float dy)
    {
        for (int k = first; k <= last; ++k)
        {
            for (int v = 4 * k; v < 4 * k + 4; ++v)
            {
                vertices[v].x += dx;
                vertices[v].y += dy;
            }
            cursors[k].x += dx;
            cursors[k].y += dy;
        }
    }
};

// Horizontal shift of a line of the given width by the anchor's column.
float LineShift(int anchor, float width)
{
    switch (anchor % 3)
    {
    case 1:
        return Round(-0.5F * width);
    case 2:
        return -width;
    default:
        return 0;
    }
}

// The pen after a tab at x. Without tab stops a tab advances like a space; far pens are clamped so
// that the stop count stays within the int range. Without any font nothing takes room.
float TabPosition(const Font* font, float tabSize, float x)
{
    if (font == nullptr)
        return x;
    if (!(tabSize > 0))
        return x + font->GetCharacterWidth(kSpace);
    // With tab size 50, x = 110 gives floor(2.2) + 1 = 3 stops, so 150.
    const float stops = std::clamp(x / tabSize, -1.0e9F, 1.0e9F);
    return static_cast<float>(FloorfToInt(stops) + 1) * tabSize;
}
} // namespace

TextMeshGenerator2& TextMeshGenerator2::Get(const UTF16* text, int length, Font* font, int anchor, float wrapWidth,
                                            float tabSize)
{
    // A null font falls back to the default font, and a negative length counts as empty.
    if (font == nullptr)
        font = DefaultFont();
    length = std::max(length, 0);
    const int fontID = font != nullptr ? font->GetInstanceID() : 0;
    // The oldest matching layout wins (several match when the anchor is 9); a null text matches on its
    // length alone, so it cannot use the hashed key.
    TextMeshGenerator2* found = nullptr;
    // A null text with a positive length matches any layout of that length with equal settings;
    // the scan runs in gLayouts' creation order, so the first hit is the oldest.
    const bool hashed = text != nullptr || length == 0;
    const size_t key = hashed ? LayoutKey(text, length, fontID, wrapWidth, tabSize) : 0;
    if (hashed)
    {
        // The index yields every layout under the key, collisions included; Matches filters them
        // and m_Sequence keeps the oldest.
        gLayoutIndex.ForEach(key, [&](TextMeshGenerator2* layout) {
            if (layout->Matches(text, length, fontID, anchor, wrapWidth, tabSize) &&
                (found == nullptr || layout->m_Sequence < found->m_Sequence))
                found = layout;
        });
    }
    else
    {
        for (const auto& layout : gLayouts)
            if (layout->Matches(text, length, fontID, anchor, wrapWidth, tabSize))
            {
                found = layout.get();
                break;
            }
    }
    if (found != nullptr)
    {
        // The fresh stamp keeps the layout from GarbageCollect.
        found->m_LastUsedFrame = CurrentFrame();
        return *found;
    }
    // A layout built for kAnyTextAnchor is stored under anchor 0, so later anchor-0 requests find
    // it too.
    const int storedAnchor = anchor == kAnyTextAnchor ? 0 : anchor;
    // The constructor generates the mesh before the key, sequence and index entry are set.
    auto& made = gLayouts.emplace_back(new TextMeshGenerator2(text, length, font, storedAnchor, wrapWidth, tabSize));
    // The copy holds the requested text, or zeros for a null one.
    made->m_Key = hashed ? key : LayoutKey(made->m_Text.data(), length, fontID, wrapWidth, tabSize);
    made->m_Sequence = gNextSequence++;
    gLayoutIndex.Insert(made->m_Key, made.get());
    return *made;
}

bool TextMeshGenerator2::Matches(const UTF16* text, int length, int fontID, int anchor, float wrapWidth,
                                 float tabSize) const
{
    // The cheap fields are compared first and the text last; wrap width and tab size compare as
    // floats, so -0 matches 0, as LayoutKey's hashing expects.
    if (m_Font.GetInstanceID() != fontID || (anchor != kAnyTextAnchor && anchor != m_Anchor) ||
        m_WrapWidth != wrapWidth || m_TabSize != tabSize || static_cast<int>(m_Text.size()) != length)
        return false;
    if (text == nullptr)
        return true;
    // Texts are short: four units a step in registers beat the library call.
    const UTF16* stored = m_Text.data();
    int i = 0;
    for (; i + 4 <= length; i += 4)
    {
        uint64_t asked = 0;
        uint64_t held = 0;
        std::memcpy(&asked, text + i, sizeof(asked));
        std::memcpy(&held, stored + i, sizeof(held));
        if (asked != held)
            return false;
    }
    for (; i < length; ++i)
        if (text[i] != stored[i])
            return false;
    return true;
}

void TextMeshGenerator2::GarbageCollect()
{
    const int frame = CurrentFrame();
    // Walking backwards keeps the indices still to visit valid across erase, and the index entry
    // goes first while the pointer is alive; a layout last used at frame 10 goes at frame 10 +
    // kTextLayoutLifetimeFrames.
    for (size_t i = gLayouts.size(); i-- > 0;)
        if (frame - gLayouts[i]->m_LastUsedFrame >= kTextLayoutLifetimeFrames)
        {
            gLayoutIndex.Remove(gLayouts[i]->m_Key, gLayouts[i].get());
            gLayouts.erase(gLayouts.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void TextMeshGenerator2::Flush()
{
    // The index is emptied before any layout is destroyed, so it never holds a freed pointer; each
    // destroyed layout takes its mesh along.
    gLayoutIndex.Clear();
    while (!gLayouts.empty())
        gLayouts.pop_back();
}

int TextMeshGenerator2::GetCachedCount()
{
    return static_cast<int>(gLayouts.size());
}

TextMeshGenerator2::TextMeshGenerator2(const UTF16* text, int length, Font* font, int anchor, float wrapWidth,
                                       float tabSize)
    : m_WrapWidth(wrapWidth), m_Anchor(anchor), m_TabSize(tabSize), m_Font(font)
{
    // A null text is copied as that many zeros.
    if (text != nullptr)
        m_Text.assign(text, text + length);
    else
        m_Text.assign(static_cast<size_t>(length), 0);
    Generate();
}

TextMeshGenerator2::~TextMeshGenerator2()
{
    if (gLayoutCacheDestroyed)
        return;
    if (Object* mesh = Object::IDToPointer(m_MeshID))
        DestroyObject(mesh);
}

Font* TextMeshGenerator2::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return DefaultFont();
}

Mesh* TextMeshGenerator2::GetMesh() const
{
    const uint64_t destroyed = Object::GetDestroyedCount();
    // The remembered pointer is reused only while both the mesh ID and Object::GetDestroyedCount
    // are unchanged; any destruction elsewhere forces a fresh lookup.
    if (m_FoundMesh != nullptr && m_FoundMeshID == m_MeshID && m_FoundMeshStamp == destroyed)
        return m_FoundMesh;
    Object* object = Object::IDToPointer(m_MeshID);
    // An ID that resolves to an object of another class counts as no mesh.
    m_FoundMesh =
        object != nullptr && object->IsDerivedFrom(Mesh::GetClassIDStatic()) ? static_cast<Mesh*>(object) : nullptr;
    m_FoundMeshID = m_MeshID;
    m_FoundMeshStamp = destroyed;
    return m_FoundMesh;
}

int TextMeshGenerator2::LineHeight() const
{
    const Font* font = GetFont();
    // A stored font's spacing may be NaN or far past the int range.
    return font != nullptr ? SaturatingCast(static_cast<double>(Round(font->m_LineSpacing))) : 0;
}

void TextMeshGenerator2::Generate()
{
    const Font* font = GetFont();
    const float lineHeight = static_cast<float>(LineHeight());
    const int n = static_cast<int>(m_Text.size());
    // A wrap width of 0 turns wrapping off.
    const bool wrap = m_WrapWidth != 0;
    // One caret per code unit plus one after the last.
    m_CursorPos.assign(static_cast<size_t>(n) + 1, Vector2f(0, 0));
    // Room for n + 1 quads, because the loop treats index n as a closing line feed.
    Buffers out{std::vector<Vector3f>(4 * static_cast<size_t>(n) + 4, Vector3f(0, 0, 0)),
                std::vector<Vector2f>(4 * static_cast<size_t>(n) + 4, Vector2f(0, 0)), {}, m_CursorPos};
    out.indices.reserve(6 * static_cast<size_t>(n));

    float x = 0;
    float y = 0;
    float lineWidth = 0;
    float maxWidth = 0;
    float pendingWhitespace = 0;
    float wordWidth = 0;
    float lastWordEnd = 0;
    float wordStartX = 0;
    int lineStart = 0;
    int wordStart = 0;
    const auto alignLine = [&](int first, int last, float width) {
        out.Move(first, last, LineShift(m_Anchor, width), 0);
    };

    // The extra pass at i == n closes the last line: it aligns it, records the end caret and adds
    // its line height.
    for (int i = 0; i <= n; ++i)
    {
        const UTF16 c = i < n ? m_Text[i] : kLineFeed;
        // The caret before unit i is recorded before the unit moves the pen; a later wrap shifts
        // it with the quads.
        m_CursorPos[i] = Vector2f(x, y);
        if (c == kLineFeed)
        {
            out.PlaceEmptyQuad(i, x, y);
            y += lineHeight;
            // The line feed's own quad is aligned with the line it ends.
            alignLine(lineStart, i, lineWidth);
            x = 0;
            pendingWhitespace = 0;
            maxWidth = std::max(maxWidth, lineWidth);
            lineWidth = 0;
            lineStart = wordStart = i + 1;
        }
        else if (c == kSpace)
        {
            out.PlaceEmptyQuad(i, x, y);
            wordWidth = 0;
            wordStart = i + 1;
            // Only the first space after a word records where the word ended, so trailing
            // whitespace stays out of the width used to align a wrapped line.
            if (pendingWhitespace == 0)
                lastWordEnd = x;
            const float w = font != nullptr ? font->GetCharacterWidth(kSpace) : 0.0F;
            x += w;
            // Space widths wait in pendingWhitespace and join lineWidth only when a glyph follows.
            pendingWhitespace += w;
            wordStartX = x;
        }
        else if (c == kTab)
        {
            if (pendingWhitespace == 0)
                lastWordEnd = x;
            const float next = TabPosition(font, m_TabSize, x);
            // A tab whose stop passes the wrap width starts a new line at the first stop: with tab
            // size 50 and wrap width 120, a tab at x = 110 would reach 150, so it lands at 50 on
            // the next line.
            if (wrap && next > m_WrapWidth)
            {
                y += lineHeight;
                alignLine(lineStart, i - 1, lineWidth);
                maxWidth = std::max(maxWidth, lineWidth);
                x = TabPosition(font, m_TabSize, 0);
                lineWidth = x;
                lineStart = i + 1;
            }
            else
            {
                x = next;
                lineWidth = next;
            }
            out.PlaceEmptyQuad(i, x, y);
            wordStartX = x;
            pendingWhitespace = 0;
            wordWidth = 0;
            wordStart = i + 1;
        }
        else
        {
            Rectf glyph;
            Rectf uv;
            float advance = 0;
            if (font != nullptr)
            {
                font->GetCharacterRenderInfo(c, glyph, uv);
                // Glyph metrics and advances are rounded to whole units, so every quad edge lands
                // on one.
                glyph = Rectf(Round(glyph.x), Round(glyph.y), Round(glyph.width), Round(glyph.height));
                advance = Round(font->GetCharacterWidth(c));
                float kerning = 0;
                if (!font->m_KerningValues.empty() && i > 0 && font->FindKerning(m_Text[i - 1], c, kerning))
                    x += kerning;
            }
            const float left = x + glyph.x;
            const float right = left + glyph.width;
            const float top = y - glyph.y;
            const float bottom = top - glyph.height;
            Vector3f* quad = &out.vertices[4 * static_cast<size_t>(i)];
            Vector2f* quadUV = &out.uvs[4 * static_cast<size_t>(i)];
            quad[0] = Vector3f(left, top, 0);
            quad[1] = Vector3f(right, top, 0);
            quad[2] = Vector3f(right, bottom, 0);
            quad[3] = Vector3f(left, bottom, 0);
            quadUV[0] = Vector2f(uv.x, uv.y + uv.height);
            quadUV[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
            quadUV[2] = Vector2f(uv.x + uv.width, uv.y);
            quadUV[3] = Vector2f(uv.x, uv.y);
            const auto base = static_cast<uint16_t>(4 * i);
            out.indices.insert(out.indices.end(), {static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                                   static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3), base});

            // With glyphs and spaces 10 wide and wrap width 100, "aaaaa bbbbb" wraps at the last
            // b: x = 100 minus wordStartX 60 leaves 40, the a's are aligned with width 50 from
            // lastWordEnd, and the b's move left by 60 and down one line.
            if (wrap && x + advance > m_WrapWidth)
            {
                // A word that fills its line breaks before this character.
                if (lineStart == wordStart)
                {
                    wordStart = i;
                    wordWidth = 0;
                    wordStartX = x;
                    lastWordEnd = x;
                }
                y += lineHeight;
                pendingWhitespace = 0;
                x -= wordStartX;
                alignLine(lineStart, wordStart - 1, lastWordEnd);
                out.Move(wordStart, i, -wordStartX, lineHeight);
                wordStartX = 0;
                maxWidth = std::max(maxWidth, lineWidth);
                lineWidth = wordWidth;
                lineStart = wordStart;
            }
            x += advance;
            lineWidth += pendingWhitespace + advance;
            wordWidth += advance;
            pendingWhitespace = 0;
        }
    }

    // The closing line feed counts one line, so a single-line or empty text is one line height
    // high.
    const float width = Round(maxWidth);
    // The rect's left follows the anchor's column as LineShift does, but from the widest line.
    const float left = m_Anchor % 3 == 1 ? -Round(maxWidth * 0.5F) : m_Anchor % 3 == 2 ? -width : 0.0F;
    m_Rect = Rectf(left, 0, width, y);

    // A live mesh is cleared and refilled; otherwise a new hidden one is made and its ID kept.
    Mesh* mesh = GetMesh();
    if (mesh != nullptr)
        mesh->Clear();
    else
    {
        mesh = new Mesh(kCreateObjectDefault);
        mesh->SetHideFlags(kLayoutMeshHideFlags);
        m_MeshID = mesh->GetInstanceID();
    }
    // A text too long for 16-bit indices is refused by the mesh, which then draws nothing; the rect
    // and cursor positions stay usable.
    if (n > 0 && mesh->SetVertices(out.vertices.data(), 4 * static_cast<unsigned>(n)))
    {
        mesh->SetUV(out.uvs.data(), 4 * n);
        mesh->SetTriangles(out.indices.data(), static_cast<unsigned>(out.indices.size()), 0, false);
    }
}

Vector2f TextMeshGenerator2::GetTextOffset(const Rectf& r) const
{
    return GetTextOffset(r, nullptr);
}

Vector2f TextMeshGenerator2::GetTextOffset(const Rectf& r, const Font* heldFont) const
{
    const float height = m_Rect.height;
    // The column's and the row's place, each rounded once.
    float x = r.x;
    // Anchors 1, 4 and 7 centre on r, column 2 aligns to r's right edge, and the rest keep r.x.
    if (m_Anchor == 1 || m_Anchor == 4)
        x = r.x + r.width * 0.5F;
    else if (m_Anchor == 7)
        x = (r.x + (r.x + r.width)) * 0.5F;
    else if (m_Anchor % 3 == 2)
        x = r.x + r.width;
    float y = r.y;
    const int row = m_Anchor / 3;
    // r.y = 0, r.height = 100 and a layout 20 high give 40 in the middle row and 80 in the bottom
    // row.
    if (row == 1)
        y = (r.y + (r.y + r.height) - height) * 0.5F;
    else if (row == 2)
        y = r.y + r.height - height;
    x = Round(x);
    y = Round(y);
    // A live font with the layout's instance ID is what the layout's font resolves to.
    const Font* font =
        heldFont != nullptr && heldFont->GetInstanceID() == m_Font.GetInstanceID() ? heldFont : GetFont();
    // The font's offset is added after rounding, so fractional offsets stay in the result.
    const Vector2f hacked = font != nullptr ? font->m_HackedOffset : Vector2f(0, 0);
    return Vector2f(x + hacked.x, y + hacked.y);
}

Vector2f TextMeshGenerator2::GetCursorPosition(const Rectf& rect, int index) const
{
    const int last = static_cast<int>(m_Text.size());
    // Indices outside 0 to the length are clamped, so -1 gives the first caret and any past the
    // end the last.
    return m_CursorPos[std::clamp(index, 0, last)] + GetTextOffset(rect);
}

int TextMeshGenerator2::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f p = point - GetTextOffset(rect);
    const float lineHeight = static_cast<float>(LineHeight());
    const int last = static_cast<int>(m_Text.size());
    // -1: the point lies after the boundary at mid, 1: before it, 0: it is the nearest boundary.
    const auto compare = [&](int mid) {
        const Vector2f c = m_CursorPos[mid];
        // A point one line height or more past mid's y lies after it; one above mid's y lies
        // before it.
        if (p.y - lineHeight >= c.y)
            return -1;
        if (p.y < c.y)
            return 1;
        const Vector2f next = mid == last ? c : m_CursorPos[mid + 1];
        // On mid's line the point belongs to mid between the midpoints to its neighbours; a
        // neighbour on another line counts as kNoNeighbourX away, so a line's first and last
        // carets cover the rest of it.
        if (p.x > ((next.y == c.y ? next.x : kNoNeighbourX) + c.x) * 0.5F)
            return -1;
        const Vector2f previous = mid == 0 ? m_CursorPos[0] : m_CursorPos[mid - 1];
        if (p.x < ((previous.y == c.y ? previous.x : -kNoNeighbourX) + c.x) * 0.5F)
            return 1;
        return 0;
    };
    // The search relies on carets being ordered by line, then by x: with carets at x 0, 10 and 20
    // on one line, a point at x 12 finds caret 1 on the first step.
    int lo = 0;
    int hi = last;
    while (lo <= hi)
    {
        const int mid = (lo + hi) >> 1;
        const int order = compare(mid);
        if (order == 0)
            return mid;
        if (order > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    // Without an exact match, hi ends just before the first caret the point precedes, clamped to
    // 0.
    return std::max(hi, 0);
}

void TextMeshGenerator2::RenderRaw()
{
    // Drawing counts as use, as a hit in Get does.
    m_LastUsedFrame = CurrentFrame();
    if (Mesh* mesh = GetMesh())
        DrawUtil::DrawMeshRaw(*mesh, 0);
}
