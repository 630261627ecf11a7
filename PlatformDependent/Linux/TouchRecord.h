#pragma once

// Phase of a touch, numbered as the touch layer expects.
enum class TouchPhase : int
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Cancelled = 4,
};

// One touch as the platform reports it: screen pixels, origin at the top left.
struct TouchRecord
{
    int identity = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0.0f;
    float y = 0.0f;
    float previousX = 0.0f;
    float previousY = 0.0f;
    int tapCount = 1;
    double timestamp = 0.0;
};
