/*
 * Runs the Mono C# compiler as a child process to build a library assembly from script sources.
 * CompileScripts assembles the command line and hands it to Run, which forks, points the child's
 * standard output and standard error at one pipe, and gathers everything the child writes into one
 * string. That string becomes the error text when the compiler exits with a nonzero status.
 */
#include "Tools/Pack/ScriptCompiler.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The compiler found at configure time; "mcs" on the search path otherwise.
#ifdef TAVIK_MCS_PATH
const char* const kCompiler = TAVIK_MCS_PATH;
#else
const char* const kCompiler = "mcs";
#endif

// Runs the command in folder and collects what it writes to standard output and standard error.
bool Run(const std::string& folder, const std::vector<std::string>& command, std::string* output, int* status,
         std::string* error)
{
    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the compiler itself; the copies dup2 makes on standard
    // output and error do not carry the flag and survive exec.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        *error = std::string("cannot start the C# compiler: ") + std::strerror(errno);
        return false;
    }
    const pid_t child = fork();
    if (child < 0)
    {
        *error = std::string("cannot start the C# compiler: ") + std::strerror(errno);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (child == 0)
    {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        std::vector<char*> arguments;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        // When chdir or execvp fails, the child writes the reason into the pipe and exits with
        // 127, which the parent treats as a failed compile carrying that line. _exit skips the
        // atexit handlers and stdio buffers the child shares with the parent.
        if (chdir(folder.c_str()) == 0)
            execvp(arguments[0], arguments.data());
        const std::string failed = "cannot run '" + command[0] + "': " + std::strerror(errno) + "\n";
        (void)!write(STDERR_FILENO, failed.data(), failed.size());
        _exit(127);
    }
    // Closing the parent's write end lets read return 0 once the child's ends are closed; reading
    // everything before waitpid keeps a full pipe from blocking the compiler forever.
    close(pipeEnds[1]);
    char buffer[4096];
    for (;;)
    {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof(buffer));
        if (count > 0)
            output->append(buffer, static_cast<size_t>(count));
        else if (count == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int waited = 0;
    // waitpid is retried when a signal interrupts it; a death by signal becomes 128 plus the
    // signal number, never 0, so it counts as a failed compile.
    while (waitpid(child, &waited, 0) < 0 && errno == EINTR)
    {
    }
    *status = WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
    return true;
}
} // namespace

bool CompileScripts(const std::string& sourceFolder, const std::vector<std::string>& sources,
                    const std::vector<std::string>& references, const std::string& outputAssembly, std::string* error)
{
    std::vector<std::string> command = {kCompiler, "-nologo", "-debug", "-target:library", "-out:" + outputAssembly};
    for (const std::string& reference : references)
        command.push_back("-r:" + reference);
    command.insert(command.end(), sources.begin(), sources.end());
    std::string output;
    int status = 0;
    if (!Run(sourceFolder.empty() ? "." : sourceFolder, command, &output, &status, error))
        return false;
    if (status == 0)
        return true;
    // Trailing newlines are trimmed so the message ends on the compiler's last line.
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    *error = "the scripts do not compile:\n" + output;
    return false;
}
