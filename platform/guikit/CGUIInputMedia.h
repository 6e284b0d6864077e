// Source of the kit's input events. The kit asks it for the next event with
// the time it may wait; the process's medium is where the GUI thread sleeps.
#pragma once

#include "platform/guikit/CGUIEvent.h"
#include "platform/guikit/GUITypes.h"

class CGUIInputMedia {
 public:
  CGUIInputMedia() = default;
  virtual ~CGUIInputMedia() = default;
  // The caller owns the returned event; null when none came in time.
  virtual CGUIEvent* GetEvent(eC_UInt waitMs) = 0;
};
