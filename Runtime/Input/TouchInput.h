#pragma once

#include "PlatformDependent/Linux/TouchRecord.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace iphone
{
const int kMaxTouchCount = 16;

enum TouchPhaseCode : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

// A finger as scripts see it; the managed touch value mirrors these 32 bytes.
struct Touch
{
    int32_t id;
    float positionX;
    float positionY;
    float deltaX;
    float deltaY;
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
};
static_assert(sizeof(Touch) == 32);

// One finger slot: the script-visible record plus the platform finger it tracks.
struct TouchSlot
{
    Touch touch;
    bool hasPlatformTouch; // false while the slot is free
    int platformTouch;     // identity of the platform finger
    uint32_t lastEventFrame;
    float timestamp;
};

struct Acceleration
{
    Vector3f acc;
    float deltaTime;
};

extern TouchSlot gTouches[kMaxTouchCount];
extern uint32_t gEventFrame;
extern std::vector<Acceleration> gAccelerations;
extern Vector3f gLastAcceleration;
extern double gLastAccelerationTimestamp;
extern uint32_t gLastAccelerationEventFrame;

// Start-up: event frame 1, every slot free and cancelled, no accelerometer samples.
void InputInit();

// One delivery of changed touches; `allTouches` lists every finger the platform still knows.
void OnProcessTouchEvents(const TouchRecord* changed, int changedCount, const TouchRecord* allTouches,
                          int allCount);
// Fingers not updated before `frame` that are still down become stationary in it.
void UpdateStationaryTouches(uint32_t frame);

bool IsActive(const TouchSlot& slot);
int GetTouchCount();
bool GetTouch(uint32_t index, Touch& out);

void OnDidAccelerate(const Vector3f& acceleration, double timestamp);
Vector3f GetAcceleration();
int GetAccelerationCount();
// `index` must be below GetAccelerationCount.
void GetAcceleration(uint32_t index, Acceleration& out);
} // namespace iphone
