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

// Runs arguments[0] with the arguments (its standard output is read, not shown) and waits for it. A "peak K"
// line of its standard output gives its peak (see ReportPeakOf).
ChildRun RunChild(const std::vector<std::string>& arguments);

// The same, started by a fresh run of this executable, which main hands to ReportPeakOf: a child counts the
// memory its parent holds when it starts as its own, so a large benchmark process would swamp a small peak.
ChildRun RunChildForItsOwnPeak(const std::vector<std::string>& arguments);

// What a fresh run of the executable does for RunChildForItsOwnPeak: runs the program with its arguments,
// prints "peak K" and returns its exit status. The option main takes for it:
constexpr const char* kReportPeakOption = "--report-peak-of";
int ReportPeakOf(const std::vector<std::string>& arguments);
