// A unit of OpenGL ES work that another thread hands to the GUI thread
// (which owns the context) and whose result it waits for.
#pragma once

#include <future>
#include <memory>

namespace Rnd {

class GuiCommand {
public:
    GuiCommand() : future_(promise_.get_future().share()) {}
    virtual ~GuiCommand() = default;
    GuiCommand(const GuiCommand&) = delete;
    GuiCommand& operator=(const GuiCommand&) = delete;

    // Runs the command on the GUI thread; sets the result exactly once.
    void Execute()
    {
        if (done_) return;
        done_ = true;
        promise_.set_value(Do());
    }
    // The requester waits here: true when done, false when it failed.
    std::shared_future<bool> Result() const { return future_; }

protected:
    virtual bool Do() = 0;

private:
    bool done_ = false;
    std::promise<bool> promise_;
    std::shared_future<bool> future_;
};

} // namespace Rnd
