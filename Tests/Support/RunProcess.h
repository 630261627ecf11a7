#pragma once

#include <string>
#include <vector>

struct ProcessResult
{
    int exitStatus = -1; // -1 when the process did not exit normally
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs the program with the arguments and environment additions ("NAME=value"), waits at most
// timeoutSeconds (then kills it), and collects its output. With a signal number, the signal is sent
// once standard output or standard error holds signalAfterText (at the first output when empty).
// Unless the environment additions name XDG_DATA_HOME, the process gets an empty data folder of its
// own, removed after it ends, so that no run sees what another kept (preferences, identifiers).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}, int timeoutSeconds = 60,
                         int signalNumber = 0, const std::string& signalAfterText = {});
