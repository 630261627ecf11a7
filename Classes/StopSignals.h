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
};
void NoteRunStage(RunStage stage);
// The exit status the run has come to so far (1 after a failed screenshot or audio capture).
void NoteRunStatus(int status);

// Saves the preferences; the console line to say about it, empty when there is nothing to say.
std::string SavePreferences();
