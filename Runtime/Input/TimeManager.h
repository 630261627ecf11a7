#pragma once

#include "Runtime/BaseClasses/TransferRedirect.h"
#include "Runtime/BaseClasses/GameManager.h"

// Seconds since the first call, from the platform's monotonic clock.
double GetTimeSinceStartup();

// The global manager that owns game time: the frame clock, the fixed-step clock, the time scale
// and the frame counters.
class TimeManager : public TransferRedirects<TimeManager, GlobalGameManager>
{
public:
    using Super = GlobalGameManager;

    // One clock: current and last time, and the step between them.
    struct TimeHolder
    {
        double m_CurFrameTime = 0.0;
        double m_LastFrameTime = 0.0;
        float m_DeltaTime = 0.0f;
        float m_SmoothDeltaTime = 0.0f;
        float m_InvDeltaTime = 0.0f;
    };

    explicit TimeManager(ObjectCreationMode mode);
    ~TimeManager() override;

    int GetClassID() const override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Advances the frame clock; once per frame.
    virtual void Update();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_FixedTimestep, "Fixed Timestep", kSimpleEditorMetaFlag);
        transfer.Transfer(m_StoredTimeScale, "m_TimeScale", kSimpleEditorMetaFlag);
    }

    // True while one more fixed step is due; switches the active time to the fixed clock. The steps
    // of one frame are capped, so no stored value can stall the loop.
    bool StepFixedTime();
    void ResetTime();
    void SetTime(double time);
    void DidFinishLoadingLevel();
    void SetTimeScale(float scale);
    void SetFixedDeltaTime(float step);
    double GetRealtime() const;

    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }
    bool IsUsingFixedTimeStep() const { return m_IsInsideFixedStep; }
    float GetStoredFixedTimestep() const { return m_FixedTimestep; }

    static int GetClassIDStatic() { return 5; }
    static const char* GetTypeString() { return "TimeManager"; }
    static void RegisterClass();
    static Object* PRODUCE(ObjectCreationMode mode);

    // Meta flag of the two serialized fields.
    static constexpr int kSimpleEditorMetaFlag = 2048;

private:
    void ApplyFrameDelta(TimeHolder& time, float delta);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset = true;
    bool m_SecondFrameAfterReset = true;
    bool m_FirstFixedFrameAfterReset = true;
    int m_FixedStepsThisFrame = 0;
    int m_FrameCount = 0;
    int m_RenderFrameCount = 0;
    int m_CaptureFramerate = 0;
    double m_ZeroTime = 0.0;
    double m_RealZeroTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    double m_FrameRealTime = 0.0;
    bool m_IsFrozen = false;
    bool m_IsInsideFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_StoredTimeScale = 1.0f;
    float m_FixedTimestep = 0.02f;
};

// The manager of context slot 7, null before the global managers are loaded.
TimeManager* GetTimeManagerPtr();
TimeManager& GetTimeManager();

void ForceInclude_TimeManager();

struct TimeServices;
// The time manager's service slot: the frame and fixed-step clocks of the player loop.
TimeServices& GetTimeManagerServices();
