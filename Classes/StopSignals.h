#pragma once

#include <string>

// SIGINT and SIGTERM ask the run to stop: the run loop reads the request between frames. A watchdog
// ends the process when the run does not stop in time (StopSignals.cpp says how). Installing them is
// the first thing the process does.
void InstallStopSignals();
bool IsStopRequested();

// What the run has reached, for the watchdog: a stop past the grace ends the process with the run's
// status once only the teardown is left, and says which file was still being written otherwise.
enum class RunStage
{
    Playing,
    SavingPreferences,
    WritingAudioCapture,
    TearingDown,
    // Set by the watchdog alone: the run loop had not ended by the grace.
    CutOff,
};
// Once the watchdog has cut the run off, the run's files are its own and it ends the process: the
// main thread's next call waits for that and never returns, so that no second save races it.
void NoteRunStage(RunStage stage);
// The exit status the run has come to so far (1 after a failed screenshot or audio capture).
void NoteRunStatus(int status);
// The audio capture the run is to write at its end: a stop that ends the process without it says so,
// fails the run, and removes the temporary file it left.
void NoteAudioCapturePath(const std::string& path);

// Saves the preferences; the console line to say about it, empty when there is nothing to say.
std::string SavePreferences();
