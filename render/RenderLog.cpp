/*
 * Routes log lines and system messages either to replaceable sinks or, where a sink is empty, to
 * the logger and the system-message service. The sinks sit in one process-wide record, created on
 * first use and guarded by its mutex.
 */
#include "render/RenderLog.h"

#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "utility/Log.h"

#include <mutex>

namespace Rnd {

namespace {
struct Sinks {
  std::mutex lock;
  RenderLog::EnabledFn enabled;
  RenderLog::WriteFn write;
  RenderLog::MessageFn message;
};
Sinks& sinks() {
  static Sinks s;
  return s;
}
}  // namespace

bool RenderLog::Enabled(int level, const char* channel) {
  Sinks& s = sinks();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.enabled) return s.enabled(level, channel);
  return KPN::Utility::IsLogEnabled(static_cast<kq::Logger::Log::Level_t>(level), channel);
}

void RenderLog::Write(int level, const char* channel, const std::string& text) {
  Sinks& s = sinks();
  std::unique_lock<std::mutex> g(s.lock);
  if (s.write) {
    // Runs with the lock held, so the sink must not call back into RenderLog.
    s.write(level, channel, text);
    return;
  }
  g.unlock();
  KPN::Utility::LogLine().Get(static_cast<kq::Logger::Log::Level_t>(level), std::string(channel)) << text;
}

void RenderLog::RaiseMessage(int number, const std::string& text, int action) {
  Sinks& s = sinks();
  MessageFn fn;
  {
    std::lock_guard<std::mutex> g(s.lock);
    // Copied so that the sink runs unlocked and may itself log or replace sinks.
    fn = s.message;
  }
  if (fn) {
    fn(number, text, action);
    return;
  }
  const auto act = static_cast<SystemMessage::Action>(action);
  if (number == MsgError) {
    SystemMessage::Error(text, act);
    return;
  }
  // Other numbers look up their own text, and the argument, such as a file name, fills placeholder
  // 1.
  SystemMessage::Raise(number, SystemMessage::FillPlaceholder(SystemMessage::GetText(number), 1, text),
                       SystemMessage::LevelError, act);
}

void RenderLog::SetLogSink(EnabledFn enabled, WriteFn write) {
  Sinks& s = sinks();
  std::lock_guard<std::mutex> g(s.lock);
  s.enabled = std::move(enabled);
  s.write = std::move(write);
}

void RenderLog::SetMessageSink(MessageFn fn) {
  Sinks& s = sinks();
  std::lock_guard<std::mutex> g(s.lock);
  s.message = std::move(fn);
}

}  // namespace Rnd
