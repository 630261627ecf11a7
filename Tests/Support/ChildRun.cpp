/*
 * Runs benchmark children and collects their exit status and peak memory. RunChild forks, execs
 * and reads the child's standard output through a pipe, then parses its last "seconds" and "peak"
 * lines. ReportPeakOf runs inside a fresh copy of this executable and prints the peak that the
 * parent's RunChild then reads.
 */
#include "Tests/Support/ChildRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

ChildRun RunChild(const std::vector<std::string>& arguments)
{
    ChildRun run;
    int output[2];
    // Without a pipe nothing runs, and the defaults come back with status -1.
    if (pipe(output) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; 127 then becomes the run's status.
        _exit(127);
    }
    // The parent drops its write end so that read sees end of file once the child exits.
    close(output[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = read(output[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(count));
    close(output[0]);
    int status = 0;
    rusage usage{};
    // The peak of this child alone, not of every child waited for so far (as getrusage would give).
    wait4(child, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    // 9 skips "\nseconds ", so "...\nseconds 1.25" gives 1.25; only the last such line counts.
    const size_t at = text.rfind("\nseconds ");
    if (at != std::string::npos)
        run.reportedSeconds = std::atof(text.c_str() + at + 9);
    const size_t peak = text.rfind("\npeak ");
    if (peak != std::string::npos)
        run.peakKilobytes = std::atol(text.c_str() + peak + 6);
    return run;
}

ChildRun RunChildForItsOwnPeak(const std::vector<std::string>& arguments)
{
    std::vector<std::string> launched = {std::filesystem::canonical("/proc/self/exe").string(), kReportPeakOption};
    launched.insert(launched.end(), arguments.begin(), arguments.end());
    return RunChild(launched);
}

int ReportPeakOf(const std::vector<std::string>& arguments)
{
    const ChildRun run = RunChild(arguments);
    std::printf("\npeak %ld\n", run.peakKilobytes);
    return run.status;
}
