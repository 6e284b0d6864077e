#pragma once
// The screen change that the PLC requests through the control/status
// exchange: queued as a GUI command; the completion comes once the command
// has run, whether the screen changed or not.

#include <boost/function.hpp>

#include <cstdint>

class ScreenChangerAbs {
 public:
  virtual ~ScreenChangerAbs() = default;
  virtual void ChangeScreen(std::uint16_t screenId, const boost::function<void()>& completion) = 0;
};

// Until the screens are built: there is no screen to change to, so the
// request is over at once.
class ScreenChangerNull : public ScreenChangerAbs {
 public:
  void ChangeScreen(std::uint16_t, const boost::function<void()>& completion) override {
    if (completion) completion();
  }
};
