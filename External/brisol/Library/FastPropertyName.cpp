/*
 * Interns property name texts into small indices in a process-wide table that is created on first
 * use and never destroyed. The table's constructor interns the common matrix and colour slot names
 * first, so they take the lowest indices. Look-up from text goes through an ordered map; look-up
 * from index goes through a vector of pointers into the map's own keys.
 */
#include "External/brisol/Library/FastPropertyName.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Brisol
{
namespace
{
const char* const kCommonMatrixProps[kCommonMatrixCount] = {
    "_Object2World", "_World2Object", "_Object2Light0", "_SpotlightProjectionMatrix0", "_SpotlightProjectionMatrixB0",
};

const char* const kCommonColorNamesAfterRows[kCommonColorCount - kObjectSpaceCameraPos] = {
    "_ObjectSpaceCameraPos", "_LightColor0",   "_LightHackedDiffuse0", "_ModelLightColor0",
    "_SpecularLightColor0",  "_ObjectSpaceLightPos0", "_ObjectCenterModelLightColor0", "_PPLAmbient",
    "_SceneAmbient",         "_MultiModelAmbient",    "_MultiAmbient",   "_ModelAmbient",
    "_AddFog",               "_MultiplyFog",
};

// Text to index, in byte-wise text order; the map owns the texts for the whole run.
struct InternTable
{
    // std::less<> lets find take a string_view, so looking up a known name builds no string.
    std::map<std::string, int, std::less<>> indices;
    std::vector<const char*> textsByIndex;
    FastPropertyName commonMatrices[kCommonMatrixCount];
    FastPropertyName commonColors[kCommonColorCount];

    int Intern(const char* text)
    {
        const auto found = indices.find(std::string_view(text));
        if (found != indices.end())
            return found->second;
        const int index = static_cast<int>(textsByIndex.size());
        const auto inserted = indices.emplace(text, index).first;
        // Map nodes do not move on later inserts, so this pointer stays valid as long as the map
        // does.
        textsByIndex.push_back(inserted->first.c_str());
        return index;
    }

    // The common names come first in every run, whatever other static names intern themselves.
    InternTable()
    {
        for (int m = 0; m < kCommonMatrixCount; ++m)
            commonMatrices[m].index = Intern(kCommonMatrixProps[m]);
        // Each row gets its own name, the matrix name with "_" and the row number:
        // "_Object2World_2", row 2 of matrix 0, lands in colour slot 2 with index 7, after the
        // five matrix names at 0-4.
        for (int m = 0; m < kCommonMatrixCount; ++m)
            for (int row = 0; row < 4; ++row)
            {
                const std::string rowName = std::string(kCommonMatrixProps[m]) + "_" + std::to_string(row);
                commonColors[m * 4 + row].index = Intern(rowName.c_str());
            }
        for (int c = kObjectSpaceCameraPos; c < kCommonColorCount; ++c)
            commonColors[c].index = Intern(kCommonColorNamesAfterRows[c - kObjectSpaceCameraPos]);
    }
};

InternTable& GetInternTable()
{
    // Allocated and never deleted, so names stay readable even during static destruction.
    static InternTable* table = new InternTable();
    return *table;
}
} // namespace

void FastPropertyName::SetName(const char* name)
{
    index = GetInternTable().Intern(name);
}

const char* FastPropertyName::GetName() const
{
    const InternTable& table = GetInternTable();
    if (index < 0 || index >= static_cast<int>(table.textsByIndex.size()))
        return "<noninit>";
    return table.textsByIndex[index];
}

int GetInternedPropertyNameCount()
{
    return static_cast<int>(GetInternTable().textsByIndex.size());
}

const FastPropertyName& GetCommonMatrixName(int matrix)
{
    return GetInternTable().commonMatrices[matrix];
}

const FastPropertyName& GetCommonColorName(int color)
{
    return GetInternTable().commonColors[color];
}
} // namespace Brisol
