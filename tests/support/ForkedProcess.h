#pragma once

// A child program started with fork and exec, its standard output read line by line without
// blocking. For tests that run the engine's threads in the same process as the child's parent:
// Qt 6.4's QProcess starts children with clone(CLONE_VM | CLONE_VFORK), which ThreadSanitizer
// does not follow. The child then runs the sanitizer's hooks on the parent thread's state until
// it execs, and afterwards the sanitizer no longer sees that thread's locks, so every access it
// makes under a lock is reported as a race. fork is followed correctly.

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fixture {

class ForkedProcess {
public:
    ForkedProcess() = default;
    ForkedProcess(const ForkedProcess&) = delete;
    ForkedProcess& operator=(const ForkedProcess&) = delete;
    ~ForkedProcess() { kill(); }

    // false when the pipe or the fork fails; a program that cannot be executed exits 127.
    bool start(const std::string& program, const std::vector<std::string>& args) {
        kill();
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return false;
        std::vector<std::string> words{program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            dup2(out[1], STDOUT_FILENO);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        if (pid_ < 0) {
            close(out[0]);
            return false;
        }
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        output_ = out[0];
        return true;
    }

    // The whole lines written since the last call.
    std::vector<std::string> readLines() {
        char chunk[4096];
        for (ssize_t n; output_ >= 0 && (n = read(output_, chunk, sizeof chunk)) > 0;)
            pending_.append(chunk, static_cast<size_t>(n));
        std::vector<std::string> lines;
        for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            lines.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return lines;
    }

    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (output_ >= 0) {
            close(output_);
            output_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};

} // namespace fixture
