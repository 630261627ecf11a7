/*
 * Turns platform touch and accelerometer events into the per-frame touch and acceleration records
 * scripts read. Each of the 16 slots in gTouches follows one platform finger, matched by identity:
 * OnProcessTouchEvents frees slots finished in earlier event frames, updates or claims a slot for
 * each changed record and cancels fingers the platform no longer lists, and
 * UpdateStationaryTouches marks fingers without events as stationary. Readers count only slots
 * whose last event frame is gEventFrame - 1. Accelerometer samples are collected per event frame.
 */
#include "Runtime/Input/TouchInput.h"

#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace iphone
{
// The slot index is the touch id scripts see; InputInit sets it.
TouchSlot gTouches[kMaxTouchCount];
uint32_t gEventFrame = 0;
std::vector<Acceleration> gAccelerations;
Vector3f gLastAcceleration(0.0f, 0.0f, 0.0f);
// A timestamp of -1 marks that no accelerometer sample has arrived yet.
double gLastAccelerationTimestamp = -1.0;
uint32_t gLastAccelerationEventFrame = 0;

namespace
{
bool HasFinished(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCancelled;
}

// Platform points count from the top left of the upright view; slots count from the bottom left of the screen.
Vector2f TransformPoint(float x, float y)
{
    // Example: on a 960-high vertical screen (100, 200) becomes (100, 760); otherwise the axes
    // swap and it becomes (200, 100).
    if (GetScreenManager().IsVerticalOrientation())
        return Vector2f(x, static_cast<float>(GetScreenManager().GetHeight()) - y);
    return Vector2f(y, x);
}

TouchSlot* FindSlot(int platformTouch, uint32_t frame)
{
    for (TouchSlot& slot : gTouches)
    {
        // A slot keeps its finger while the finger is down, or when this event comes in a later
        // frame than the slot's last, so a finger that ended in this frame and reappears under the
        // same identity gets a fresh slot instead of overwriting the end.
        if (slot.hasPlatformTouch && slot.platformTouch == platformTouch &&
            (frame > slot.lastEventFrame || !HasFinished(slot.touch.phase)))
            return &slot;
    }
    for (TouchSlot& slot : gTouches)
    {
        // Otherwise the first free slot is claimed; with all 16 taken the result is null.
        if (!slot.hasPlatformTouch)
        {
            slot.hasPlatformTouch = true;
            slot.platformTouch = platformTouch;
            return &slot;
        }
    }
    return nullptr;
}

void UpdateSlot(TouchSlot& slot, const TouchRecord& record, uint32_t frame)
{
    Touch& touch = slot.touch;
    const int32_t phase = static_cast<int32_t>(record.phase);
    // The first record of a frame, or any begin, starts fresh: taps, deltas and time delta reset
    // and the phase is taken as is.
    if (phase == kTouchBegan || frame > slot.lastEventFrame)
    {
        touch.tapCount = 0;
        touch.deltaX = touch.deltaY = 0.0f;
        touch.timeDelta = 0.0f;
        touch.phase = phase;
    }
    else if (HasFinished(phase) || (phase == kTouchMoved && touch.phase == kTouchStationary))
    {
        // Later records in the same frame change the phase only to ended or cancelled, or from
        // stationary to moved, so a begin or end within the frame is not hidden by a following
        // move.
        touch.phase = phase;
    }

    const Vector2f position = TransformPoint(record.x, record.y);
    const Vector2f previous = TransformPoint(record.previousX, record.previousY);
    touch.positionX = position.x;
    touch.positionY = position.y;
    // Deltas add up over every record in the frame. Example: moves of (3, 0) and (2, 1) give (5,
    // 1).
    touch.deltaX += position.x - previous.x;
    touch.deltaY += position.y - previous.y;
    touch.tapCount = record.tapCount;
    // Time since the slot's previous timestamp; an older record adds 0. Example: 5.25 after 5.20
    // adds 0.05.
    touch.timeDelta += static_cast<float>(std::max(0.0, record.timestamp - static_cast<double>(slot.timestamp)));

    slot.lastEventFrame = frame;
    slot.timestamp = static_cast<float>(record.timestamp);
    touch.timeDelta = std::max(touch.timeDelta, 0.0f);
    slot.timestamp = std::max(slot.timestamp, 0.0f);
}

bool IsListed(int platformTouch, const TouchRecord* allTouches, int allCount)
{
    for (int i = 0; i < allCount; ++i)
    {
        if (allTouches[i].identity == platformTouch)
            return true;
    }
    return false;
}
} // namespace

void InputInit()
{
    gEventFrame = 1;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchSlot& slot = gTouches[i];
        slot = TouchSlot{};
        slot.touch.id = i;
        slot.touch.phase = kTouchCancelled;
    }
    gAccelerations.clear();
    gLastAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

void OnProcessTouchEvents(const TouchRecord* changed, int changedCount, const TouchRecord* allTouches, int allCount)
{
    const uint32_t frame = gEventFrame;
    for (TouchSlot& slot : gTouches)
    {
        // Slots whose finger finished in an earlier event frame are freed here, so an ended touch
        // stays readable through the frame it ended in.
        if (slot.lastEventFrame < frame && HasFinished(slot.touch.phase))
            slot.hasPlatformTouch = false;
    }

    for (int i = 0; i < changedCount; ++i)
    {
        // Records with no slot to spare are dropped.
        if (TouchSlot* slot = FindSlot(changed[i].identity, frame))
            UpdateSlot(*slot, changed[i], frame);
    }

    for (TouchSlot& slot : gTouches)
    {
        // A finger still marked down that the platform no longer lists is cancelled and reported.
        if (slot.hasPlatformTouch && !HasFinished(slot.touch.phase) &&
            !IsListed(slot.platformTouch, allTouches, allCount))
        {
            slot.touch.phase = kTouchCancelled;
            DebugStringToFile("Stale touch detected!", 0, "Runtime/Input/TouchInput", 184, kLogModeError);
        }
    }
}

void UpdateStationaryTouches(uint32_t frame)
{
    for (TouchSlot& slot : gTouches)
    {
        // Stamping frame makes these stationary fingers count as reported once that frame is the
        // one before gEventFrame.
        if (slot.hasPlatformTouch && slot.lastEventFrame < frame && !HasFinished(slot.touch.phase))
        {
            slot.touch.phase = kTouchStationary;
            slot.touch.deltaX = slot.touch.deltaY = 0.0f;
            slot.lastEventFrame = frame;
        }
    }
}

namespace
{
bool IsCurrent(const TouchSlot& slot)
{
    return slot.hasPlatformTouch && slot.lastEventFrame == gEventFrame - 1;
}
} // namespace

bool IsActive(const TouchSlot& slot)
{
    return slot.hasPlatformTouch && !HasFinished(slot.touch.phase);
}

int GetTouchCount()
{
    return static_cast<int>(std::count_if(std::begin(gTouches), std::end(gTouches), IsCurrent));
}

bool GetTouch(uint32_t index, Touch& out)
{
    uint32_t current = 0;
    for (const TouchSlot& slot : gTouches)
    {
        if (!IsCurrent(slot))
            continue;
        // index counts reported slots in slot order, not ids; an index at or past the count
        // returns false and leaves out unwritten.
        if (current == index)
        {
            out = slot.touch;
            return true;
        }
        ++current;
    }
    return false;
}

void OnDidAccelerate(const Vector3f& acceleration, double timestamp)
{
    // The first sample of a new event frame clears the list, so it holds only that frame's
    // samples.
    if (gLastAccelerationEventFrame != gEventFrame)
    {
        gAccelerations.clear();
        gLastAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    }
    // The previous sample may lie in an earlier frame; with none recorded the delta is 0. Example:
    // 10.016 after 10.000 gives 0.016.
    const float deltaTime =
        gLastAccelerationTimestamp > 0.0 ? static_cast<float>(timestamp - gLastAccelerationTimestamp) : 0.0f;
    gAccelerations.push_back({acceleration, deltaTime});
    gLastAcceleration = acceleration;
    gLastAccelerationTimestamp = timestamp;
    gLastAccelerationEventFrame = gEventFrame;
}

Vector3f GetAcceleration()
{
    return gLastAcceleration;
}

int GetAccelerationCount()
{
    return static_cast<int>(gAccelerations.size());
}

void GetAcceleration(uint32_t index, Acceleration& out)
{
    // No bounds check; the caller keeps index below GetAccelerationCount.
    out = gAccelerations[index];
}
} // namespace iphone
