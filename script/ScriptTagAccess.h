// The PLC side of script runs: synchronous reads and writes, the script
// block sent to every communication, the error refresh and the tag
// subscriptions. The default goes to the process's communication access and
// tag subscriber; tests put a recorder in its place.
#pragma once

#include "platform/comm/kq/Core/DataList.h"

#include <cstdint>

class Value;

class ScriptTagAccess {
 public:
  virtual ~ScriptTagAccess() = default;
  virtual uint8_t GetCommunicationCount() const;
  // One synchronous priority read of a list of one communication.
  virtual void ReadSync(unsigned communication, const kq::Core::DataList& data);
  virtual void BeginBlock();
  virtual void EndBlock();
  virtual bool ReadTagSync(Value* value);
  // A priority write and, when it succeeded, the follow-up for the list.
  virtual bool WriteTagNow(Value* value);
  virtual void StartErrorRefresh(unsigned communication);
  virtual bool Subscribe(Value* value);
  virtual bool Unsubscribe(Value* value);
};
