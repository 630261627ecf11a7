/*
 * Turns replay text into ReplayEvent records. Each line holds a frame number, an event kind and
 * that kind's fields, and a '#' cuts off the rest of the line. ParseReplay walks the lines and
 * hands each body to ParseEventBody, which dispatches on the kind and reads its fields through
 * ReadInt, ReadFloat and ParsePhase. The first bad line stops parsing with a "line N: reason"
 * message and leaves the caller's vector untouched. LoadReplayFile reads a whole file into memory,
 * runs ParseReplay on it and puts the path in front of any error.
 */
#include "PlatformDependent/Linux/Replay.h"

#include "Runtime/Input/KeyNames.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
struct PhaseName
{
    const char* name;
    TouchPhase phase;
};

// Matching is exact and case-sensitive, so "Began" or "BEGAN" is rejected.
const PhaseName kPhaseNames[] = {
    {"began", TouchPhase::Began},     {"moved", TouchPhase::Moved},         {"stationary", TouchPhase::Stationary},
    {"ended", TouchPhase::Ended},     {"cancelled", TouchPhase::Cancelled},
};

bool ParsePhase(const std::string& word, TouchPhase& phase)
{
    for (const PhaseName& entry : kPhaseNames)
    {
        if (word == entry.name)
        {
            phase = entry.phase;
            return true;
        }
    }
    return false;
}

// Takes the next whitespace-separated word, and the whole word must parse: "1.5x" fails on the
// leftover 'x', and "nan" or "inf" fail the isfinite check.
bool ReadFloat(std::istringstream& in, float& value)
{
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    const float parsed = std::strtof(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Bounds are inclusive and the base is 10. An out-of-range strtol result such as LONG_MAX lies
// above every high bound used here, so it is rejected.
bool ReadInt(std::istringstream& in, int& value, long low, long high)
{
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0' || parsed < low || parsed > high)
        return false;
    // Every caller passes a high bound of at most 1000000000, so the checked value fits in int.
    value = static_cast<int>(parsed);
    return true;
}

// Fills the event from the rest of the line; returns the reason on failure.
std::string ParseEventBody(const std::string& kind, std::istringstream& in, ReplayEvent& event)
{
    if (kind == "touch")
    {
        event.kind = ReplayEvent::Kind::Touch;
        std::string phase;
        if (!(in >> phase) || !ParsePhase(phase, event.phase))
            return "expected a touch phase (began, moved, stationary, ended, cancelled)";
        if (!ReadInt(in, event.identity, 0, 1000000))
            return "expected a touch identity";
        if (!ReadFloat(in, event.x) || !ReadFloat(in, event.y))
            return "expected the touch position x y";
        // The tap count is optional; when it is absent, tapCount keeps its default of 1.
        std::string rest;
        if (in >> rest)
        {
            // The word goes through its own stream so that ReadInt's whole-word and range checks
            // apply to it.
            std::istringstream taps(rest);
            if (!ReadInt(taps, event.tapCount, 0, 1000))
                return "expected a tap count";
        }
        return {};
    }
    if (kind == "accel")
    {
        event.kind = ReplayEvent::Kind::Accelerometer;
        if (!ReadFloat(in, event.x) || !ReadFloat(in, event.y) || !ReadFloat(in, event.z))
            return "expected the acceleration x y z";
        return {};
    }
    if (kind == "key")
    {
        event.kind = ReplayEvent::Kind::Key;
        std::string direction, name;
        if (!(in >> direction) || (direction != "down" && direction != "up"))
            return "expected key down or key up";
        event.down = direction == "down";
        if (!(in >> name))
            return "expected a key name";
        std::string rest;
        // The rest still starts with its separating space, so "left" plus " ctrl" gives "left
        // ctrl". Because getline takes the whole line, ParseReplay's check for extra words never
        // fires after a key event.
        std::getline(in, rest); // key names may hold spaces ("left ctrl")
        const std::string::size_type end = rest.find_last_not_of(" \t\r");
        if (end != std::string::npos)
            name += rest.substr(0, end + 1);
        event.key = StringToKey(name);
        // StringToKey's 0 stands for "no such key" here.
        if (event.key == 0)
            return "unknown key '" + name + "'";
        return {};
    }
    return "unknown event '" + kind + "' (expected touch, accel or key)";
}
} // namespace

bool ParseReplay(const std::string& text, std::vector<ReplayEvent>& events, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Events go into a local vector first, so a failure partway through leaves the caller's events
    // as they were.
    std::vector<ReplayEvent> parsed;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        const std::string::size_type comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream in(line);
        std::string kind;
        ReplayEvent event;
        // The frame range is 1 to 1000000000. When the read fails, the line is looked at again: an
        // empty or comment-only line is skipped, while any other word, such as "0" or "touch", is
        // an error.
        if (!ReadInt(in, event.frame, 1, 1000000000))
        {
            std::istringstream blank(line);
            std::string word;
            if (!(blank >> word))
                continue;
            error = "line " + std::to_string(lineNumber) + ": expected a frame number of 1 or more";
            return false;
        }
        if (!(in >> kind))
        {
            error = "line " + std::to_string(lineNumber) + ": expected an event after the frame number";
            return false;
        }
        std::string reason = ParseEventBody(kind, in, event);
        std::string extra;
        // A body that parsed cleanly but leaves words behind, for example "5 accel 1 2 3 4", is
        // rejected on the first leftover word.
        if (reason.empty() && (in >> extra))
            reason = "unexpected '" + extra + "'";
        if (!reason.empty())
        {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        parsed.push_back(event);
    }
    // A stable sort keeps file order among events of the same frame: frames 5, 3, 5 come out as 3,
    // then the first 5, then the second 5.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
    events = std::move(parsed);
    return true;
}

bool LoadReplayFile(const std::string& path, std::vector<ReplayEvent>& events, std::string& error)
{
    // Binary mode keeps any '\r' line endings. The stream reads treat '\r' as whitespace, and the
    // key-name path trims it.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot open replay file '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (!ParseReplay(contents.str(), events, error))
    {
        // Gives "path: line N: reason".
        error = path + ": " + error;
        return false;
    }
    return true;
}
