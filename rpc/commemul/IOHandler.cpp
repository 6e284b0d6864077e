#include "rpc/commemul/IOHandler.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Core/Command/SwitchAbs.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <thread>

namespace CommEmulQ2Q {
namespace Rpc {

namespace Cmd = kq::Core::Command;

boost::function<void(bool)> IOHandler::Done(int connection, uint8_t comm, uint16_t id) {
  return boost::bind(&CallbackClient::Send, m_callbackClient, connection, comm, id, boost::placeholders::_1);
}

void IOHandler::Read(int connection, uint8_t comm, uint16_t resultId, const kq::Core::DataList& data, uint16_t doneId) {
  const bool started = m_io->ReadAsync(comm, data, Done(connection, comm, doneId));
  m_callbackClient->Send(connection, comm, resultId, started);
}

void IOHandler::Write(int connection, uint8_t comm, uint16_t resultId, const kq::Core::DataList& data,
                      uint16_t doneId) {
  const bool started = m_io->WriteAsync(comm, data, Done(connection, comm, doneId));
  m_callbackClient->Send(connection, comm, resultId, started);
}

void IOHandler::ExecuteSwitch(int connection, uint8_t comm, uint16_t resultId, uint32_t argument, uint16_t doneId,
                              bool on) {
  boost::shared_ptr<Cmd::SwitchAbs> command;
  if (on)
    command = boost::make_shared<Cmd::CommunicationOn>(static_cast<int>(argument));
  else
    command = boost::make_shared<Cmd::CommunicationOff>(static_cast<int>(argument));
  const bool executed = m_io->Execute(comm, *command);
  m_callbackClient->Send(connection, comm, resultId, executed);

  boost::shared_ptr<Cmd::Completion> completion = command->GetCompletion();
  bool value = false;
  if (completion->WaitFor(0, value) || !executed) {
    // Completed already, or never reached the manager and never will.
    m_callbackClient->Send(connection, comm, doneId, value);
    return;
  }
  // The GUI thread never waits for a switch: a thread of its own waits,
  // bounded, and reports the completion value when it comes.
  boost::shared_ptr<CallbackClient> callbackClient = m_callbackClient;
  const uint32_t timeout = m_switchTimeoutMs;
  std::thread([callbackClient, completion, connection, comm, doneId, timeout] {
    bool completed = false;
    completion->WaitFor(timeout, completed);
    callbackClient->Send(connection, comm, doneId, completed);
  }).detach();
}

void IOHandler::ExecuteCommunicationOff(int connection, uint8_t comm, uint16_t resultId, uint32_t argument,
                                        uint16_t doneId) {
  ExecuteSwitch(connection, comm, resultId, argument, doneId, false);
}

void IOHandler::ExecuteCommunicationOn(int connection, uint8_t comm, uint16_t resultId, uint32_t argument,
                                       uint16_t doneId) {
  ExecuteSwitch(connection, comm, resultId, argument, doneId, true);
}

template <class Command>
void IOHandler::ExecutePlain(int connection, uint8_t comm, uint16_t resultId) {
  Command command;
  m_callbackClient->Send(connection, comm, resultId, m_io->Execute(comm, command));
}

void IOHandler::ExecutePlainCommandA(int c, uint8_t comm, uint16_t r) { ExecutePlain<Cmd::PlainCommandA>(c, comm, r); }
void IOHandler::ExecutePlainCommandB(int c, uint8_t comm, uint16_t r) { ExecutePlain<Cmd::PlainCommandB>(c, comm, r); }
void IOHandler::ExecutePlainCommandC(int c, uint8_t comm, uint16_t r) { ExecutePlain<Cmd::PlainCommandC>(c, comm, r); }
void IOHandler::ExecuteEnableErrorReporting(int c, uint8_t comm, uint16_t r) {
  ExecutePlain<Cmd::EnableErrorReporting>(c, comm, r);
}

template <class Command>
void IOHandler::ExecuteFlag(int connection, uint8_t comm, uint16_t resultId, bool flag, uint16_t flagId) {
  Command command;
  command.flag = flag ? 1 : 0;
  m_callbackClient->Send(connection, comm, resultId, m_io->Execute(comm, command));
  m_callbackClient->Send(connection, comm, flagId, command.flag != 0);
}

void IOHandler::ExecuteFlagCommandA(int c, uint8_t comm, uint16_t r, bool flag, uint16_t f) {
  ExecuteFlag<Cmd::FlagCommandA>(c, comm, r, flag, f);
}

void IOHandler::ExecuteFlagCommandB(int c, uint8_t comm, uint16_t r, bool flag, uint16_t f) {
  ExecuteFlag<Cmd::FlagCommandB>(c, comm, r, flag, f);
}

void IOHandler::ExecuteCallbackCommand(int connection, uint8_t comm, uint16_t resultId, uint16_t functionId) {
  Cmd::CallbackCommand command(Done(connection, comm, functionId));
  m_callbackClient->Send(connection, comm, resultId, m_io->Execute(comm, command));
}

void IOHandler::ExecuteValueCommand(int connection, uint8_t comm, uint16_t resultId, int value) {
  Cmd::ValueCommand command(static_cast<uint32_t>(value));
  m_callbackClient->Send(connection, comm, resultId, m_io->Execute(comm, command));
}

bool IOHandler::ExecuteTextQuery(uint8_t comm, std::string* text) {
  Cmd::TextQuery command(text);
  return m_io->Execute(comm, command);
}

}  // namespace Rpc
}  // namespace CommEmulQ2Q
