#pragma once

#include <string>
#include <vector>

// A program run to its end by a benchmark, with what it reported.
struct ChildRun
{
    int status = -1;
    double reportedSeconds = -1; // from a "seconds S" line of its standard output; -1 without one
    long peakKilobytes = 0;      // its peak resident memory
};

// Runs arguments[0] with the arguments (its standard output is read, not shown) and waits for it.
ChildRun RunChild(const std::vector<std::string>& arguments);
