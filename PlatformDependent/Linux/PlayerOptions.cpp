/*
 * Turns the player's command line into a PlayerOptions and builds the help text from the same
 * option table. The parser and the help both use kPlayerOptionTable, so a name accepted by
 * ParsePlayerOptions has to be listed there. Each option's value is checked by a small parser, and
 * checks that involve several options run after the whole line is read.
 */
#include "PlatformDependent/Linux/PlayerOptions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

const char* const kPlayerUsage =
    "usage: tavik_player [--bundle DIR] [--headless] [--frames N] [--fixed-dt S[,S...]] [--replay FILE]\n"
    "                    [--screenshot FRAME:PATH]... [--audio-capture PATH] [--level NAME] [--help]\n";

// An empty value string marks a flag that takes no argument; the parser relies on this to decide
// whether to consume the next argument.
const PlayerOptionInfo kPlayerOptionTable[] = {
    {"--bundle", "DIR", "the bundle: a folder holding Data/ with mainData (default: the executable's folder)"},
    {"--headless", "", "no window: an offscreen OpenGL ES 1.1 context, same pixels"},
    {"--frames", "N", "stop after N frames: exit 0, or 1 when a screenshot or the audio capture failed"},
    {"--fixed-dt", "S[,S...]", "deterministic run: the clock moves S seconds per frame (several: each in turn, repeated), without sleeping"},
    {"--replay", "FILE", "feed the scripted touches, keys and accelerometer samples of FILE per frame"},
    {"--screenshot", "FRAME:PATH", "write frame FRAME (from 1) as a PNG to PATH; may be repeated"},
    {"--audio-capture", "PATH", "render the sound of each frame (needs --fixed-dt) and write it as a WAV file to PATH at exit"},
    {"--level", "NAME", "start in the build settings' level NAME (or index) in place of level 0"},
    {"--help", "", "print this help and exit"},
};
const size_t kPlayerOptionCount = sizeof(kPlayerOptionTable) / sizeof(kPlayerOptionTable[0]);

std::string PlayerHelpText()
{
    std::string text = kPlayerUsage;
    for (size_t i = 0; i < kPlayerOptionCount; ++i)
    {
        const PlayerOptionInfo& option = kPlayerOptionTable[i];
        std::string named = std::string("  ") + option.name + (*option.value != '\0' ? " " : "") + option.value;
        // Pads the name column to at least 28 characters, and at least two spaces past the name,
        // so the meanings line up: "  --bundle DIR" (14) grows to 28, "  --screenshot FRAME:PATH"
        // (25) also to 28.
        named.resize(std::max<size_t>(named.size() + 2, 28), ' ');
        text += named + option.meaning + "\n";
    }
    return text;
}

namespace
{
bool ParsePositiveInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The upper bound keeps the result inside int before the cast; a leading sign or trailing text
    // such as "5x" is refused through *end.
    if (errno != 0 || *end != '\0' || parsed < 1 || parsed > 1000000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ParsePositiveSeconds(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Accepts any strtod form (e.g. "1e-2") if it is finite and in (0, 3600]; "inf" and "nan" fail
    // on isfinite.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed) || parsed <= 0.0 || parsed > 3600.0)
        return false;
    value = parsed;
    return true;
}

// "S" or "S,S,...": every frame time positive.
bool ParseFrameTimes(const std::string& text, PlayerOptions& options)
{
    std::vector<double> times;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type comma = text.find(',', start);
        double seconds = 0.0;
        // When comma is npos, substr takes the rest of the text. An empty piece, as in "0.5,,0.1"
        // or a trailing comma, fails ParsePositiveSeconds, so the whole list is refused.
        if (!ParsePositiveSeconds(text.substr(start, comma - start), seconds))
            return false;
        times.push_back(seconds);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    options.fixedFrameTimes = times;
    // Any successful parse has pushed at least one time, so front() is valid; a later --fixed-dt
    // replaces the earlier list.
    options.fixedDeltaTime = times.front();
    return true;
}

bool ParseScreenshot(const std::string& text, PlayerOptions& options)
{
    // Splits at the first colon, so the path may contain colons: "30:a:b.png" gives frame 30 and
    // path "a:b.png".
    const std::string::size_type colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return false;
    PlayerScreenshot screenshot;
    if (!ParsePositiveInt(text.substr(0, colon), screenshot.frame))
        return false;
    screenshot.path = text.substr(colon + 1);
    options.screenshots.push_back(screenshot);
    return true;
}

const PlayerOptionInfo* FindOption(const std::string& name)
{
    for (size_t i = 0; i < kPlayerOptionCount; ++i)
        if (name == kPlayerOptionTable[i].name)
            return &kPlayerOptionTable[i];
    return nullptr;
}
} // namespace

// Fields are only written, never reset first: a repeated option overwrites its earlier value,
// except --screenshot, which appends.
bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        const PlayerOptionInfo* info = FindOption(option);
        if (info == nullptr)
        {
            error = "unknown option '" + option + "'";
            return false;
        }
        // Only --help and --headless have no value, so the flag is picked by name.
        if (*info->value == '\0')
        {
            (option == "--help" ? options.help : options.headless) = true;
            continue;
        }
        if (i + 1 >= argc)
        {
            error = "option " + option + " needs a value";
            return false;
        }
        // The value is consumed even if it looks like an option, so "--bundle --headless" sets the
        // bundle to "--headless".
        const std::string value = argv[++i];
        bool valid = true;
        if (option == "--bundle")
        {
            options.bundlePath = value;
            valid = !value.empty();
        }
        else if (option == "--frames")
            valid = ParsePositiveInt(value, options.frameLimit);
        else if (option == "--fixed-dt")
            valid = ParseFrameTimes(value, options);
        else if (option == "--audio-capture")
        {
            options.audioCapturePath = value;
            valid = !value.empty();
        }
        else if (option == "--level")
        {
            options.startLevel = value;
            valid = !value.empty();
        }
        else if (option == "--replay")
        {
            options.replayPath = value;
            valid = !value.empty();
        }
        else
            valid = ParseScreenshot(value, options);
        if (!valid)
        {
            error = "invalid value '" + value + "' for " + option;
            if (option == "--screenshot")
                error += ": expected FRAME:PATH, a frame number from 1 and a file (e.g. 30:shot.png)";
            return false;
        }
    }
    // The capture renders each frame's share of the fixed step: without one there is no share.
    if (!options.audioCapturePath.empty() && options.fixedDeltaTime <= 0.0)
    {
        error = "--audio-capture needs --fixed-dt";
        return false;
    }
    for (const PlayerScreenshot& screenshot : options.screenshots)
    {
        // A frameLimit of 0 means no limit, so any frame number passes then; with --frames 10, a
        // screenshot at 11 is refused.
        if (options.frameLimit != 0 && screenshot.frame > options.frameLimit)
        {
            error = "screenshot frame " + std::to_string(screenshot.frame) + " comes after the last frame " +
                    std::to_string(options.frameLimit);
            return false;
        }
    }
    return true;
}
