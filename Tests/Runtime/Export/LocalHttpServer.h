/*
 * Runs the Python test HTTP server as a child process for the lifetime of one object. The
 * constructor forks it with one pipe on its stdin and one on its stdout, then reads the port the
 * child announces. The destructor closes the child's stdin, waits for it to exit, and kills it if
 * it is still running. IsRunning reports whether a port was read, and Url builds addresses against
 * that port.
 */
#pragma once

// Starts Tests/Tools/http_test_server.py on a free port of 127.0.0.1 for one test and stops it
// again. Every wait is bounded; the server also ends by itself after a minute.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

class LocalHttpServer
{
public:
    explicit LocalHttpServer(const std::string& root = "/nonexistent")
    {
        int input[2];
        int output[2];
        // If either pipe fails, m_Pid stays -1 and m_Port stays 0, so IsRunning is false and the
        // destructor has nothing to wait for.
        if (pipe(input) != 0)
            return;
        if (pipe(output) != 0)
        {
            close(input[0]);
            close(input[1]);
            return;
        }
        const std::string script = std::string(TAVIK_SOURCE_DIR) + "/Tests/Tools/http_test_server.py";
        m_Pid = fork();
        if (m_Pid == 0)
        {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            close(input[1]);
            close(output[0]);
            execlp("python3", "python3", script.c_str(), "--root", root.c_str(), "--max-seconds", "60",
                   static_cast<char*>(nullptr));
            // This is reached only if exec fails. _exit ends the child with status 127 without
            // running the parent's copied destructors.
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        m_Input = input[1];
        m_Output = output[0];
        // When fork fails, m_Pid is -1, so ReadPort is skipped and the port stays 0.
        if (m_Pid > 0)
            ReadPort();
    }

    ~LocalHttpServer()
    {
        // Closing the write end first gives the child end-of-file on its stdin before the wait
        // begins.
        if (m_Input >= 0)
            close(m_Input);
        if (m_Pid > 0)
        {
            int status = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // WNOHANG polls every 10 ms. After the five-second deadline the child is killed and
            // reaped with a blocking wait.
            while (waitpid(m_Pid, &status, WNOHANG) == 0)
            {
                if (std::chrono::steady_clock::now() > deadline)
                {
                    kill(m_Pid, SIGKILL);
                    waitpid(m_Pid, &status, 0);
                    break;
                }
                usleep(10000);
            }
        }
        if (m_Output >= 0)
            close(m_Output);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool IsRunning() const { return m_Port > 0; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }

private:
    void ReadPort()
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Reading stops at the first newline, after 10 seconds, or at end-of-file. Each poll waits
        // at most 100 ms, so the deadline is checked regularly.
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
        {
            pollfd readable = {m_Output, POLLIN, 0};
            if (poll(&readable, 1, 100) <= 0)
                continue;
            char buffer[64];
            const ssize_t count = read(m_Output, buffer, sizeof(buffer));
            if (count <= 0)
                break;
            line.append(buffer, static_cast<size_t>(count));
        }
        // Only a line that starts with "PORT " is accepted. For example, "PORT 8123\n" gives 8123,
        // and any other text leaves the port at 0.
        if (line.rfind("PORT ", 0) == 0)
            m_Port = std::atoi(line.c_str() + 5);
    }

    pid_t m_Pid = -1;
    int m_Input = -1;
    int m_Output = -1;
    int m_Port = 0;
};
