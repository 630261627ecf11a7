#pragma once

// The options of brisolc: the parser's table and the help's lines.
struct BrisolcOptionInfo
{
    const char* name;
    const char* value;
    const char* meaning;
};

inline constexpr BrisolcOptionInfo kBrisolcOptions[] = {
    {"--dump", "FILE", "parse the shader text in FILE and print its canonical dump (exit 1 when it does not parse)"},
    {"--help", "", "print this help and exit"},
};
