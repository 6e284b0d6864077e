// The tags both processes of the tag RPC tests hold under the same ids:
// three shared ones and one the web process must never reach.
#pragma once

#include "project/values/NumericValue.h"
#include "project/values/OptionalOwner.h"
#include "project/values/StringValue.h"
#include "tags/rpc/Publishing.h"
#include "tags/store/ValueManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tagrpctest {

// The label is a number in the serving process and a text here, so text a
// number refuses can reach the serving side.
enum : std::uint32_t {
  LevelId = 1,
  SetpointId = 2,
  SecretId = 3,
  CounterId = 4,
  LabelId = 5,
  OrphanId = 6,
  FirstId = 1,
  IdCount = 8
};

struct TagSet {
  NumericValue<int>* level = nullptr;
  NumericValue<unsigned short>* setpoint = nullptr;
  NumericValue<int>* secret = nullptr;
  NumericValue<int>* counter = nullptr;
  Value* label = nullptr;
  NumericValue<int>* orphan = nullptr;  // only in the web process

  std::vector<Value*> All() const { return {level, setpoint, secret, counter}; }
};

inline Value* AddShared(std::uint32_t id, Value* value, std::uint8_t communication) {
  value->Init(0, 0, false, false, true);
  value->SetCommunicationIndex(communication);
  ValueManager::Instance()->SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(value));
  return value;
}

template <class T>
NumericValue<T>* AddValue(std::uint32_t id, T initial, bool shared, std::uint8_t communication) {
  auto* value = new NumericValue<T>(initial);
  value->Init(0, 0, false, false, shared);
  value->SetCommunicationIndex(communication);
  ValueManager::Instance()->SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(value));
  return value;
}

// Values into the process-wide store; communication 0xFF: no PLC behind.
inline TagSet MakeTagSet(int level, unsigned short setpoint, int secret, std::uint8_t communication = 0xFF) {
  ValueManager::Instance()->AddBucket(FirstId, IdCount);
  TagSet set;
  set.level = AddValue<int>(LevelId, level, true, communication);
  set.setpoint = AddValue<unsigned short>(SetpointId, setpoint, true, communication);
  set.secret = AddValue<int>(SecretId, secret, false, communication);
  set.counter = AddValue<int>(CounterId, 0, true, 0xFF);
  if (communication == 0xFF) set.orphan = AddValue<int>(OrphanId, 0, false, communication);
  if (communication == 0xFF)
    set.label = AddShared(LabelId, new StringValue(20, DataModel::StrEncoding::Utf8), communication);
  else
    set.label = AddShared(LabelId, new NumericValue<int>(0), communication);
  return set;
}

inline const char* PlcAddress(std::uint32_t id) {
  switch (id) {
    case LevelId: return "level";
    case SetpointId: return "setpoint";
    case SecretId: return "secret";
    case LabelId: return "label";
    default: return "";
  }
}

}  // namespace tagrpctest
