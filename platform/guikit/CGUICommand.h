// A unit of work that the kit runs later on the GUI thread, after the
// current input event: queued with the command handler, which holds a
// reference until the command has run.
#pragma once

#include <memory>

class CGUICommand {
 public:
  virtual ~CGUICommand() = default;
  virtual void Do() = 0;
  // Runs this command, then the commands chained to it.
  void Execute();
  void AddAdditionalCmd(const std::shared_ptr<CGUICommand>& next) { m_next = next; }

 private:
  std::shared_ptr<CGUICommand> m_next;
};

typedef std::shared_ptr<CGUICommand> CGUICommandPtr;
