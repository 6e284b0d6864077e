// The kit timer: calls registered animatables on the GUI thread each time
// their period has passed. Its clock can be replaced (tests).
#pragma once

#include "platform/guikit/CGUIAnimatable.h"

#include <cstdint>
#include <functional>
#include <vector>

class CGUITimer {
 public:
  static CGUITimer& Instance();

  void AddAnimationCallback(CGUIAnimatable* target, eC_UInt periodMs);
  void RemoveAnimationCallback(CGUIAnimatable* target);
  bool IsRegistered(const CGUIAnimatable* target) const;

  // Calls every due callback once; returns how many ran.
  unsigned Process();
  // The smallest time left among the active callbacks, at most 1000 ms.
  eC_UInt GetTimeToNextCallback() const;
  uint32_t GetTime() const;

  void SetClock(std::function<uint32_t()> clock);

 private:
  CGUITimer();
  struct Entry {
    CGUIAnimatable* target;
    eC_UInt period;
    uint32_t last;
    bool active;
  };
  std::vector<Entry> m_entries;
  std::function<uint32_t()> m_clock;
};
