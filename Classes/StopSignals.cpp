#include "Classes/StopSignals.h"

#include "PlatformDependent/Linux/AudioCapture.h"
#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Runtime/Mono/ScriptCalls.h"

#include <poll.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long the run loop is given to reach the stop flag and end cleanly.
constexpr Clock::duration kGrace = 600ms;
// How long after the signal the run's files (preferences, audio capture) are waited for: a file
// system that holds a write up must not keep the process from ending.
constexpr Clock::duration kFilesBound = 3s;
// How long the removal of a capture's temporary file cut short is waited for, past kFilesBound.
constexpr Clock::duration kRemovalBound = 500ms;

volatile std::sig_atomic_t gStopRequested = 0;
volatile std::sig_atomic_t gStopSignal = 0;
sem_t gStopPosted;
std::atomic<RunStage> gRunStage{RunStage::Playing};
std::atomic<int> gRunStatus{0};
std::mutex gCaptureLock;
std::string gCapturePath;

void OnStopSignal(int signal)
{
    gStopRequested = 1;
    if (gStopSignal == 0)
    {
        gStopSignal = signal;
        sem_post(&gStopPosted);
    }
}

// Standard error may be held by a main thread blocked in a console write: the line is written only
// when the pipe takes it at once, and never through stdio's lock.
void WriteWhenStandardErrorTakesIt(const std::string& line)
{
    pollfd error = {STDERR_FILENO, POLLOUT, 0};
    if (!line.empty() && poll(&error, 1, 0) == 1 && (error.revents & POLLOUT) != 0)
    {
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    }
}

std::string NotedCapturePath()
{
    const std::lock_guard<std::mutex> lock(gCaptureLock);
    return gCapturePath;
}

// Runs the work on a thread of its own and waits for it until the deadline, so that a file system
// holding the work up does not keep the process from ending; whether the work finished.
bool FinishedBy(Clock::time_point deadline, std::function<void()> work)
{
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread([finished, work = std::move(work)] {
        work();
        finished->store(true);
    }).detach();
    while (!finished->load() && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    return finished->load();
}

// What a stop that waited kFilesBound in vain says about the file still being written.
std::string UnwrittenFileLine(RunStage stage)
{
    const std::string after =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kFilesBound).count()) + " s after the signal";
    if (stage == RunStage::WritingAudioCapture)
        return "tavik_player: stopped while the audio capture was still being written, " + after + ": it is not kept\n";
    return "tavik_player: stopped while the preferences were still being saved, " + after +
           ": this run's preferences are not kept\n";
}

// Says that the capture the run was asked for is not written; whether one was asked for.
bool SayTheCaptureIsNotWritten()
{
    const std::string path = NotedCapturePath();
    if (!path.empty())
        WriteWhenStandardErrorTakesIt("tavik_player: audio capture failed: the run was stopped before it wrote '" +
                                      path + "'\n");
    return !path.empty();
}

// Only this run knows the capture's name, so it removes the temporary file it was writing; the
// removal is bounded as the write was.
void RemoveTheUnfinishedCapture()
{
    const std::string temporary = AudioCaptureTemporaryPath(NotedCapturePath());
    FinishedBy(Clock::now() + kRemovalBound, [temporary] { unlink(temporary.c_str()); });
}

// Saves the preferences of a run whose loop did not reach the stop flag, as they stand (the store is
// read under its lock, between two changes), says why the run was cut off, and ends the process.
[[noreturn]] void EndTheRunCutOff(bool inScript, Clock::time_point signalled)
{
    const bool saved =
        FinishedBy(signalled + kFilesBound, [] { WriteWhenStandardErrorTakesIt(SavePreferences()); });
    if (saved)
        WriteWhenStandardErrorTakesIt(inScript ? "tavik_player: stopped while a script was still running\n"
                                               : "tavik_player: stopped while the engine was still busy\n");
    else
        WriteWhenStandardErrorTakesIt(UnwrittenFileLine(RunStage::SavingPreferences));
    const bool captureLost = SayTheCaptureIsNotWritten();
    _exit(inScript ? 128 + gStopSignal : saved && !captureLost ? gRunStatus.load() : 1);
}

// The stop flag is read between frames, so a script that never returns, a long engine frame or a long
// start-up would keep the player running. After a stop signal, a grace period lets the loop reach the
// flag and end; past it the player ends at once, whatever it is doing:
// - a run loop that has ended is let finish its files, then the process ends with the run's status
//   (only the teardown is cut short);
// - a run loop that has not ended is cut off: its preferences are saved as they stand, and the status
//   is 128 + the signal number when a script was running, else 1 when an audio capture was asked for
//   (it is not written), else the run's. Which of the two happens is settled once, at the grace: the
//   main thread writes no file after a cut-off (NoteRunStage).
// The saves run on other threads: whichever hangs, the process ends kFilesBound after the signal, with
// exit 1 (128 + the signal for a script cut off) and one line naming the file not kept. Files are
// written to a temporary name and renamed, so one cut short is never left half-written; the capture's
// temporary file is removed then, the preferences' by the next start.
void WatchForAStuckStop()
{
    while (sem_wait(&gStopPosted) != 0)
    {
    }
    const Clock::time_point signalled = Clock::now();
    std::this_thread::sleep_until(signalled + kGrace);
    RunStage playing = RunStage::Playing;
    if (gRunStage.compare_exchange_strong(playing, RunStage::CutOff))
        EndTheRunCutOff(GetScriptCallDepth() > 0, signalled);
    while (gRunStage.load() != RunStage::TearingDown && Clock::now() < signalled + kFilesBound)
        std::this_thread::sleep_for(5ms);
    const RunStage stage = gRunStage.load();
    if (stage == RunStage::TearingDown)
        _exit(gRunStatus.load());
    WriteWhenStandardErrorTakesIt(UnwrittenFileLine(stage));
    if (stage == RunStage::WritingAudioCapture)
        RemoveTheUnfinishedCapture();
    else
        SayTheCaptureIsNotWritten();
    _exit(1);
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

bool IsStopRequested()
{
    return gStopRequested != 0;
}

void NoteRunStage(RunStage stage)
{
    RunStage reached = gRunStage.load();
    while (reached != RunStage::CutOff && !gRunStage.compare_exchange_weak(reached, stage))
    {
    }
    // The watchdog ends the process once its save is done, within kFilesBound of the signal.
    while (reached == RunStage::CutOff)
        pause();
}

void NoteRunStatus(int status)
{
    gRunStatus.store(status);
}

void NoteAudioCapturePath(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(gCaptureLock);
    gCapturePath = path;
}

std::string SavePreferences()
{
    std::string report;
    if (!SavePlayerPrefsFile(report))
        return "tavik_player: the preferences were not kept: " + report + "\n";
    return report.empty() ? report : "tavik_player: " + report + "\n";
}
