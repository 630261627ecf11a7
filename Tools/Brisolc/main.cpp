/*
 * Command-line front end for the shader parser. With the option at index 1 it prints the help;
 * with the option at index 0 and a path it reads that file whole, parses it, and writes the dump
 * of the result to standard output. Any other call prints the usage to standard error.
 */
#include "External/brisol/Library/BrisolParseText.h"
#include "Tools/Brisolc/BrisolcOptions.h"
#include "Tools/Brisolc/ShaderDump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
const char* const kUsage = "usage: brisolc --dump FILE\n"
                           "       brisolc --help\n";

void PrintHelp()
{
    std::string text = kUsage;
    for (const BrisolcOptionInfo& option : kBrisolcOptions)
    {
        // When the option takes no value, no blank is added, so the name stands alone.
        std::string named = std::string("  ") + option.name + (*option.value != '\0' ? " " : "") + option.value;
        // Pads the name column to at least 16 characters and always leaves at least two blanks
        // before the meaning. For example, a 13-character column grows to 16, and a 20-character
        // one grows to 22.
        named.resize(std::max<size_t>(named.size() + 2, 16), ' ');
        text += named + option.meaning + "\n";
    }
    std::fputs(text.c_str(), stdout);
}
} // namespace

// Exit status: 0 when the text parsed, 1 when it did not (the dump lists the errors), 2 for a bad call.
int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kBrisolcOptions[1].name) == 0)
    {
        PrintHelp();
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], kBrisolcOptions[0].name) != 0)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "brisolc: cannot read %s\n", argv[2]);
        return 2;
    }
    // The file is read in binary mode, so its bytes reach the parser unchanged.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Brisol::ParsedShader shader;
    const bool parsed = Brisol::ParseShaderText(text.c_str(), shader);
    // The dump is written even when parsing fails, because it carries the recorded errors.
    const std::string dump = DumpParsedShader(shader, Brisol::MessagesOfLastParse(), parsed);
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    return parsed ? 0 : 1;
}
