// The screen manager of the GUI runner as the boot reaches it: the start
// screen that waits to be shown, the first screen change and whether a
// main screen is shown.
#pragma once

#include "utility/ObjectAbs.h"

#include <cstdint>

class ScreenManagerAbs : public KPN::Utility::ObjectAbs {
 public:
  // A start screen is set and not shown yet.
  virtual bool HasPendingStartScreen() const = 0;
  // A script changed the screen meanwhile: the start screen is not shown.
  virtual void DropPendingStartScreen() = 0;
  // Changes to the start screen; false when there is none or it cannot be shown.
  virtual bool ShowStartScreen() = 0;
  // A main screen is shown: deferred GUI jobs may run.
  virtual bool HasMainScreen() const = 0;
};

// Until the screens are built: no start screen, nothing to show.
class ScreenManagerNull : public ScreenManagerAbs {
 public:
  bool HasPendingStartScreen() const override { return false; }
  void DropPendingStartScreen() override {}
  bool ShowStartScreen() override { return false; }
  bool HasMainScreen() const override { return false; }
};
