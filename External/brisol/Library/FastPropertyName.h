#pragma once

#include <cstring>

namespace Brisol
{
// Byte-wise order of C strings, the order of the intern table.
struct CStringCompare
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// A shader property name interned once into a small integer; sheets key their values by it.
// Indices run 0, 1, 2, ... in first-use order and are valid for the current run only.
class FastPropertyName
{
public:
    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { SetName(name); }

    // Sets the index of the text, interning it if it is new.
    void SetName(const char* name);
    void Init(const char* name) { SetName(name); }
    // The interned text, "<noninit>" for an unset name.
    const char* GetName() const;
    bool IsValid() const { return index != -1; }

    int index = -1;
};

inline bool operator==(const FastPropertyName& a, const FastPropertyName& b) { return a.index == b.index; }
inline bool operator!=(const FastPropertyName& a, const FastPropertyName& b) { return a.index != b.index; }
inline bool operator<(const FastPropertyName& a, const FastPropertyName& b) { return a.index < b.index; }

// The name with that index (as FastPropertyName::index), for code that stores bare indices.
inline FastPropertyName PropertyNameFromIndex(int index)
{
    FastPropertyName name;
    name.index = index;
    return name;
}

// Number of names interned so far.
int GetInternedPropertyNameCount();

// Common slots of a global property sheet: the per-object matrices and the colours the renderer
// writes for every object or light without a search.
enum CommonMatrixProperty
{
    kObject2World = 0,
    kWorld2Object,
    kObject2Light0,
    kSpotlightProjectionMatrix0,
    kSpotlightProjectionMatrixB0,
    kCommonMatrixCount
};

enum CommonColorProperty
{
    // 0-19: the rows of the five common matrices, 4 * matrix + row.
    kObjectSpaceCameraPos = 20,
    kLightColor0,
    kLightHackedDiffuse0,
    kModelLightColor0,
    kSpecularLightColor0,
    kObjectSpaceLightPos0,
    kObjectCenterModelLightColor0,
    kPPLAmbient,
    kSceneAmbient,
    kMultiModelAmbient,
    kMultiAmbient,
    kModelAmbient,
    kAddFog,
    kMultiplyFog,
    kCommonColorCount
};

// The names of the common slots; interned before any other name of the run.
const FastPropertyName& GetCommonMatrixName(int matrix);
const FastPropertyName& GetCommonColorName(int color);
} // namespace Brisol
