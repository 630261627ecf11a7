/*
 * Builds test data: seeded random and text byte buffers, whole-file reads and writes, a temporary
 * folder that removes itself, and packed web streams. PackWebStream writes each level's files into
 * the folder with WriteFileBytes, runs the Python packer on them through /usr/bin/env, and reads
 * the result back with ReadFileBytes, returning empty bytes when the packer exits with a nonzero
 * status.
 */
#pragma once

// Test streams made by Tests/Tools/pack_web_stream.py from files written to a temporary folder.

#include "Tests/Support/RunProcess.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;
// One level: its files as (name, contents).
using StreamLevel = std::vector<std::pair<std::string, Bytes>>;

inline Bytes RandomBytes(size_t count, uint32_t seed)
{
    // A fixed seed gives the same bytes on every run; each byte keeps the low 8 bits of one 32-bit
    // draw.
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

inline Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields empty bytes.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A temporary folder, removed with its files.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        // mkdtemp fills in the XXXXXX in place; if it fails the path stays empty, and the
        // destructor removes nothing.
        char pattern[] = "/tmp/tavik-export-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            m_Path = pattern;
    }
    ~TemporaryFolder()
    {
        if (!m_Path.empty())
            RunProcess("/bin/rm", {"-rf", m_Path}, {}, 10);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

// Packs the levels into a stream file in the folder and returns the stream's bytes (empty on failure).
inline Bytes PackWebStream(const TemporaryFolder& folder, const std::string& streamName,
                           const std::vector<StreamLevel>& levels, int levelsNeeded = 1, bool unknownSize = false,
                           const std::string& entryPastTheBlob = {})
{
    const std::string script = std::string(TAVIK_SOURCE_DIR) + "/Tests/Tools/pack_web_stream.py";
    const std::string output = folder.Path() + "/" + streamName;
    // The levels-needed value and the optional flags come before the levels; each level then
    // starts with --level, followed by name=path pairs.
    std::vector<std::string> arguments = {"python3", script, output, "--levels-needed", std::to_string(levelsNeeded)};
    if (unknownSize)
        arguments.push_back("--unknown-size");
    if (!entryPastTheBlob.empty())
    {
        arguments.push_back("--entry-past-blob");
        arguments.push_back(entryPastTheBlob);
    }
    int fileNumber = 0;
    for (const StreamLevel& level : levels)
    {
        arguments.push_back("--level");
        for (const auto& [name, contents] : level)
        {
            // fileNumber runs across all levels so no two inputs share a name; e.g. two levels of
            // one file each write input0 and input1.
            const std::string path = folder.Path() + "/input" + std::to_string(fileNumber++);
            WriteFileBytes(path, contents);
            arguments.push_back(name + "=" + path);
        }
    }
    // Runs through /usr/bin/env so python3 is looked up on the PATH.
    const ProcessResult result = RunProcess("/usr/bin/env", arguments, {}, 30);
    if (result.exitStatus != 0)
    {
        std::fprintf(stderr, "packer failed: %s\n", result.errors.c_str());
        return {};
    }
    return ReadFileBytes(output);
}
