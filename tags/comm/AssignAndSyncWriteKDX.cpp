/*
 * Assigns new values to tags and writes them to their communications while the caller waits. Each
 * entry point wraps its input in a command, and UpdateTags puts a guard on every tag, applies the
 * command, writes one list per communication and then drops the guards. The guards must exist
 * before the command runs, or a PLC read could overwrite the new value before it is written.
 */
#include "tags/comm/AssignAndSyncWriteKDX.h"

#include "tags/comm/CommunicationAccess.h"

#include "project/values/Value.h"

#include "platform/comm/DataModel/DataAbs.h"

#include <boost/make_shared.hpp>

namespace Tag {

namespace {

// Holds one tag for the write: its exchange is switched on and its data
// object refuses values read from the PLC while the new value is composed
// and written.
class WriteGuard {
 public:
  // The value must be non-null and have data. m_opened is initialised through m_data, so m_data
  // has to stay declared before it.
  WriteGuard(Value* value, CommunicationAccess& access)
      : m_data(value->GetData()), m_opened(m_data->SetRestrictedAccess(true)), m_value(value), m_access(access) {
    m_access.SwitchTagOn(m_value);
  }
  ~WriteGuard() {
    m_access.SwitchTagOff(m_value);
    // Lifts the restriction only when this guard's own call reported true.
    if (m_opened) m_data->SetRestrictedAccess(false);
  }
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;

 private:
  DataModel::DataAbs* m_data;
  bool m_opened;
  Value* m_value;
  CommunicationAccess& m_access;
};

bool WritePerCommunication(CommunicationAccess& access, const std::vector<Value*>& values) {
  bool ok = true;
  // Stops at the first failure. With three communications and tags on 0 and 2, number 1 is handed
  // an empty list.
  for (unsigned i = 0; ok && i < access.GetNumCommunications(); ++i) {
    kq::Core::DataList list;
    for (Value* value : values)
      if (value->GetCommunicationIndex() == i) list.push_back(value->GetData());
    ok = access.WriteSync(i, list);
  }
  return ok;
}

}  // namespace

bool AssignAndSyncWriteKDX::AssignAndSyncWrite(ValueFormatter& formatter, const std::string& text) {
  FormatterAssignCommand command(formatter, text);
  return UpdateTags(command);
}

bool AssignAndSyncWriteKDX::HandleRemote(Value& value, const std::string& text) {
  TextAssignCommand command(value, text);
  return UpdateTags(command);
}

bool AssignAndSyncWriteKDX::UpdateTags(AssignCommandAbs& command) {
  const std::vector<Value*> values = command.GetValues();
  CommunicationAccess& access = CommunicationAccess::Instance();
  // Guards are released in list order, also when Apply throws.
  std::vector<std::unique_ptr<WriteGuard>> guards;
  // With the room reserved, emplace_back cannot reallocate, throw and lose the guard just made.
  guards.reserve(values.size());
  for (Value* value : values) guards.emplace_back(new WriteGuard(value, access));
  // A refused input skips the write through the short circuit.
  bool ok = command.Apply() && WritePerCommunication(access, values);
  for (auto& guard : guards) guard.reset();
  return ok;
}

boost::shared_ptr<AssignAndSyncWriteKDX> CreateAssignAndSyncWriteKDX() {
  auto service = boost::make_shared<AssignAndSyncWriteKDX>();
  CommunicationAccess::Instance().SetAssignAndSyncWrite(service);
  return service;
}

}  // namespace Tag
