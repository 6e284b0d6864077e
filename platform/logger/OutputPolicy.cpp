#include "platform/logger/OutputPolicy.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace kq {
namespace Logger {
namespace OutputPolicy {

namespace {
struct State {
  std::mutex lock;
  FILE* file = nullptr;
  bool ownsFile = false;
  Dynamic::Sink sink;
};
State& GetState() {
  // Never destroyed: log lines may still be written by static destructors
  // and by threads that outlive main.
  static State* state = new State;
  return *state;
}
std::atomic<bool> g_open{false};

void CloseLocked(State& s) {
  if (s.file && s.ownsFile)
    fclose(s.file);
  else if (s.file)
    fflush(s.file);
  s.file = nullptr;
  s.ownsFile = false;
  s.sink = nullptr;
  g_open.store(false);
}
}  // namespace

bool Dynamic::Set(const std::string& path) {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  CloseLocked(s);
  if (path.empty() || path == "stderr") {
    s.file = stderr;
  } else {
    s.file = fopen(path.c_str(), "ae");
    if (!s.file) return false;
    s.ownsFile = true;
  }
  g_open.store(true);
  return true;
}

void Dynamic::SetSink(Sink sink) {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  CloseLocked(s);
  if (!sink) return;
  s.sink = std::move(sink);
  g_open.store(true);
}

bool Dynamic::IsOpen() { return g_open.load(std::memory_order_acquire); }

void Dynamic::Close() {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  CloseLocked(s);
}

void Dynamic::Output(const std::string& line) {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.sink) {
    s.sink(line);
  } else if (s.file) {
    fwrite(line.data(), 1, line.size(), s.file);
    fflush(s.file);
  }
}

void Dynamic::Flush() {
  State& s = GetState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.file) fflush(s.file);
}

}  // namespace OutputPolicy
}  // namespace Logger
}  // namespace kq
