/*
 * Keeps the game's clocks: a frame clock moved once per frame by Update, a fixed-step clock moved
 * by repeated StepFixedTime calls, and an active clock that the getters read, which is a copy of
 * whichever of the two is running. Update turns real time, measured from a zero point on the
 * startup clock, into a clamped and scaled frame step. SetTime moves that zero point whenever game
 * time leaves the real clock. StepFixedTime returns true while a fixed step is due and false once
 * the fixed clock has caught up, putting the active clock back on the frame clock; its per-frame
 * step count is cleared by Update. ResetTime restores the serialized scale and step and restarts
 * both clocks at zero, and the player loop reaches all of this through the TimeServices object at
 * the end.
 */
#include "Runtime/Input/TimeManager.h"

#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleInitialization.h"
#include "Runtime/BaseClasses/TransferRedirectsImpl.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

// Explicit instantiation, so the redirect template's code for TimeManager is compiled in this
// file.
template class TransferRedirects<TimeManager, GlobalGameManager>;

namespace
{
// Update keeps each unscaled real step between this and kMaximumDeltaTime (one third of a second);
// ApplyFrameDelta also refuses to invert steps at or below this.
const float kMinimumDeltaTime = 0.00001f;
const float kMaximumDeltaTime = 1.0f / 3.0f;
// Game-time step of the second frame after a reset, and the delta reported right after a reset
// while the world plays.
const float kSecondFrameStep = 0.02f;
// ClampFixedStep forces every fixed step into this range.
const float kMinimumFixedStep = 0.0001f;
const float kMaximumFixedStep = 10.0f;
const float kDefaultFixedStep = 0.02f;
const float kDefaultTimeScale = 1.0f;
// A longest frame at time scale 1 with the smallest step (plus the forced first step) stays below
// this; only a scaled-up clock reaches it, and the steps it cannot run are dropped.
const int kMaximumFixedStepsPerFrame = static_cast<int>(kMaximumDeltaTime / kMinimumFixedStep) + 2;

// Lazily started reference for GetTimeSinceStartup: the tick count at the first call and the
// seconds per tick.
struct StartupClock
{
    bool started = false;
    int64_t start = 0;
    double conversion = 0.0;
};
StartupClock gStartupClock;

// A step that is not a number falls back to the default instead of stalling the fixed loop.
float ClampFixedStep(float step)
{
    // Example: 0.00001 becomes 0.0001 and 50 becomes 10; a NaN would pass through std::clamp
    // unchanged, hence the separate check.
    return std::isnan(step) ? kDefaultFixedStep : std::clamp(step, kMinimumFixedStep, kMaximumFixedStep);
}

// Scales of 100 and more, infinities and NaN are refused: they would stall the fixed loop.
bool IsAcceptedTimeScale(float scale)
{
    // Example: 99.9 is accepted; 100 and +infinity are not.
    return std::isfinite(scale) && scale < 100.0f;
}

void ReportTimeScaleOutOfRange()
{
    DebugStringToFile("Time.timeScale is out of range. Needs to be between 0.01 and 100.", 0,
                      "Runtime/Input/TimeManager", 280, kLogModeError);
}
} // namespace

double GetTimeSinceStartup()
{
    StartupClock& clock = gStartupClock;
    // The first call fixes the start tick, so time counts from that call.
    if (!clock.started)
    {
        clock.start = PlatformClockNow();
        const ClockTimebase timebase = PlatformClockTimebase();
        // Seconds are ticks × numerator / denominator × 1e-9; a zero denominator leaves the factor
        // at 0, so every result is then 0.
        clock.conversion = timebase.denominator != 0 ? timebase.numerator * 1e-9 / timebase.denominator : 0.0;
        clock.started = true;
    }
    return static_cast<double>(PlatformClockNow() - clock.start) * clock.conversion;
}

TimeManager::TimeManager(ObjectCreationMode mode) : TransferRedirects(mode)
{
    // Starts the clocks at zero with the default scale and step from the member initializers.
    ResetTime();
}

TimeManager::~TimeManager() = default;

int TimeManager::GetClassID() const
{
    return GetClassIDStatic();
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A stored scale passes the setter's check.
    if (!IsAcceptedTimeScale(m_StoredTimeScale))
    {
        // A loaded scale that fails the check is reported and replaced by 1, so the live scale is
        // one the setter would accept.
        ReportTimeScaleOutOfRange();
        m_StoredTimeScale = kDefaultTimeScale;
    }
    m_TimeScale = m_StoredTimeScale;
    // The stored step is clamped in place, changing the serialized value itself; the fixed clock
    // then takes it, with the smoothed step seeded to it and the inverse safe because the step is
    // at least 0.0001.
    m_FixedTimestep = ClampFixedStep(m_FixedTimestep);
    m_FixedTime.m_DeltaTime = m_FixedTimestep;
    m_FixedTime.m_SmoothDeltaTime = m_FixedTimestep;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTimestep;
}

void TimeManager::ApplyFrameDelta(TimeHolder& time, float delta)
{
    time.m_DeltaTime = delta;
    // Steps at or below 0.00001 report an inverse of 1 instead of a huge value.
    time.m_InvDeltaTime = delta > kMinimumDeltaTime ? 1.0f / delta : 1.0f;
    // Exponential average weighting the new step by 0.2; a zero value, as after a reset, takes the
    // new step outright. Example: smooth 0.02 and delta 0.04 give 0.016 + 0.008 = 0.024.
    time.m_SmoothDeltaTime =
        time.m_SmoothDeltaTime == 0.0f ? delta : time.m_SmoothDeltaTime * 0.8f + delta * 0.2f;
}

void TimeManager::SetTime(double time)
{
    // Jumps the frame clock to time and derives the step from the previous time; nothing here
    // clamps that step.
    m_DynamicTime.m_LastFrameTime = m_DynamicTime.m_CurFrameTime;
    m_DynamicTime.m_CurFrameTime = time;
    ApplyFrameDelta(m_DynamicTime,
                    static_cast<float>(m_DynamicTime.m_CurFrameTime - m_DynamicTime.m_LastFrameTime));
    m_ActiveTime = m_DynamicTime;
    // Re-anchors the zero point so that real time minus m_ZeroTime equals the new game time, so
    // the next Update measures only real time passed after this call. Example: startup clock 12.0
    // and game time 4.5 give a zero time of 7.5.
    m_ZeroTime = GetTimeSinceStartup() - m_DynamicTime.m_CurFrameTime;
}

void TimeManager::Update()
{
    // Counters advance even while frozen, and the fixed-step count is cleared before any early
    // return.
    ++m_FrameCount;
    ++m_RenderFrameCount;
    m_FixedStepsThisFrame = 0;
    if (m_IsFrozen)
        return;

    const double current = m_DynamicTime.m_CurFrameTime;
    // A capture rate ignores the real clock: each frame adds exactly scale / rate, e.g. 0.5 / 25 =
    // 0.02 seconds.
    if (m_CaptureFramerate >= 1)
    {
        SetTime(current + m_TimeScale * (1.0f / static_cast<float>(m_CaptureFramerate)));
        return;
    }
    if (m_FirstFrameAfterReset)
    {
        // The first frame after a reset keeps game time where it is and only clears the flag.
        m_FirstFrameAfterReset = false;
        return;
    }
    if (m_SecondFrameAfterReset)
    {
        m_SecondFrameAfterReset = false;
        // The second frame takes a fixed 0.02 step times the scale, independent of real time.
        SetTime(current + m_TimeScale * kSecondFrameStep);
        return;
    }

    // Measured against the zero point that SetTime or ResetTime last placed.
    const double real = GetTimeSinceStartup() - m_ZeroTime;
    m_FrameRealTime = real;
    const double elapsed = real - current;
    // Long frames are cut to one third of a second and then scaled, near-zero frames advance by
    // the unscaled minimum, and any other scale multiplies the elapsed time; all go through
    // SetTime, so time cut or added is never caught up. Example: a 2 s hitch at scale 2 advances
    // 0.667 s.
    if (elapsed > kMaximumDeltaTime)
        SetTime(current + m_TimeScale * kMaximumDeltaTime);
    else if (elapsed < kMinimumDeltaTime)
        SetTime(current + kMinimumDeltaTime);
    else if (std::fabs(m_TimeScale - 1.0f) < 0.000001f)
    {
        // Locked to the real clock: the zero time stays where it is.
        m_DynamicTime.m_LastFrameTime = current;
        // With a scale of 1 (within 0.000001) game time becomes the real time itself.
        m_DynamicTime.m_CurFrameTime = real;
        ApplyFrameDelta(m_DynamicTime, static_cast<float>(elapsed));
        m_ActiveTime = m_DynamicTime;
    }
    else
        SetTime(current + m_TimeScale * static_cast<float>(elapsed));
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.m_CurFrameTime + m_FixedTime.m_DeltaTime;
    // While the reset flag is set a step runs even if not due; otherwise the loop ends once the
    // next tick would pass the frame time. Example: frame time 1.05, fixed time 1.00, step 0.02:
    // steps run to 1.02 and 1.04, then 1.06 ends it.
    if (next > m_DynamicTime.m_CurFrameTime && !m_FirstFixedFrameAfterReset)
    {
        m_IsInsideFixedStep = false;
        m_ActiveTime = m_DynamicTime;
        return false;
    }
    // The cap is (1/3) / 0.0001 truncated to 3333, plus 2: 3335 steps per frame.
    if (m_FixedStepsThisFrame >= kMaximumFixedStepsPerFrame)
    {
        // Drop the whole steps still due so that the next frame starts level with the frame clock.
        const double behind = m_DynamicTime.m_CurFrameTime - m_FixedTime.m_CurFrameTime;
        // Example: frame time 10.0, fixed time 9.0, step 0.02: 50 whole steps are skipped, leaving
        // less than one step of lag.
        m_FixedTime.m_CurFrameTime += std::floor(behind / m_FixedTime.m_DeltaTime) * m_FixedTime.m_DeltaTime;
        m_IsInsideFixedStep = false;
        m_ActiveTime = m_DynamicTime;
        return false;
    }
    ++m_FixedStepsThisFrame;
    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    // The first fixed step after a reset runs at the current fixed time without advancing it.
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.m_CurFrameTime = next;
    m_FirstFixedFrameAfterReset = false;
    // The getters read the fixed clock until the loop ends.
    m_ActiveTime = m_FixedTime;
    m_IsInsideFixedStep = true;
    return true;
}

void TimeManager::ResetTime()
{
    // Both come back from the serialized values, undoing SetTimeScale and SetFixedDeltaTime.
    m_TimeScale = m_StoredTimeScale;
    m_FixedTime.m_DeltaTime = m_FixedTimestep;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTimestep;

    m_DynamicTime.m_CurFrameTime = m_DynamicTime.m_LastFrameTime = 0.0;
    m_FixedTime.m_CurFrameTime = m_FixedTime.m_LastFrameTime = 0.0;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_CaptureFramerate = 0;

    const bool playing = IsWorldPlaying();
    // Outside play the first delta is 0; in play it starts at the 0.02 the second frame will use.
    m_DynamicTime.m_DeltaTime = playing ? kSecondFrameStep : 0.0f;
    m_DynamicTime.m_InvDeltaTime = playing ? 1.0f / kSecondFrameStep : 0.0f;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_ActiveTime = m_DynamicTime;

    // These flags make Update skip one frame and take a fixed step on the next, and make
    // StepFixedTime run its first step at 0.
    m_FirstFrameAfterReset = true;
    m_SecondFrameAfterReset = true;
    m_FirstFixedFrameAfterReset = true;
    m_FixedStepsThisFrame = 0;

    m_LevelLoadOffset = 0.0;
    m_FrameRealTime = 0.0;
    // Both zero points start at now, so GetRealtime counts from the last reset.
    m_ZeroTime = m_RealZeroTime = GetTimeSinceStartup();
}

void TimeManager::DidFinishLoadingLevel()
{
    // Makes GetTimeSinceLevelLoad read 0 at this moment and grow with game time afterwards.
    // Example: at game time 30 the offset is -30.
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
}

void TimeManager::SetTimeScale(float scale)
{
    // A refused scale is reported and the previous scale kept; only the live scale changes, and
    // the serialized m_StoredTimeScale returns on the next ResetTime.
    if (!IsAcceptedTimeScale(scale))
    {
        ReportTimeScaleOutOfRange();
        return;
    }
    m_TimeScale = scale;
    SetDirty();
}

void TimeManager::SetFixedDeltaTime(float step)
{
    // Changes only the live fixed clock; ResetTime goes back to the serialized m_FixedTimestep.
    // Example: 0 becomes 0.0001.
    const float clamped = ClampFixedStep(step);
    m_FixedTime.m_DeltaTime = clamped;
    m_FixedTime.m_SmoothDeltaTime = clamped;
    m_FixedTime.m_InvDeltaTime = 1.0f / clamped;
}

double TimeManager::GetRealtime() const
{
    // Seconds since the last ResetTime, unaffected by scale, freezing or clamping.
    return GetTimeSinceStartup() - m_RealZeroTime;
}

void TimeManager::RegisterClass()
{
    RegisterClassWithBase<TimeManager>("TimeManager", false);
}

Object* TimeManager::PRODUCE(ObjectCreationMode mode)
{
    return ProduceObject<TimeManager>(mode);
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerPtrFromContext(ManagerContext::kTimeManager));
}

TimeManager& GetTimeManager()
{
    // Requires a loaded manager: the pointer is dereferenced unchecked.
    return *GetTimeManagerPtr();
}

void ForceInclude_TimeManager()
{
}

namespace
{
// The player loop's time slot: the loaded time manager, or nothing before the managers load.
struct TimeManagerServices final : TimeServices
{
    void Update() override
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->Update();
    }
    bool StepFixedTime() override
    {
        TimeManager* time = GetTimeManagerPtr();
        // With no manager the fixed loop sees false at once and ends.
        return time != nullptr && time->StepFixedTime();
    }
    void ResetTime() override
    {
        if (TimeManager* time = GetTimeManagerPtr())
            time->ResetTime();
    }
};
TimeManagerServices gTimeManagerServices;

void InitializeTimeManagerModule()
{
    RegisterInitializeClassCallback(TimeManager::GetClassIDStatic(), &TimeManager::RegisterClass, nullptr, nullptr);
}

// A namespace-scope object, so the module is registered during static initialization.
const ModuleInitializerRegistration gTimeManagerModule("TimeManager", &InitializeTimeManagerModule);
} // namespace

TimeServices& GetTimeManagerServices()
{
    return gTimeManagerServices;
}
