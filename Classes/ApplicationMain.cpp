/*
 * Drives the player from launch to exit. It picks a windowed or offscreen video driver, starts
 * SDL's event system, launches the delegate and optionally loads a start level, then runs the
 * frame loop. Each frame either waits for the next 30 Hz deadline while pumping window events, or,
 * under a fixed clock, pumps once and advances the clock. It then delivers due accelerometer
 * samples and this frame's replay events, repaints, renders audio capture and takes any
 * screenshots due. After the loop it saves preferences and writes the capture, reporting each
 * stage to the stop-signal watchdog before tearing down.
 */
#include "Classes/ApplicationMain.h"

#include "Classes/AppController.h"
#include "Classes/EAGLView.h"
#include "Classes/StopSignals.h"
#include "Classes/WindowKeys.h"
#include "Classes/WindowSurface.h"
#include "PlatformDependent/Linux/ApplicationPath.h"
#include "PlatformDependent/Linux/AudioCapture.h"
#include "PlatformDependent/Linux/PlatformClock.h"
#include "PlatformDependent/Linux/PlayerOptions.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "PlatformDependent/Linux/PngWriter.h"
#include "PlatformDependent/Linux/Replay.h"
#include "PlatformDependent/Linux/SyntheticAccelerometer.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Misc/Player.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
// 33,333,333 ns after integer division, so thirty ticks fall 10 ns short of a second.
const int64_t kTickNanoseconds = 1000000000 / 30;

struct RunLoop
{
    const PlayerOptions& options;
    EAGLView view;
    // Consumed in order through nextReplayEvent, which only moves forward.
    std::vector<ReplayEvent> replay;
    size_t nextReplayEvent = 0;
    // Set by SDL_QUIT. Both the wait and the frame loop check it, along with IsStopRequested, to
    // end the run.
    bool windowClosed = false;
};

void PumpEvents(RunLoop& loop)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        // Quit and low-memory are handled here. Any other event is offered to HandleKeyEvent
        // first, and to the touch view when that declines it.
        if (event.type == SDL_QUIT)
            loop.windowClosed = true;
        else if (event.type == SDL_APP_LOWMEMORY)
            applicationDidReceiveMemoryWarning();
        else if (!HandleKeyEvent(event))
        {
            // The screen size stands in when no window matches the event's id, which makes the
            // view's scale 1.
            int width = kScreenWidth, height = kScreenHeight;
            if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID))
                SDL_GetWindowSize(window, &width, &height);
            loop.view.HandleEvent(event, width, height);
        }
    }
}

// Sleeps until the tick's deadline, handling window events meanwhile.
void WaitForTick(RunLoop& loop, int64_t deadline)
{
    for (;;)
    {
        PumpEvents(loop);
        const int64_t now = PlatformClockNow();
        // Events are pumped before the deadline check, so even a tick already due drains the queue
        // once.
        if (now >= deadline || loop.windowClosed || IsStopRequested())
            return;
        const int64_t wait = deadline - now;
        timespec pause{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
        // Sleeps at most 2 ms at a time so events keep being handled and the deadline is
        // rechecked: 7 ms left gives sleeps of about 2, 2, 2 and 1 ms.
        if (wait > 2000000)
            pause = timespec{0, 2000000};
        nanosleep(&pause, nullptr);
    }
}

// Sends each scripted event of this frame in file order; a touch event is a set of one touch.
void DeliverReplayEvents(RunLoop& loop, int frame)
{
    // The cursor only advances while the next event's frame equals this one. Events must therefore
    // be in ascending frame order from 1; an event whose frame has already passed holds back every
    // event after it.
    while (loop.nextReplayEvent < loop.replay.size() && loop.replay[loop.nextReplayEvent].frame == frame)
    {
        // The cursor moves before the event is sent, so each event is consumed exactly once.
        const ReplayEvent& event = loop.replay[loop.nextReplayEvent++];
        switch (event.kind)
        {
        case ReplayEvent::Kind::Touch:
            loop.view.SendTouch(event.phase, event.identity, event.x, event.y, event.tapCount);
            break;
        case ReplayEvent::Kind::Accelerometer:
            SetAccelerometerValue(event.x, event.y, event.z);
            break;
        case ReplayEvent::Kind::Key:
            GetEngineServices().inputManager->SetKeyState(event.key, event.down);
            break;
        }
    }
}

bool CaptureScreenshot(const std::string& path)
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    // This default message stands for a failed read; WritePngRGBA is handed the string to describe
    // its own failure.
    std::string error = "the window surface cannot be read";
    if (!ReadSurfacePixels(GetShellSurface(), pixels, width, height) ||
        !WritePngRGBA(path, width, height, pixels, error))
    {
        std::fprintf(stderr, "tavik_player: screenshot '%s' failed: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::fprintf(stderr, "tavik_player: screenshot written to %s\n", path.c_str());
    return true;
}
} // namespace

int ApplicationMain(const PlayerOptions& options, std::vector<ReplayEvent> replay)
{
    // The replay vector is moved in, so the loop owns the events it walks.
    RunLoop loop{options, {}, std::move(replay), 0, false};

    // Without a display to open a window on (and no video driver chosen), the player runs headless.
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    // An SDL_VIDEODRIVER already set counts as a display, so a chosen driver is left alone unless
    // headless was requested.
    const bool hasDisplay = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
    if (!options.headless && !hasDisplay)
        std::fprintf(stderr, "tavik_player: no display (DISPLAY and WAYLAND_DISPLAY are unset): running headless\n");
    // Overwrites any driver already chosen, since the last argument is 1.
    if (options.headless || !hasDisplay)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The video system starts with the window (a failure there is the graphics device's).
    if (SDL_Init(SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "tavik_player: cannot start the event system: %s\n", SDL_GetError());
        return 1;
    }
    // With fixed frame times the loop skips real-time waiting and takes each frame's time from
    // AdvanceFixedClock.
    if (!options.fixedFrameTimes.empty())
        UseFixedClock(options.fixedFrameTimes);

    // An empty path means no capture is written.
    const bool captureAudio = !options.audioCapturePath.empty();
    if (captureAudio)
    {
        UseAudioCapture();
        NoteAudioCapturePath(options.audioCapturePath);
    }
    SetMainBundlePath(options.bundlePath);
    applicationDidFinishLaunching(GetApplicationPath().c_str());
    // A missing start level skips the frame loop and the preferences save. Status 1 and the
    // TearingDown stage are noted before cleanup, as at the normal end.
    if (!options.startLevel.empty() && !PlayerLoadStartLevel(options.startLevel))
    {
        std::fprintf(stderr, "tavik_player: no level '%s' in the build settings\n", options.startLevel.c_str());
        NoteRunStatus(1);
        NoteRunStage(RunStage::TearingDown);
        AppControllerDealloc();
        SDL_Quit();
        return 1;
    }

    int status = 0;
    int64_t nextTick = PlatformClockNow() + kTickNanoseconds;
    // Frames are numbered from 1; replay events and screenshots use this numbering.
    for (int frame = 1; !loop.windowClosed && !IsStopRequested(); ++frame)
    {
        double frameTime = 0.0;
        if (IsClockFixed())
        {
            PumpEvents(loop);
            // No pacing here: frames run back to back, each timed by the fixed clock. In real-time
            // mode frameTime stays 0.0.
            frameTime = AdvanceFixedClock();
        }
        else
        {
            WaitForTick(loop, nextTick);
            // A stop or close during the wait ends the run without a partial frame.
            if (loop.windowClosed || IsStopRequested())
                break;
            const int64_t now = PlatformClockNow();
            // Keeps the cadence unless the loop fell more than a tick behind. With a deadline at
            // 100 ms and now at 120 ms, the next deadline is 133.3 ms. With now at 140 ms it is
            // 173.3 ms, dropping missed ticks rather than running them back to back.
            nextTick = now - nextTick > kTickNanoseconds ? now + kTickNanoseconds : nextTick + kTickNanoseconds;
        }
        // Samples and replayed events are delivered before Repaint runs input and the player loop.
        DeliverDueAccelerometerSamples(PlatformSecondsSinceStart());
        DeliverReplayEvents(loop, frame);
        Repaint();
        if (captureAudio)
            RenderAudioCapture(frameTime);
        for (const PlayerScreenshot& screenshot : options.screenshots)
            if (frame == screenshot.frame && !CaptureScreenshot(screenshot.path))
            {
                // A failed screenshot marks the run failed and is noted at once for the watchdog,
                // but the run goes on.
                status = 1;
                NoteRunStatus(status);
            }
        // A limit of 0 runs until stopped; a limit of 3 runs frames 1, 2 and 3.
        if (options.frameLimit != 0 && frame >= options.frameLimit)
            break;
    }

    // The preferences first: an audio capture that the file system holds up does not cost them.
    NoteRunStage(RunStage::SavingPreferences);
    const std::string saved = SavePreferences();
    // Once saved, the teardown's changes are not kept: a stop cut short later saves nothing more.
    ForgetPlayerPrefsFile();
    std::fputs(saved.c_str(), stderr);
    if (captureAudio)
    {
        NoteRunStage(RunStage::WritingAudioCapture);
        std::string error;
        if (!WriteAudioCapture(options.audioCapturePath, error))
        {
            std::fprintf(stderr, "tavik_player: audio capture failed: %s\n", error.c_str());
            status = 1;
        }
    }
    // Status is noted before TearingDown, because the watchdog exits with the noted status as soon
    // as it sees that stage.
    NoteRunStatus(status);
    NoteRunStage(RunStage::TearingDown);
    AppControllerDealloc();
    SDL_Quit();
    return status;
}
