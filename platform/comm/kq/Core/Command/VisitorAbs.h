// The command visitor: one operation per command kind, in a fixed order
// that the emulated communications also use to tell kinds apart.
#pragma once

namespace kq {
namespace Core {
namespace Command {

class CommunicationOff;
class CommunicationOn;
class FlagCommandA;
class PlainCommandA;
class EnableErrorReporting;
class FlagCommandB;
class PlainCommandB;
class EnableFileLogger;
class DisableFileLogger;
class SetFileLoggerLevel;
class CallbackCommand;
class EnableErrorLogInFileLogger;
class SuspendThread;
class ResumeThread;
class ValueCommand;
class PlainCommandC;
class ScriptStart;
class ScriptEnd;
class WrittenTags;
class TagSwitch;
class ConnectionCallback;
class TextQuery;
class TagIOModeQuery;
class CommunicationKindQuery;
class DriverCommand;
class PrepareTestCommand;

class VisitorAbs {
 public:
  virtual ~VisitorAbs() = default;
  virtual bool Visit(const CommunicationOff& command) = 0;            // 1
  virtual bool Visit(const CommunicationOn& command) = 0;             // 2
  virtual bool Visit(const FlagCommandA& command) = 0;                // 3
  virtual bool Visit(const PlainCommandA& command) = 0;               // 4
  virtual bool Visit(const EnableErrorReporting& command) = 0;        // 5
  virtual bool Visit(const FlagCommandB& command) = 0;                // 6
  virtual bool Visit(const PlainCommandB& command) = 0;               // 7
  virtual bool Visit(const EnableFileLogger& command) = 0;            // 8
  virtual bool Visit(const DisableFileLogger& command) = 0;           // 9
  virtual bool Visit(const SetFileLoggerLevel& command) = 0;          // 10
  virtual bool Visit(const CallbackCommand& command) = 0;             // 11
  virtual bool Visit(const EnableErrorLogInFileLogger& command) = 0;  // 12
  virtual bool Visit(const SuspendThread& command) = 0;               // 13
  virtual bool Visit(const ResumeThread& command) = 0;                // 14
  virtual bool Visit(const ValueCommand& command) = 0;                // 15
  virtual bool Visit(const PlainCommandC& command) = 0;               // 16
  virtual bool Visit(const ScriptStart& command) = 0;                 // 17
  virtual bool Visit(const ScriptEnd& command) = 0;                   // 18
  virtual bool Visit(const WrittenTags& command) = 0;                 // 19
  virtual bool Visit(const TagSwitch& command) = 0;                   // 20
  virtual bool Visit(const ConnectionCallback& command) = 0;          // 21
  virtual bool Visit(const TextQuery& command) = 0;                   // 22
  virtual bool Visit(const TagIOModeQuery& command) = 0;              // 23
  virtual bool Visit(const CommunicationKindQuery& command) = 0;      // 24
  virtual bool Visit(const DriverCommand& command) = 0;               // 25
  virtual bool Visit(const PrepareTestCommand& command) = 0;          // 26
};

// Answers false to every kind; derive and override the kinds served.
class VisitorNull : public VisitorAbs {
 public:
  bool Visit(const CommunicationOff&) override { return false; }
  bool Visit(const CommunicationOn&) override { return false; }
  bool Visit(const FlagCommandA&) override { return false; }
  bool Visit(const PlainCommandA&) override { return false; }
  bool Visit(const EnableErrorReporting&) override { return false; }
  bool Visit(const FlagCommandB&) override { return false; }
  bool Visit(const PlainCommandB&) override { return false; }
  bool Visit(const EnableFileLogger&) override { return false; }
  bool Visit(const DisableFileLogger&) override { return false; }
  bool Visit(const SetFileLoggerLevel&) override { return false; }
  bool Visit(const CallbackCommand&) override { return false; }
  bool Visit(const EnableErrorLogInFileLogger&) override { return false; }
  bool Visit(const SuspendThread&) override { return false; }
  bool Visit(const ResumeThread&) override { return false; }
  bool Visit(const ValueCommand&) override { return false; }
  bool Visit(const PlainCommandC&) override { return false; }
  bool Visit(const ScriptStart&) override { return false; }
  bool Visit(const ScriptEnd&) override { return false; }
  bool Visit(const WrittenTags&) override { return false; }
  bool Visit(const TagSwitch&) override { return false; }
  bool Visit(const ConnectionCallback&) override { return false; }
  bool Visit(const TextQuery&) override { return false; }
  bool Visit(const TagIOModeQuery&) override { return false; }
  bool Visit(const CommunicationKindQuery&) override { return false; }
  bool Visit(const DriverCommand&) override { return false; }
  bool Visit(const PrepareTestCommand&) override { return false; }
};

}  // namespace Command
}  // namespace Core
}  // namespace kq
