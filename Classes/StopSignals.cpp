#include "Classes/StopSignals.h"

#include "PlatformDependent/Linux/PlayerPrefsFile.h"
#include "Runtime/Mono/ScriptCalls.h"

#include <poll.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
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

volatile std::sig_atomic_t gStopRequested = 0;
volatile std::sig_atomic_t gStopSignal = 0;
sem_t gStopPosted;
std::atomic<RunStage> gRunStage{RunStage::Playing};
std::atomic<int> gRunStatus{0};
// Set by the thread that saves the preferences of a run cut off.
std::atomic<bool> gCutOffSaved{false};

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

// Saves the preferences of a run whose loop did not reach the stop flag, as they stand (the store is
// read under its lock, between two changes), and says why the run was cut off.
void SaveTheRunCutOff(bool inScript)
{
    WriteWhenStandardErrorTakesIt(SavePreferences());
    WriteWhenStandardErrorTakesIt(inScript ? "tavik_player: stopped while a script was still running\n"
                                           : "tavik_player: stopped while the engine was still busy\n");
    gCutOffSaved.store(true);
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

// The stop flag is read between frames, so a script that never returns, a long engine frame or a long
// start-up would keep the player running. After a stop signal, a grace period lets the loop reach the
// flag and end; past it the player ends at once, whatever it is doing:
// - a run loop that has ended is let finish its files, then the process ends with the run's status
//   (only the teardown is cut short);
// - a run loop that has not ended is cut off: its preferences are saved as they stand, and the status
//   is the run's, or 128 + the signal number when a script was running.
// The saves run on other threads: whichever hangs, the process ends kFilesBound after the signal, with
// exit 1 (128 + the signal for a script cut off) and one line naming the file not kept. Files are
// written to a temporary name and renamed, so one cut short is never left half-written.
void WatchForAStuckStop()
{
    while (sem_wait(&gStopPosted) != 0)
    {
    }
    const Clock::time_point signalled = Clock::now();
    std::this_thread::sleep_until(signalled + kGrace);
    const bool cutOff = gRunStage.load() == RunStage::Playing;
    const bool inScript = cutOff && GetScriptCallDepth() > 0;
    if (cutOff)
        std::thread(SaveTheRunCutOff, inScript).detach();
    while (gRunStage.load() != RunStage::TearingDown && !gCutOffSaved.load() &&
           Clock::now() < signalled + kFilesBound)
        std::this_thread::sleep_for(5ms);
    if (gRunStage.load() == RunStage::TearingDown)
        _exit(gRunStatus.load());
    const bool saved = gCutOffSaved.load();
    if (!saved)
        WriteWhenStandardErrorTakesIt(UnwrittenFileLine(gRunStage.load()));
    _exit(inScript ? 128 + gStopSignal : saved ? gRunStatus.load() : 1);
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
    gRunStage.store(stage);
}

void NoteRunStatus(int status)
{
    gRunStatus.store(status);
}

std::string SavePreferences()
{
    std::string report;
    if (!SavePlayerPrefsFile(report))
        return "tavik_player: the preferences were not kept: " + report + "\n";
    return report.empty() ? report : "tavik_player: " + report + "\n";
}
