#include "rpc/commemul/CommandVisitor.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Core/Command/SwitchAbs.h"
#include "rpc/commemul/Exceptions.h"
#include "rpc/commemul/Protocol.h"
#include "rpc/commemul/TextResponseWaiter.h"

namespace CommEmulQ2Q {
namespace Rpc {
namespace detail {

namespace Cmd = kq::Core::Command;
typedef Q2Q::detail::MarshallWriter Writer;

bool CommandVisitor::Switch(const Cmd::SwitchAbs& command, uint8_t code) {
  uint16_t doneId = 0, resultId = 0;
  boost::shared_ptr<Cmd::Completion> done = m_sender.Register(doneId);
  boost::shared_ptr<Cmd::Completion> result = m_sender.Register(resultId);
  // Whoever waits on the command is completed by the doneId callback.
  command.SetCompletion(done);
  const uint8_t comm = m_comm;
  const uint32_t argument = static_cast<uint32_t>(command.GetArgument());
  if (!m_sender.Send(11, [=](Writer& w) {
        w.Write8(TypeExecute);
        w.Write8(code);
        w.Write8(comm);
        w.Write16(doneId);
        w.Write16(resultId);
        w.Write32(argument);
      }))
    return false;
  return m_sender.Wait(result);
}

bool CommandVisitor::Flag(uint8_t& flag, uint8_t code) {
  uint16_t resultId = 0, flagId = 0;
  boost::shared_ptr<Cmd::Completion> result = m_sender.Register(resultId);
  boost::shared_ptr<Cmd::Completion> updated = m_sender.Register(flagId);
  const uint8_t comm = m_comm, value = flag ? 1 : 0;
  if (!m_sender.Send(8, [=](Writer& w) {
        w.Write8(TypeExecute);
        w.Write8(code);
        w.Write8(comm);
        w.Write16(flagId);
        w.Write16(resultId);
        w.Write8(value);
      }))
    return false;
  flag = m_sender.Wait(updated) ? 1 : 0;
  return m_sender.Wait(result);
}

bool CommandVisitor::SendForResult(uint8_t code, std::size_t size,
                                   const boost::function<void(Writer&, uint16_t)>& writeRest) {
  uint16_t resultId = 0;
  boost::shared_ptr<Cmd::Completion> result = m_sender.Register(resultId);
  const uint8_t comm = m_comm;
  if (!m_sender.Send(size, [&](Writer& w) {
        w.Write8(TypeExecute);
        w.Write8(code);
        w.Write8(comm);
        writeRest(w, resultId);
      }))
    return false;
  return m_sender.Wait(result);
}

bool CommandVisitor::Plain(uint8_t code) {
  return SendForResult(code, 5, [](Writer& w, uint16_t resultId) { w.Write16(resultId); });
}

bool CommandVisitor::Visit(const Cmd::CommunicationOff& c) { return Switch(c, CodeCommunicationOff); }
bool CommandVisitor::Visit(const Cmd::CommunicationOn& c) { return Switch(c, CodeCommunicationOn); }
bool CommandVisitor::Visit(const Cmd::FlagCommandA& c) { return Flag(c.flag, CodeFlagCommandA); }
bool CommandVisitor::Visit(const Cmd::FlagCommandB& c) { return Flag(c.flag, CodeFlagCommandB); }
bool CommandVisitor::Visit(const Cmd::PlainCommandA&) { return Plain(CodePlainCommandA); }
bool CommandVisitor::Visit(const Cmd::EnableErrorReporting&) { return Plain(CodeEnableErrorReporting); }
bool CommandVisitor::Visit(const Cmd::PlainCommandB&) { return Plain(CodePlainCommandB); }
bool CommandVisitor::Visit(const Cmd::PlainCommandC&) { return Plain(CodePlainCommandC); }
bool CommandVisitor::Visit(const Cmd::EnableFileLogger&) { throw EnableFileLoggerNotSupported(); }
bool CommandVisitor::Visit(const Cmd::DisableFileLogger&) { throw DisableFileLoggerNotSupported(); }
bool CommandVisitor::Visit(const Cmd::SetFileLoggerLevel&) { throw SetFileLoggerLevelNotSupported(); }
bool CommandVisitor::Visit(const Cmd::EnableErrorLogInFileLogger&) { throw EnableErrorLogInFileLoggerNotSupported(); }
bool CommandVisitor::Visit(const Cmd::SuspendThread&) { throw SuspendThreadNotSupported(); }
bool CommandVisitor::Visit(const Cmd::ResumeThread&) { throw ResumeThreadNotSupported(); }

bool CommandVisitor::Visit(const Cmd::CallbackCommand& command) {
  const uint16_t functionId = m_sender.Callbacks()->Register(command.completion);
  return SendForResult(CodeCallbackCommand, 7, [functionId](Writer& w, uint16_t resultId) {
    w.Write16(functionId);
    w.Write16(resultId);
  });
}

bool CommandVisitor::Visit(const Cmd::ValueCommand& command) {
  const uint32_t value = command.value;
  return SendForResult(CodeValueCommand, 9, [value](Writer& w, uint16_t resultId) {
    w.Write16(resultId);
    w.Write32(value);
  });
}

bool CommandVisitor::Visit(const Cmd::TextQuery& command) {
  Q2Q::CompletionTextResult reply;
  TextResponseWaiter waiter(reply);
  const uint8_t comm = m_comm;
  if (m_sender.Client()->Call(
          ServiceId, 3,
          [=](Writer& w) {
            w.Write8(TypeExecute);
            w.Write8(CodeTextQuery);
            w.Write8(comm);
          },
          waiter) != Q2Q::CallOk)
    return false;
  if (command.text) *command.text = reply.text;
  return reply.result != 0;
}

}  // namespace detail
}  // namespace Rpc
}  // namespace CommEmulQ2Q
