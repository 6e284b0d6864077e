// Writes every system message as one line to the log channel "SysMsg":
// information as Info, warnings as Warning, errors as Error.
#pragma once

#include "sysmsg/Observer.h"

namespace SystemMessage {

class SystemMessageToLogger : public Observer {
 public:
  // std::logic_error("System message level not supported") for a level
  // outside 0..2.
  void Notify(ID id, const std::string& text, Level level, Action action) override;
};

}  // namespace SystemMessage
