// The window module of a process: the window classes' shared state lives as
// long as it does.
#pragma once

namespace Wnd {

class Module {
public:
    Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    virtual ~Module() {}
};

} // namespace Wnd
