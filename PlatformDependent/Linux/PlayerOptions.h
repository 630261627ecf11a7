#pragma once

#include <string>

struct PlayerOptions
{
    std::string bundlePath;
    bool headless = false;
    int frameLimit = 0; // 0: run until the window closes or a signal arrives
    double fixedDeltaTime = 0.0; // 0: real time
    std::string replayPath;
    int screenshotFrame = 0; // 0: none
    std::string screenshotPath;
};

// Parses the command line. On a bad command line returns false with the reason in error.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error);

extern const char* const kPlayerUsage;
