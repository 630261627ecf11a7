/*
 * Wraps gtest's internal capture of stdout or stderr around one function call.
 */
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <cstdio>

std::string CaptureStdout(const std::function<void()>& function)
{
    // Flushing before and after the call keeps earlier buffered text out and the function's own
    // buffered text in.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    function();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::string CaptureStderr(const std::function<void()>& function)
{
    std::fflush(stderr);
    testing::internal::CaptureStderr();
    function();
    std::fflush(stderr);
    return testing::internal::GetCapturedStderr();
}
