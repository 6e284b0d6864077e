// The window module of a process: the window classes' shared state (the
// window state of the window procedure) lives as long as it does.
#pragma once

namespace Wnd {

class Module {
 public:
  Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  // Deletes the process's window state.
  virtual ~Module();
};

}  // namespace Wnd
