// tavik_fontbuild: renders a TrueType face into a font description and its glyph texture.
#include "Tools/FontBuild/FontBuild.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Options may come in any order. The face path is the only argument that does not start with '-',
// and only one is allowed.
const char* const kUsage =
    "usage: tavik_fontbuild FACE.ttf --size PIXELS [--codes C,C,...] [--grid CELLS] [--name NAME]\n"
    "                       [--texture-id ID] [--material-id ID] -o PREFIX\n"
    "writes PREFIX.font.json (the Font's fields) and PREFIX.texture.json (its Texture2D's fields)\n";

bool ParseInt(const std::string& text, int& value)
{
    char* end = nullptr;
    // Base 0 accepts decimal, hexadecimal with 0x, and octal with a leading 0. For example, "0x41"
    // gives 65 and "010" gives 8.
    const long parsed = std::strtol(text.c_str(), &end, 0);
    // The whole text must be a number, so "12a" or an empty string fails. The lower bound also
    // rejects -2147483648.
    if (text.empty() || *end != '\0' || parsed < -2147483647L || parsed > 2147483647L)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ParseCodes(const std::string& text, std::vector<int>& codes)
{
    size_t start = 0;
    // Each comma-separated item must be a code from 0 to 0xFFFF. An empty item, as in "65,,66", a
    // trailing comma or an empty string, rejects the whole list. Codes read before the failure
    // stay in codes.
    while (start <= text.size())
    {
        const size_t comma = text.find(',', start);
        int code = 0;
        if (!ParseInt(text.substr(start, comma - start), code) || code < 0 || code > 0xFFFF)
            return false;
        codes.push_back(code);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// Written under a temporary name and renamed, so that a failed run leaves no partial file.
bool WriteFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.good())
            return false;
    }
    std::error_code error;
    // The error_code overload reports a failed rename through error rather than throwing.
    std::filesystem::rename(temporary, path, error);
    return !error;
}
} // namespace

int main(int argc, char** argv)
{
    FontBuildOptions options;
    std::string prefix;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        // A value that fails to parse does not consume it. The flag then falls through the later
        // branches to the usage error, since it starts with '-'.
        if (argument == "--size" && hasValue && ParseInt(argv[i + 1], options.pixelSize))
            ++i;
        else if (argument == "--codes" && hasValue && ParseCodes(argv[i + 1], options.extraCodes))
            ++i;
        else if (argument == "--grid" && hasValue && ParseInt(argv[i + 1], options.gridCells) && options.gridCells > 0)
            ++i;
        else if (argument == "--name" && hasValue)
            options.name = argv[++i];
        else if (argument == "--texture-id" && hasValue)
            options.textureID = argv[++i];
        else if (argument == "--material-id" && hasValue)
            options.materialID = argv[++i];
        else if (argument == "-o" && hasValue)
            prefix = argv[++i];
        else if (argument.empty() || argument[0] == '-' || !options.facePath.empty())
        {
            std::fputs(kUsage, stderr);
            return 2;
        }
        else
            options.facePath = argument;
    }
    if (options.facePath.empty() || prefix.empty())
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Without --name, the font is named after the face's file name, extension included.
    if (options.name.empty())
        options.name = std::filesystem::path(options.facePath).filename().string();

    BuiltFont font;
    std::string error;
    if (!BuildFont(options, font, error))
    {
        std::fprintf(stderr, "tavik_fontbuild: %s\n", error.c_str());
        return 1;
    }
    const std::string fontPath = prefix + ".font.json";
    const std::string texturePath = prefix + ".texture.json";
    // The texture file is written first. If either write fails, the texture file is removed so a
    // half-written pair is not left behind. Exit status is 2 for a bad call and 1 for a failed
    // build or write.
    if (!WriteFile(texturePath, TextureFieldsJson(options, font)) || !WriteFile(fontPath, FontFieldsJson(options, font)))
    {
        std::filesystem::remove(texturePath);
        std::fprintf(stderr, "tavik_fontbuild: cannot write %s\n", fontPath.c_str());
        return 1;
    }
    return 0;
}
