// A unit of OpenGL ES work that another thread hands to the GUI thread
// (which owns the context) through the kit's command queue; the requester
// waits on the command's promise for the result.
#pragma once

#include "platform/guikit/CGUICommand.h"
#include "utility/Promise.h"

namespace Rnd {

class GuiCommand : public CGUICommand {
 public:
  GuiCommand() = default;
  GuiCommand(const GuiCommand&) = delete;
  GuiCommand& operator=(const GuiCommand&) = delete;

  // The kit's action on the GUI thread: runs the command once and sets the
  // promise to its result.
  void Do() final {
    if (m_done) return;
    m_done = true;
    m_promise.SetValue(Run());
  }
  // Blocks until the command has run: true when done, false when failed.
  bool Wait() const {
    KPN::Utility::Future<bool> future = m_promise.GetFuture();
    future.Wait();
    return future.GetValue();
  }
  KPN::Utility::Future<bool> Result() const { return m_promise.GetFuture(); }

 protected:
  virtual bool Run() = 0;

 private:
  bool m_done = false;
  KPN::Utility::Promise<bool> m_promise;
};

}  // namespace Rnd
