#include "RpcTestSupport.h"

#include "rpc/SessionKey.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace RpcTest {

void LineLog::Add(const std::string& line)
{
    std::lock_guard<std::mutex> guard(lock_);
    lines_.push_back(line);
    changed_.notify_all();
}

bool LineLog::WaitFor(const std::string& text, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        for (const std::string& line : lines_)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    });
}

bool LineLog::Contains(const std::string& text) { return WaitFor(text, 0); }

std::vector<std::string> LineLog::Lines()
{
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
}

void RecordingIO::Record(int connection, const unsigned char* b, std::size_t n)
{
    std::lock_guard<std::mutex> guard(lock_);
    sent_.emplace_back(connection, Bytes(b, b + n));
}

std::vector<Bytes> RecordingIO::Sent()
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<Bytes> frames;
    for (const auto& entry : sent_)
        frames.push_back(entry.second);
    return frames;
}

std::vector<int> RecordingIO::Connections()
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<int> connections;
    for (const auto& entry : sent_)
        connections.push_back(entry.first);
    return connections;
}

void EnsureSessionKey() { Q2Q::SessionKey::ForServer(); }

PeerProcess::PeerProcess(const std::vector<std::string>& args) : pid_(-1), stdinFd_(-1), stdoutFd_(-1), port_(0)
{
    EnsureSessionKey();
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words(1, Q2Q_PEER_PATH);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0)
        throw std::runtime_error("cannot start q2q_peer");
    stdinFd_ = in[1];
    stdoutFd_ = out[0];
    reader_ = std::thread([this] {
        std::string line;
        char c;
        while (::read(stdoutFd_, &c, 1) == 1) {
            if (c == '\n') {
                output_.Add(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty())
            output_.Add(line);
    });
    if (!output_.WaitFor("PORT ", 10000))
        throw std::runtime_error("q2q_peer did not report its port");
    for (const std::string& line : output_.Lines())
        if (line.compare(0, 5, "PORT ") == 0)
            port_ = static_cast<uint16_t>(std::atoi(line.c_str() + 5));
}

int PeerProcess::WaitExit(int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

PeerProcess::~PeerProcess()
{
    ::close(stdinFd_);
    if (pid_ > 0 && WaitExit(5000) < 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable())
        reader_.join();
    ::close(stdoutFd_);
}

RawConnection::RawConnection(uint16_t port, bool sendKey) : socket_(io_)
{
    socket_.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    if (sendKey)
        Send(Q2Q::SessionKey::ForServer().Bytes());
}

void RawConnection::Send(const Bytes& bytes) { boost::asio::write(socket_, boost::asio::buffer(bytes)); }

Bytes RawConnection::Receive(std::size_t count, int timeoutMs)
{
    Bytes out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count) {
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count());
        if (left <= 0)
            break;
        pollfd fd = {socket_.native_handle(), POLLIN, 0};
        if (::poll(&fd, 1, left) <= 0)
            break;
        unsigned char chunk[4096];
        const std::size_t want = std::min(sizeof(chunk), count - out.size());
        const ssize_t got = ::recv(socket_.native_handle(), chunk, want, 0);
        if (got <= 0)
            break;
        out.insert(out.end(), chunk, chunk + got);
    }
    return out;
}

bool RawConnection::WaitClosed(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              deadline - std::chrono::steady_clock::now())
                                              .count());
        if (left <= 0)
            return false;
        pollfd fd = {socket_.native_handle(), POLLIN, 0};
        if (::poll(&fd, 1, left) <= 0)
            return false;
        unsigned char chunk[256];
        const ssize_t got = ::recv(socket_.native_handle(), chunk, sizeof(chunk), 0);
        if (got <= 0)
            return true;
    }
}

} // namespace RpcTest
