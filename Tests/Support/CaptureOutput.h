#pragma once

#include <functional>
#include <string>

// Runs the function and returns what it wrote to standard output.
std::string CaptureStdout(const std::function<void()>& function);
// Runs the function and returns what it wrote to standard error.
std::string CaptureStderr(const std::function<void()>& function);
