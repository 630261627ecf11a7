#include "Classes/ApplicationMain.h"

#include "Classes/AppController.h"
#include "Classes/EAGLView.h"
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
#include "Runtime/Mono/ScriptCalls.h"

#include <SDL.h>
#include <poll.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace
{
const int64_t kTickNanoseconds = 1000000000 / 30;

volatile std::sig_atomic_t gStopRequested = 0;
volatile std::sig_atomic_t gStopSignal = 0;
sem_t gStopPosted;
// Set once the run loop has ended (what the run writes at the end is on its way), and once the
// preferences are saved as well: only the teardown is left.
std::atomic<bool> gRunEnded{false};
std::atomic<bool> gRunSaved{false};

void OnStopSignal(int signal)
{
    gStopRequested = 1;
    if (gStopSignal == 0)
    {
        gStopSignal = signal;
        sem_post(&gStopPosted);
    }
}

// The console line of a preferences save, empty when there is nothing to say.
std::string SavePreferences()
{
    std::string report;
    if (!SavePlayerPrefsFile(report))
        return "tavik_player: the preferences were not kept: " + report + "\n";
    return report.empty() ? report : "tavik_player: " + report + "\n";
}

// From the watchdog, standard error may be held by a main thread blocked in a console write: the
// line is written only when the pipe takes it at once, and never through stdio's lock.
void WriteWhenStandardErrorTakesIt(const std::string& line)
{
    pollfd error = {STDERR_FILENO, POLLOUT, 0};
    if (!line.empty() && poll(&error, 1, 0) == 1 && (error.revents & POLLOUT) != 0)
    {
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    }
}

// The stop flag is read between frames, so a script that never returns, a long engine frame or a long
// start-up would keep the player running. After a stop signal, a grace period lets the loop reach the
// flag and stop cleanly; past it the player ends at once, whatever it is doing, with the run's
// preferences saved (the store is read under its lock, between two changes). The exit status is 0, as
// for a clean stop, unless a script had to be cut off: then 128 + the signal number. A run loop that
// has ended is let finish its files (audio capture, preferences); only the teardown is cut short.
void WatchForAStuckStop()
{
    using namespace std::chrono_literals;
    while (sem_wait(&gStopPosted) != 0)
    {
    }
    std::this_thread::sleep_for(600ms);
    while (gRunEnded.load() && !gRunSaved.load())
        std::this_thread::sleep_for(10ms);
    if (gRunSaved.load())
        _exit(0);
    const bool inScript = GetScriptCallDepth() > 0;
    WriteWhenStandardErrorTakesIt(SavePreferences());
    WriteWhenStandardErrorTakesIt(inScript ? "tavik_player: stopped while a script was still running\n"
                                           : "tavik_player: stopped while the engine was still busy\n");
    _exit(inScript ? 128 + gStopSignal : 0);
}

struct RunLoop
{
    const PlayerOptions& options;
    EAGLView view;
    std::vector<ReplayEvent> replay;
    size_t nextReplayEvent = 0;
    bool windowClosed = false;
};

void PumpEvents(RunLoop& loop)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (event.type == SDL_QUIT)
            loop.windowClosed = true;
        else if (event.type == SDL_APP_LOWMEMORY)
            applicationDidReceiveMemoryWarning();
        else if (!HandleKeyEvent(event))
        {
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
        if (now >= deadline || loop.windowClosed || gStopRequested)
            return;
        const int64_t wait = deadline - now;
        timespec pause{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
        if (wait > 2000000)
            pause = timespec{0, 2000000};
        nanosleep(&pause, nullptr);
    }
}

// Sends each scripted event of this frame in file order; a touch event is a set of one touch.
void DeliverReplayEvents(RunLoop& loop, int frame)
{
    while (loop.nextReplayEvent < loop.replay.size() && loop.replay[loop.nextReplayEvent].frame == frame)
    {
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

void InstallStopSignals()
{
    sem_init(&gStopPosted, 0, 0);
    std::thread(WatchForAStuckStop).detach();
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int ApplicationMain(const PlayerOptions& options, std::vector<ReplayEvent> replay)
{
    RunLoop loop{options, {}, std::move(replay), 0, false};

    // Without a display to open a window on (and no video driver chosen), the player runs headless.
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    const bool hasDisplay = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
    if (!options.headless && !hasDisplay)
        std::fprintf(stderr, "tavik_player: no display (DISPLAY and WAYLAND_DISPLAY are unset): running headless\n");
    if (options.headless || !hasDisplay)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The video system starts with the window (a failure there is the graphics device's).
    if (SDL_Init(SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "tavik_player: cannot start the event system: %s\n", SDL_GetError());
        return 1;
    }
    if (!options.fixedFrameTimes.empty())
        UseFixedClock(options.fixedFrameTimes);

    const bool captureAudio = !options.audioCapturePath.empty();
    if (captureAudio)
        UseAudioCapture();
    SetMainBundlePath(options.bundlePath);
    applicationDidFinishLaunching(GetApplicationPath().c_str());
    if (!options.startLevel.empty() && !PlayerLoadStartLevel(options.startLevel))
    {
        std::fprintf(stderr, "tavik_player: no level '%s' in the build settings\n", options.startLevel.c_str());
        AppControllerDealloc();
        SDL_Quit();
        return 1;
    }

    int status = 0;
    int64_t nextTick = PlatformClockNow() + kTickNanoseconds;
    for (int frame = 1; !loop.windowClosed && !gStopRequested; ++frame)
    {
        double frameTime = 0.0;
        if (IsClockFixed())
        {
            PumpEvents(loop);
            frameTime = AdvanceFixedClock();
        }
        else
        {
            WaitForTick(loop, nextTick);
            if (loop.windowClosed || gStopRequested)
                break;
            const int64_t now = PlatformClockNow();
            nextTick = now - nextTick > kTickNanoseconds ? now + kTickNanoseconds : nextTick + kTickNanoseconds;
        }
        DeliverDueAccelerometerSamples(PlatformSecondsSinceStart());
        DeliverReplayEvents(loop, frame);
        Repaint();
        if (captureAudio)
            RenderAudioCapture(frameTime);
        for (const PlayerScreenshot& screenshot : options.screenshots)
            if (frame == screenshot.frame && !CaptureScreenshot(screenshot.path))
                status = 1;
        if (options.frameLimit != 0 && frame >= options.frameLimit)
            break;
    }

    gRunEnded.store(true);
    if (captureAudio)
    {
        std::string error;
        if (!WriteAudioCapture(options.audioCapturePath, error))
        {
            std::fprintf(stderr, "tavik_player: audio capture failed: %s\n", error.c_str());
            status = 1;
        }
    }
    std::fputs(SavePreferences().c_str(), stderr);
    // Once saved, the teardown's changes are not kept: a stop cut short later saves nothing more.
    ForgetPlayerPrefsFile();
    gRunSaved.store(true);
    AppControllerDealloc();
    SDL_Quit();
    return status;
}
