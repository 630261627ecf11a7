/*
 * Reads the class names an assembly's type-definition table holds, and uses them to explain why a
 * script's class cannot be bound. ReadAssemblyClasses yields one AssemblyClasses per assembly
 * file. ScriptClassProblem takes the whole list and accepts a class only when the assembly named
 * for the script defines it. Otherwise it builds a message naming the present assemblies searched,
 * why the script's own assembly is absent, and a close name that NearestName finds among every
 * class of every present assembly using an edit distance that ignores letter case.
 */
#include "Tools/Pack/ScriptClassCheck.h"

#include <mono/metadata/image.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/tokentype.h>

#include <algorithm>
#include <cctype>

AssemblyClasses ReadAssemblyClasses(const std::string& path, const std::string& fileName)
{
    AssemblyClasses assembly;
    assembly.fileName = fileName;
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The image is read for its metadata only; on failure the result keeps present false and an
    // empty class list, which ScriptClassProblem reports as a missing assembly.
    MonoImage* image = mono_image_open(path.c_str(), &status);
    if (image == nullptr || status != MONO_IMAGE_OK)
        return assembly;
    assembly.present = true;
    const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
    const int rows = mono_table_info_get_rows(table);
    // Each TypeDef row holds string-heap indices for the name and namespace; they are copied into
    // std::string before the image is closed.
    for (int row = 0; row < rows; ++row)
    {
        uint32_t columns[MONO_TYPEDEF_SIZE];
        mono_metadata_decode_row(table, row, columns, MONO_TYPEDEF_SIZE);
        const std::string name = mono_metadata_string_heap(image, columns[MONO_TYPEDEF_NAME]);
        const std::string space = mono_metadata_string_heap(image, columns[MONO_TYPEDEF_NAMESPACE]);
        if (name.empty() || name[0] == '<') // the module and compiler-made classes
            continue;
        assembly.classes.push_back(space.empty() ? name : space + "." + name);
    }
    mono_image_close(image);
    return assembly;
}

namespace
{
// Levenshtein distance kept in two rolling rows of b.size()+1 entries, so memory grows only with
// b. Insertion, deletion and substitution each cost 1, and the same letter in another case costs
// 0: "Player" and "player" give 0, "Player" and "Plyer" give 1.
int EditDistance(const std::string& a, const std::string& b)
{
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i)
    {
        current[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j)
        {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
        }
        // After the swap, previous holds row i, which is why the result is read from previous,
        // also when a is empty and the loop never runs.
        std::swap(previous, current);
    }
    return previous[b.size()];
}
} // namespace

std::string NearestName(const std::string& name, const std::vector<std::string>& candidates)
{
    std::string best;
    int bestDistance = 0;
    for (const std::string& candidate : candidates)
    {
        const int distance = EditDistance(name, candidate);
        // Ties keep the first candidate met, so among equally close classes the order of the
        // assemblies decides.
        if (best.empty() || distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    // More than a third of the letters changed is another name, not a misspelling.
    const int allowed = std::max(2, static_cast<int>(name.size()) / 3);
    // For "Game.Player" (11 letters) allowed is max(2, 3) = 3, and a 5-letter name still allows 2;
    // with no candidates best stays empty and so does the result.
    return bestDistance <= allowed ? best : std::string();
}

std::string ScriptClassProblem(const std::string& qualifiedClassName, const std::string& assemblyFileName,
                               const std::vector<AssemblyClasses>& assemblies)
{
    std::string searched;
    std::vector<std::string> classes;
    const AssemblyClasses* own = nullptr;
    for (const AssemblyClasses& assembly : assemblies)
    {
        // own ends as the last assembly whose file name matches, present or not, so a listed but
        // unreadable assembly is told apart from one not listed at all.
        if (assembly.fileName == assemblyFileName)
            own = &assembly;
        if (!assembly.present)
            continue;
        searched += (searched.empty() ? "" : ", ") + assembly.fileName;
        classes.insert(classes.end(), assembly.classes.begin(), assembly.classes.end());
    }
    // Only the script's own assembly counts: a class of that exact name in another assembly is
    // still reported, and the suggestion is then that same name.
    if (own != nullptr && own->present &&
        std::find(own->classes.begin(), own->classes.end(), qualifiedClassName) != own->classes.end())
        return std::string();
    std::string problem = "class \"" + qualifiedClassName + "\" is in no assembly of the bundle (searched " +
                          (searched.empty() ? std::string("none") : searched) + ")";
    // When the own assembly opened but lacks the class, no reason is added; the searched list and
    // the suggestion carry the message.
    if (assemblyFileName.empty())
        problem += "; the script manager lists no assembly for its identifier";
    else if (own == nullptr || !own->present)
        problem += "; its assembly \"" + assemblyFileName + "\" is missing from the data folder";
    const std::string nearest = NearestName(qualifiedClassName, classes);
    if (!nearest.empty())
        problem += "; did you mean \"" + nearest + "\"?";
    return problem;
}
