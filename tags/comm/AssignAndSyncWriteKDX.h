#pragma once
// Assign-and-sync-write of a process that owns the PLC communications: the
// tags are held against PLC reads, assigned, written synchronously per
// communication and released again.

#include "tags/comm/AssignAndSyncWriteAbs.h"

#include <boost/shared_ptr.hpp>

namespace Tag {

class AssignAndSyncWriteKDX : public AssignAndSyncWriteAbs {
 public:
  bool AssignAndSyncWrite(ValueFormatter& formatter, const std::string& text) override;
  // True when the values took the input and every communication write was
  // made. Input the values refuse writes nothing and gives false.
  bool UpdateTags(AssignCommandAbs& command) override;
  // A web client's plain-text entry for a tag of this process.
  bool HandleRemote(Value& value, const std::string& text);
};

// Makes the service and installs it into the communication access.
boost::shared_ptr<AssignAndSyncWriteKDX> CreateAssignAndSyncWriteKDX();

}  // namespace Tag
