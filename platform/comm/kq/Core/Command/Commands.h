// The command kinds other than the switches. Each carries what its visitor
// operation needs; answers are written back into mutable fields.
#pragma once

#include "platform/comm/kq/Core/Command/SwitchAbs.h"
#include "platform/comm/kq/Core/DataList.h"

#include <boost/function.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kq {
namespace Core {
namespace Command {

// Asks a flag of the communication: state (A: non-zero while it is
// switched on) or connection (B: non-zero while connected).
class FlagCommandA : public Kind<FlagCommandA> {
 public:
  mutable std::uint8_t flag = 0;
};
class FlagCommandB : public Kind<FlagCommandB> {
 public:
  mutable std::uint8_t flag = 0;
};

// Suspends error reporting until EnableErrorReporting.
class PlainCommandA : public Kind<PlainCommandA> {};
class EnableErrorReporting : public Kind<EnableErrorReporting> {};
class PlainCommandB : public Kind<PlainCommandB> {};
class PlainCommandC : public Kind<PlainCommandC> {};

class EnableFileLogger : public Kind<EnableFileLogger> {};
class DisableFileLogger : public Kind<DisableFileLogger> {};
class SetFileLoggerLevel : public Kind<SetFileLoggerLevel> {
 public:
  explicit SetFileLoggerLevel(std::uint32_t l = 0) : level(l) {}
  std::uint32_t level;
};
class EnableErrorLogInFileLogger : public Kind<EnableErrorLogInFileLogger> {};
class SuspendThread : public Kind<SuspendThread> {};
class ResumeThread : public Kind<ResumeThread> {};

// Asks the communication to call `completion` once, on a manager thread,
// after every request queued before it has been handled.
class CallbackCommand : public Kind<CallbackCommand> {
 public:
  explicit CallbackCommand(boost::function<void(bool)> c = boost::function<void(bool)>()) : completion(c) {}
  boost::function<void(bool)> completion;
};

class ValueCommand : public Kind<ValueCommand> {
 public:
  explicit ValueCommand(std::uint32_t v = 0) : value(v) {}
  std::uint32_t value;
};

// A script block begins / ends.
class ScriptStart : public Kind<ScriptStart> {};
class ScriptEnd : public Kind<ScriptEnd> {};

// Tells the communication which tags were just written.
class WrittenTags : public Kind<WrittenTags> {
 public:
  explicit WrittenTags(const DataList& d = DataList()) : data(d) {}
  DataList data;
};

// Switches the exchange of one tag on or off.
class TagSwitch : public Kind<TagSwitch> {
 public:
  TagSwitch(DataModel::DataAbs* d = nullptr, bool o = true) : data(d), on(o) {}
  DataModel::DataAbs* data;
  bool on;
};

// Registers a function that the communication calls, on a manager thread,
// at the end of every connection attempt with its outcome.
class ConnectionCallback : public Kind<ConnectionCallback> {
 public:
  explicit ConnectionCallback(boost::function<void(bool)> c = boost::function<void(bool)>()) : callback(c) {}
  boost::function<void(bool)> callback;
};

// Asks the communication's name; `text` must point to a string.
class TextQuery : public Kind<TextQuery> {
 public:
  explicit TextQuery(std::string* t = nullptr) : text(t) {}
  std::string* text;
};

// Asks how a registered tag is exchanged: its registration mode bits
// (0x1 or 0x4: readable). Fails for a tag the communication does not know.
// Asked with a list of tags, it answers every one of them at once in
// `modes`, in the list's order, with UnknownTag for a tag the communication
// does not know; a communication that cannot answer a list fails, and the
// caller asks tag by tag.
class TagIOModeQuery : public Kind<TagIOModeQuery> {
 public:
  static constexpr std::uint32_t UnknownTag = 0xFFFFFFFFu;

  explicit TagIOModeQuery(DataModel::DataAbs* d = nullptr) : data(d) {}
  explicit TagIOModeQuery(const DataList& list) : data(nullptr), tags(&list) {}
  DataModel::DataAbs* data;
  const DataList* tags = nullptr;
  mutable std::uint32_t mode = 0;
  mutable std::vector<std::uint32_t> modes;
};

// Asks the communication kind (family in the high 16 bits).
class CommunicationKindQuery : public Kind<CommunicationKindQuery> {
 public:
  mutable std::uint32_t kind = 0;
};

// A driver-specific command with two bytes (also sent to every
// communication before a test run).
class DriverCommand : public Kind<DriverCommand> {
 public:
  DriverCommand(std::uint8_t a = 0, std::uint8_t b = 0) : first(a), second(b) {}
  std::uint8_t first;
  std::uint8_t second;
};
typedef DriverCommand PrepareAllCommand;

// Prepares a communication for a tag test run.
class PrepareTestCommand : public Kind<PrepareTestCommand> {};

}  // namespace Command
}  // namespace Core
}  // namespace kq
