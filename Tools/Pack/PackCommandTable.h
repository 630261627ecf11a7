#pragma once

// The commands of tavik_pack: the parser's table and the help's lines.
struct PackCommandInfo
{
    const char* name;
    const char* arguments; // as the usage shows them
    int argumentCount;     // after the command name
    const char* meaning;
};

inline constexpr PackCommandInfo kPackCommands[] = {
    {"build", "DESCRIPTION -o FOLDER", 3,
     "make the data files of a JSON description (and its scripts' game assembly) in FOLDER"},
    {"dump", "FILE", 1, "print a data file's header, type trees, object table and external references"},
    {"verify", "FILE", 1, "check a data file and read every object back"},
    {"fields", "CLASS", 1, "print the stored fields of a class, their types and defaults"},
    {"--help", "", 0, "print this help and exit"},
};
