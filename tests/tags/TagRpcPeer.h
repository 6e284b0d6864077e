// The serving runtime of the tag RPC tests in a second process, driven by
// lines on its stdin and read through the lines it prints.
#pragma once

#include "rpc/SessionKey.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tagrpctest {

class PeerProcess {
public:
    explicit PeerProcess(const std::string& dir)
    {
        Q2Q::SessionKey::ForServer();
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string path = TAGRPC_PEER_PATH, arg = dir;
        char* argv[] = {&path[0], &arg[0], nullptr};
        const int rc = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        if (rc != 0)
            throw std::runtime_error("cannot start the peer");
        in_ = in[1];
        out_ = out[0];
        reader_ = std::thread([this] {
            std::string line;
            char c;
            while (::read(out_, &c, 1) == 1) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                std::lock_guard<std::mutex> lock(lock_);
                lines_.push_back(line);
                line.clear();
                changed_.notify_all();
            }
        });
        const std::string port = WaitFor("PORT ");
        if (port.empty())
            throw std::runtime_error("the peer did not report its port");
        port_ = static_cast<std::uint16_t>(std::atoi(port.c_str() + 5));
    }

    ~PeerProcess()
    {
        ::close(in_);
        int status = 0;
        for (int i = 0; i < 500 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        reader_.join();
        ::close(out_);
    }

    std::uint16_t Port() const { return port_; }

    // Sends a command and returns the line that starts with answerPrefix
    // (empty when none came before the command's end).
    std::string Ask(const std::string& command, const std::string& answerPrefix = "")
    {
        const std::string line = command + "\n";
        if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return "";
        const std::string verb = command.substr(0, command.find(' '));
        const std::string done = WaitFor("DONE " + verb);
        std::lock_guard<std::mutex> lock(lock_);
        std::string answer;
        for (const std::string& l : seen_)
            if (!answerPrefix.empty() && l.compare(0, answerPrefix.size(), answerPrefix) == 0)
                answer = l;
        seen_.clear();
        return done.empty() ? "" : answer;
    }

    // The first unread line that starts with the prefix; empty on time-out.
    std::string WaitFor(const std::string& prefix, int ms = 10000)
    {
        std::unique_lock<std::mutex> lock(lock_);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            while (!lines_.empty()) {
                const std::string line = lines_.front();
                lines_.erase(lines_.begin());
                seen_.push_back(line);
                if (line.compare(0, prefix.size(), prefix) == 0)
                    return line;
            }
            if (changed_.wait_until(lock, until) == std::cv_status::timeout && lines_.empty())
                return "";
        }
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::uint16_t port_ = 0;
    std::thread reader_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::vector<std::string> seen_;
};

}  // namespace tagrpctest
