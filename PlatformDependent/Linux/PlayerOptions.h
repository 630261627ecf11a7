#pragma once

#include <string>
#include <vector>

struct PlayerScreenshot
{
    int frame = 0; // counted from 1
    std::string path;
};

struct PlayerOptions
{
    std::string bundlePath;
    bool headless = false;
    bool help = false;
    int frameLimit = 0; // 0: run until the window closes or a signal arrives
    double fixedDeltaTime = 0.0; // the first frame time of --fixed-dt; 0: real time
    std::vector<double> fixedFrameTimes; // every frame time of --fixed-dt, taken in turn and repeated
    std::string replayPath;
    std::vector<PlayerScreenshot> screenshots; // in command-line order
    std::string audioCapturePath; // empty: sound goes to the default device
    std::string startLevel; // a level of the build settings, by name or index, loaded in place of level 0
};

// One option of the command line: its name, the value it takes (empty: none) and what it does.
struct PlayerOptionInfo
{
    const char* name;
    const char* value;
    const char* meaning;
};

// Every option the parser accepts, in the order the help lists them.
extern const PlayerOptionInfo kPlayerOptionTable[];
extern const size_t kPlayerOptionCount;

// Parses the command line. On a bad command line returns false with the reason in error.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error);

extern const char* const kPlayerUsage;
// The usage line followed by one line per option.
std::string PlayerHelpText();
