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
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {}, int timeoutSeconds = 60,
                         int signalNumber = 0, const std::string& signalAfterText = {});
