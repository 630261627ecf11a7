/*
 * Starts a program in a forked child with its standard output and error on two pipes, and reads
 * both until each reaches end of file. Meanwhile it sends the optional signal and enforces the
 * timeout. The loop polls every 20 ms, so the clock and signal checks run even while the child is
 * silent. The private data folder lives in an optional for the whole call, so it is removed only
 * after the child has been waited for.
 */
#include "Tests/Support/RunProcess.h"

#include "Tests/Support/RunDataFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Reads one chunk of at most 4096 bytes. End of file, or a read error other than an interruption
// or no-data-yet, marks the stream closed so the caller stops polling it.
void Drain(int fd, std::string& into, bool& open)
{
    char buffer[4096];
    const ssize_t count = read(fd, buffer, sizeof(buffer));
    if (count > 0)
        into.append(buffer, static_cast<size_t>(count));
    else if (count == 0 || (errno != EINTR && errno != EAGAIN))
        open = false;
}
} // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& givenEnvironment, int timeoutSeconds,
                         int signalNumber, const std::string& signalAfterText)
{
    std::vector<std::string> environment = givenEnvironment;
    const bool dataHomeGiven = std::any_of(environment.begin(), environment.end(), [](const std::string& entry) {
        return entry.rfind("XDG_DATA_HOME=", 0) == 0;
    });
    std::optional<RunDataFolder> dataFolder;
    if (!dataHomeGiven)
    {
        dataFolder.emplace();
        environment.push_back("XDG_DATA_HOME=" + dataFolder->path);
    }
    ProcessResult result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;

    const pid_t child = fork();
    if (child == 0)
    {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(errPipe[0]);
        // putenv keeps pointers into these strings rather than copies; they stay valid because the
        // child replaces itself with execv right after.
        for (const std::string& entry : environment)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; the parent then reports 127 as the exit status.
        _exit(127);
    }
    // Closing the parent's copies of the write ends is what lets the pipes report end of file once
    // the child exits.
    close(outPipe[1]);
    close(errPipe[1]);

    const auto start = std::chrono::steady_clock::now();
    bool outOpen = true, errOpen = true, signalled = false, killed = false;
    while (outOpen || errOpen)
    {
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        poll(fds, 2, 20);
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP)))
            Drain(outPipe[0], result.output, outOpen);
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP)))
            Drain(errPipe[0], result.errors, errOpen);
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        const bool textSeen = signalAfterText.empty()
                                  ? !result.output.empty() || !result.errors.empty()
                                  : result.output.find(signalAfterText) != std::string::npos ||
                                        result.errors.find(signalAfterText) != std::string::npos;
        if (signalNumber != 0 && !signalled && textSeen)
        {
            kill(child, signalNumber);
            signalled = true;
        }
        // SIGKILL is sent once, and the loop keeps reading until both pipes close.
        if (!killed && elapsed >= timeoutSeconds * 1000LL)
        {
            kill(child, SIGKILL);
            killed = true;
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that was sent SIGKILL leaves exitStatus at -1, even if it had already exited
    // normally.
    if (WIFEXITED(status) && !killed)
        result.exitStatus = WEXITSTATUS(status);
    return result;
}
