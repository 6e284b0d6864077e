// Forwards one command of a web process's emulated communication to the
// runtime: what to send and which callbacks to wait for, per command kind.
// One visitor serves one Execute call, so concurrent calls never share a
// communication index.
#pragma once

#include "platform/comm/kq/Core/Command/SwitchAbs.h"
#include "platform/comm/kq/Core/Command/VisitorAbs.h"
#include "rpc/commemul/RequestSender.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

class CommandVisitor : public kq::Core::Command::VisitorAbs {
 public:
  CommandVisitor(RequestSender& sender, uint8_t comm) : m_sender(sender), m_comm(comm) {}

  bool Visit(const kq::Core::Command::CommunicationOff& command) override;
  bool Visit(const kq::Core::Command::CommunicationOn& command) override;
  bool Visit(const kq::Core::Command::FlagCommandA& command) override;
  bool Visit(const kq::Core::Command::PlainCommandA& command) override;
  bool Visit(const kq::Core::Command::EnableErrorReporting& command) override;
  bool Visit(const kq::Core::Command::FlagCommandB& command) override;
  bool Visit(const kq::Core::Command::PlainCommandB& command) override;
  bool Visit(const kq::Core::Command::EnableFileLogger& command) override;
  bool Visit(const kq::Core::Command::DisableFileLogger& command) override;
  bool Visit(const kq::Core::Command::SetFileLoggerLevel& command) override;
  bool Visit(const kq::Core::Command::CallbackCommand& command) override;
  bool Visit(const kq::Core::Command::EnableErrorLogInFileLogger& command) override;
  bool Visit(const kq::Core::Command::SuspendThread& command) override;
  bool Visit(const kq::Core::Command::ResumeThread& command) override;
  bool Visit(const kq::Core::Command::ValueCommand& command) override;
  bool Visit(const kq::Core::Command::PlainCommandC& command) override;
  bool Visit(const kq::Core::Command::ScriptStart&) override { return false; }
  bool Visit(const kq::Core::Command::ScriptEnd&) override { return false; }
  bool Visit(const kq::Core::Command::WrittenTags&) override { return false; }
  bool Visit(const kq::Core::Command::TagSwitch&) override { return false; }
  bool Visit(const kq::Core::Command::ConnectionCallback&) override { return false; }
  bool Visit(const kq::Core::Command::TextQuery& command) override;
  bool Visit(const kq::Core::Command::TagIOModeQuery&) override { return false; }
  bool Visit(const kq::Core::Command::CommunicationKindQuery&) override { return false; }
  bool Visit(const kq::Core::Command::DriverCommand&) override { return false; }
  bool Visit(const kq::Core::Command::PrepareTestCommand&) override { return false; }

 private:
  bool Switch(const kq::Core::Command::SwitchAbs& command, uint8_t code);
  bool Flag(uint8_t& flag, uint8_t code);
  bool Plain(uint8_t code);
  // Registers the result callback, sends type, code, comm and the rest,
  // and waits for the result.
  bool SendForResult(uint8_t code, std::size_t size,
                     const boost::function<void(Q2Q::detail::MarshallWriter&, uint16_t)>& writeRest);

  RequestSender& m_sender;
  uint8_t m_comm;
};

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
