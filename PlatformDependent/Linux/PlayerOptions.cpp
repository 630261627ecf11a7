#include "PlatformDependent/Linux/PlayerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

const char* const kPlayerUsage =
    "usage: tavik_player [--bundle DIR] [--headless] [--frames N] [--fixed-dt S] [--replay FILE]\n"
    "                    [--screenshot FRAME:PATH]\n";

namespace
{
bool ParsePositiveInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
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
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed) || parsed <= 0.0 || parsed > 3600.0)
        return false;
    value = parsed;
    return true;
}

bool ParseScreenshot(const std::string& text, PlayerOptions& options)
{
    const std::string::size_type colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return false;
    if (!ParsePositiveInt(text.substr(0, colon), options.screenshotFrame))
        return false;
    options.screenshotPath = text.substr(colon + 1);
    return true;
}
} // namespace

bool ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--headless")
        {
            options.headless = true;
            continue;
        }
        const bool takesValue = option == "--bundle" || option == "--frames" || option == "--fixed-dt" ||
                                option == "--replay" || option == "--screenshot";
        if (!takesValue)
        {
            error = "unknown option '" + option + "'";
            return false;
        }
        if (i + 1 >= argc)
        {
            error = "option " + option + " needs a value";
            return false;
        }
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
            valid = ParsePositiveSeconds(value, options.fixedDeltaTime);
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
            return false;
        }
    }
    if (options.screenshotFrame != 0 && options.frameLimit != 0 && options.screenshotFrame > options.frameLimit)
    {
        error = "screenshot frame " + std::to_string(options.screenshotFrame) + " comes after the last frame " +
                std::to_string(options.frameLimit);
        return false;
    }
    return true;
}
