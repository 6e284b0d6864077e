// Performs the emulated communications' operations on the runtime's real
// communications (on the GUI thread) and reports results and completions
// to the requesting web process.
#pragma once

#include "platform/comm/CommEmulQ2Q/Rpc/IOAbs.h"
#include "rpc/commemul/CallbackClient.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

namespace CommEmulQ2Q {
namespace Rpc {

class IOHandler {
 public:
  // How long a switch command may take to complete before its doneId
  // callback reports false.
  static constexpr uint32_t DefaultSwitchTimeoutMs = 60000;

  IOHandler(const boost::shared_ptr<CallbackClient>& callbackClient, const boost::shared_ptr<IOAbs>& io,
            uint32_t switchTimeoutMs = DefaultSwitchTimeoutMs)
      : m_callbackClient(callbackClient), m_io(io), m_switchTimeoutMs(switchTimeoutMs) {}

  void Read(int connection, uint8_t comm, uint16_t resultId, const kq::Core::DataList& data, uint16_t doneId);
  void Write(int connection, uint8_t comm, uint16_t resultId, const kq::Core::DataList& data, uint16_t doneId);
  void ExecuteCommunicationOff(int connection, uint8_t comm, uint16_t resultId, uint32_t argument, uint16_t doneId);
  void ExecuteCommunicationOn(int connection, uint8_t comm, uint16_t resultId, uint32_t argument, uint16_t doneId);
  void ExecutePlainCommandA(int connection, uint8_t comm, uint16_t resultId);
  void ExecuteEnableErrorReporting(int connection, uint8_t comm, uint16_t resultId);
  void ExecutePlainCommandB(int connection, uint8_t comm, uint16_t resultId);
  void ExecutePlainCommandC(int connection, uint8_t comm, uint16_t resultId);
  void ExecuteFlagCommandA(int connection, uint8_t comm, uint16_t resultId, bool flag, uint16_t flagId);
  void ExecuteFlagCommandB(int connection, uint8_t comm, uint16_t resultId, bool flag, uint16_t flagId);
  void ExecuteCallbackCommand(int connection, uint8_t comm, uint16_t resultId, uint16_t functionId);
  void ExecuteValueCommand(int connection, uint8_t comm, uint16_t resultId, int value);
  // Runs on the runner thread; the reply carries the result and the text.
  bool ExecuteTextQuery(uint8_t comm, std::string* text);

 private:
  void ExecuteSwitch(int connection, uint8_t comm, uint16_t resultId, uint32_t argument, uint16_t doneId, bool on);
  template <class Command>
  void ExecutePlain(int connection, uint8_t comm, uint16_t resultId);
  template <class Command>
  void ExecuteFlag(int connection, uint8_t comm, uint16_t resultId, bool flag, uint16_t flagId);
  boost::function<void(bool)> Done(int connection, uint8_t comm, uint16_t id);

  boost::shared_ptr<CallbackClient> m_callbackClient;
  boost::shared_ptr<IOAbs> m_io;
  uint32_t m_switchTimeoutMs;
};

}  // namespace Rpc
}  // namespace CommEmulQ2Q
