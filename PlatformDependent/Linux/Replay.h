#pragma once

#include "PlatformDependent/Linux/TouchRecord.h"

#include <string>
#include <vector>

// A scripted input event, delivered before the tick of its frame (frames count from 1).
struct ReplayEvent
{
    enum class Kind
    {
        Touch,
        Accelerometer,
        Key,
    };

    int frame = 0;
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began; // Touch
    int identity = 0;                     // Touch
    float x = 0.0f, y = 0.0f, z = 0.0f;    // Touch position, accelerometer sample
    int tapCount = 1;                     // Touch
    int key = 0;                          // Key: the engine's key code
    bool down = false;                    // Key
};

// Parses a replay text. Events come out sorted by frame, keeping file order within a frame.
// On error returns false with "line N: reason" in error.
bool ParseReplay(const std::string& text, std::vector<ReplayEvent>& events, std::string& error);
bool LoadReplayFile(const std::string& path, std::vector<ReplayEvent>& events, std::string& error);
