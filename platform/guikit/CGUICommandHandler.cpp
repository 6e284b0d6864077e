#include "platform/guikit/CGUICommandHandler.h"

#include "platform/guikit/CGUIInputWindows.h"
#include "platform/guikit/GUIMessageQueue.h"

#include <exception>
#include <iostream>

void CGUICommand::Execute() {
  Do();
  // Keep the chain alive while it runs, even if Do drops our reference.
  std::shared_ptr<CGUICommand> next = m_next;
  if (next) next->Execute();
}

CGUICommandHandler& CGUICommandHandler::Instance() {
  static CGUICommandHandler handler;
  return handler;
}

void CGUICommandHandler::AddCommand(const CGUICommandPtr& command) {
  if (!command) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(command);
  }
  // An empty message to the GUI window ends the GUI thread's wait; it
  // yields no event.
  CGUIInputWindows* input = CGUIInputWindows::GetCurrent();
  if (input && input->GetWindow())
    guikit::GUIMessageQueue::Instance().PostMessage(input->GetWindow(), guikit::MSG_NULL, 0, 0);
}

bool CGUICommandHandler::HasPendingCommands() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return !m_queue.empty();
}

unsigned CGUICommandHandler::Process() {
  {
    // Every pass of the main loop asks; an empty deque made for nothing
    // costs two allocations.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_queue.empty()) return 0;
  }
  std::deque<CGUICommandPtr> batch;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    batch.swap(m_queue);
  }
  unsigned ran = 0;
  for (CGUICommandPtr& command : batch) {
    try {
      command->Execute();
    } catch (const std::exception& e) {
      m_lastError = std::string("CGUICommandHandler::Process: ") + e.what();
      std::cerr << m_lastError << '\n';
    } catch (...) {
      m_lastError = "CGUICommandHandler::Process: unknown exception";
      std::cerr << m_lastError << '\n';
    }
    command.reset();
    ++ran;
  }
  return ran;
}

void CGUICommandHandler::Clear() {
  std::deque<CGUICommandPtr> dropped;
  std::lock_guard<std::mutex> guard(m_lock);
  dropped.swap(m_queue);
}
