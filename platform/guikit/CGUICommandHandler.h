// Queue of commands run on the GUI thread between two input events. Other
// threads may add commands; adding wakes the GUI thread's message wait.
#pragma once

#include "platform/guikit/CGUICommand.h"

#include <deque>
#include <mutex>
#include <string>

class CGUICommandHandler {
 public:
  static CGUICommandHandler& Instance();

  void AddCommand(const CGUICommandPtr& command);
  bool HasPendingCommands() const;
  // Runs the commands that were queued when the call began; commands that
  // they add run in the next pass. A command that throws is reported and
  // the others still run. Returns the number run.
  unsigned Process();
  // Drops every queued command without running it.
  void Clear();

  const std::string& GetLastError() const { return m_lastError; }

 private:
  mutable std::mutex m_lock;
  std::deque<CGUICommandPtr> m_queue;
  std::string m_lastError;
};
