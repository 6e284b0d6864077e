// Logging and system-message hand-off of the renderer: lines go to the
// logger module, messages to the system-message service. Tests replace
// either with a sink to capture what is written or raised.
#pragma once

#include <functional>
#include <string>

namespace Rnd {

enum LogLevel { LogError = 0, LogWarning = 1, LogInfo = 2, LogTest = 3, LogDebug = 4 };

// Operator-visible system message numbers raised by the renderer.
enum SystemMessageNumber { MsgError = 1, MsgCannotWriteFile = 11 };

struct RenderLog {
  // True when a line of that level on that channel would be written.
  using EnabledFn = std::function<bool(int level, const std::string& channel)>;
  using WriteFn = std::function<void(int level, const std::string& channel, const std::string& text)>;
  // number, text (the message argument: free text or a file name), action.
  using MessageFn = std::function<void(int number, const std::string& text, int action)>;

  static bool Enabled(int level, const char* channel);
  static void Write(int level, const char* channel, const std::string& text);
  static void RaiseMessage(int number, const std::string& text, int action);

  // Replaces the sinks; empty functions restore the logger and the
  // system-message service.
  static void SetLogSink(EnabledFn enabled, WriteFn write);
  static void SetMessageSink(MessageFn fn);
};

}  // namespace Rnd
