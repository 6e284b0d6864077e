/*
 * Keeps one list of animation targets for the whole program and calls those whose period has
 * passed. CGUIAnimatable starts and stops itself through this list and leaves it in its
 * destructor. Stopping only marks an entry inactive; Process erases marked entries after its loop,
 * so a callback may stop or destroy a target without shifting the indices.
 */
#include "platform/guikit/CGUITimer.h"

#include "platform/guikit/GUIMessageQueue.h"

#include <algorithm>

CGUITimer& CGUITimer::Instance() {
  static CGUITimer timer;
  return timer;
}

CGUITimer::CGUITimer() : m_clock([] { return guikit::GUIMessageQueue::GetTickCount(); }) {}

void CGUITimer::SetClock(std::function<uint32_t()> clock) {
  m_clock =
      clock ? std::move(clock) : std::function<uint32_t()>([] { return guikit::GUIMessageQueue::GetTickCount(); });
}

uint32_t CGUITimer::GetTime() const { return m_clock(); }

void CGUITimer::AddAnimationCallback(CGUIAnimatable* target, eC_UInt periodMs) {
  if (!target) return;
  uint32_t now = GetTime();
  // A target has one entry at most. Adding it again restarts the wait: period 100 added at 1000
  // and again at 1060 is due at 1160.
  for (Entry& e : m_entries) {
    if (e.target == target) {
      e.period = periodMs;
      e.last = now;
      e.active = true;
      return;
    }
  }
  m_entries.push_back(Entry{target, periodMs, now, true});
}

void CGUITimer::RemoveAnimationCallback(CGUIAnimatable* target) {
  // Entries are only marked while Process may be walking the list.
  for (Entry& e : m_entries)
    if (e.target == target) e.active = false;
}

bool CGUITimer::IsRegistered(const CGUIAnimatable* target) const {
  for (const Entry& e : m_entries)
    if (e.target == target && e.active) return true;
  return false;
}

unsigned CGUITimer::Process() {
  unsigned ran = 0;
  uint32_t now = GetTime();
  // Index loop: callbacks may register further entries.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (!m_entries[i].active) continue;
    // An entry (re)started by a callback of this pass, after its start
    // time was read, waits for its period from then on; the unsigned
    // difference would otherwise wrap and run it at once.
    if (static_cast<int32_t>(now - m_entries[i].last) < 0) continue;
    uint32_t passed = now - m_entries[i].last;
    eC_UInt period = m_entries[i].period;
    if (passed < period) continue;
    // Late calls are merged, not repeated: 50 ms passed at a period of 20 gives one call with 2.5.
    // Period 0 runs once per pass and must not reach the division.
    eC_Value times = period == 0 ? eC_FromInt(1)
                                 : eC_Div(eC_FromInt(static_cast<int>(passed)), eC_FromInt(static_cast<int>(period)));
    // The entry is finished before the callback, which may restart this target or grow the vector
    // and move its entries.
    m_entries[i].last = now;
    ++ran;
    m_entries[i].target->DoAnimate(times);
  }
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.active; }),
                  m_entries.end());
  return ran;
}

eC_UInt CGUITimer::GetTimeToNextCallback() const {
  eC_UInt best = 1000;
  uint32_t now = GetTime();
  for (const Entry& e : m_entries) {
    if (!e.active) continue;
    uint32_t passed = now - e.last;
    // An overdue entry gives 0; the unsigned subtraction would wrap.
    eC_UInt left = passed >= e.period ? 0 : e.period - passed;
    best = std::min(best, left);
  }
  return best;
}

CGUIAnimatable::~CGUIAnimatable() { CGUITimer::Instance().RemoveAnimationCallback(this); }

void CGUIAnimatable::StartAnimation(eC_UInt periodMs) { CGUITimer::Instance().AddAnimationCallback(this, periodMs); }

void CGUIAnimatable::StopAnimation() { CGUITimer::Instance().RemoveAnimationCallback(this); }

bool CGUIAnimatable::IsAnimating() const { return CGUITimer::Instance().IsRegistered(this); }
