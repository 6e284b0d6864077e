#include "rpc/Outbox.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace Q2Q {
namespace BAsio {
namespace detail {

// Nothing waits when the run has no frames: entries are only kept before a run.
Outbox::Added Outbox::Begin(Target target, int connection, std::size_t offset, std::size_t written, bool here) {
  const Entry entry = {target, connection, offset, written, 1};
  if (m_run.frames != 0) {
    m_entries.push_back(m_run);
    m_run = entry;
    return Queued;
  }
  if (m_handingOver) {
    // The runner thread looks again once the frames it took are handed
    // over, and takes this one then.
    m_run = entry;
    return Queued;
  }
  if (!here && m_drain->SendNow(target, connection, m_data + offset, written)) {
    m_used = offset;
    return Sent;
  }
  m_run = entry;
  return First;
}

FramePtr Outbox::FreshBlock() {
  // Only the runner thread drops references to taken blocks, so a spare
  // held by nobody else stays free. Its buffer becomes the next batch's,
  // and its bytes stay as room already made: the next batch is written
  // over them without clearing them first.
  FramePtr fresh;
  for (FramePtr& spare : m_spares) {
    if (spare && spare.use_count() == 1) {
      fresh.swap(spare);
      return fresh;
    }
  }
  // Room for a batch like the last one, so that a burst does not grow the
  // buffer step by step.
  fresh = boost::make_shared<FrameBytes>();
  fresh->reserve(std::max(m_lastBatchBytes, MinBlock));
  return fresh;
}

bool Outbox::TakeLocked(FramePtr& fresh) {
  if (m_run.frames == 0) return false;
  m_entries.push_back(m_run);
  m_run.frames = 0;
  m_lastBatchBytes = std::min(m_used, MaxKeptBlock);
  m_bytes.resize(m_used);
  fresh->swap(m_bytes);
  m_data = m_bytes.data();
  m_room = m_bytes.size();
  m_used = 0;
  m_taken.swap(m_entries);
  m_handingOver = true;
  return true;
}

void Outbox::Finish(const FramePtr& fresh, FramePtr& block, const std::vector<Entry>*& entries) {
  // The block goes back among the spares (into an empty place, else over
  // one still being sent, which its writers keep alive), unless it grew
  // too large to keep.
  if (fresh->capacity() <= MaxKeptBlock) {
    std::size_t place = 0;
    while (place + 1 < Spares && m_spares[place]) ++place;
    m_spares[place] = fresh;
  }
  m_handing = true;
  block = fresh;
  entries = &m_taken;
}

bool Outbox::Take(FramePtr& block, const std::vector<Entry>*& entries) {
  if (m_handing) return false;
  if (!m_ready) m_ready = FreshBlock();
  m_taken.clear();
  bool taken;
  {
    std::lock_guard<Q2Q::detail::BriefLock> guard(m_lock);
    taken = TakeLocked(m_ready);
  }
  if (!taken) return false;
  FramePtr fresh;
  fresh.swap(m_ready);
  Finish(fresh, block, entries);
  return true;
}

Outbox::AfterHandOver Outbox::HandedOver(bool goOn, FramePtr& block, const std::vector<Entry>*& entries) {
  // Readied before the lock, in case the frames added meanwhile are taken
  // at once; kept for the next batch when they are not.
  if (goOn && !m_ready) m_ready = FreshBlock();
  m_taken.clear();
  block.reset();
  m_handing = false;
  AfterHandOver after;
  {
    // The writers' queues, which took the frames under their own locks,
    // are seen by a sender that sees the hand-over ended.
    std::lock_guard<Q2Q::detail::BriefLock> guard(m_lock);
    if (m_run.frames == 0) {
      m_handingOver = false;
      after = Done;
    } else if (!goOn) {
      m_handingOver = false;
      after = Waiting;
    } else {
      // Senders go on adding behind the frames taken now.
      TakeLocked(m_ready);
      after = TakeAgain;
    }
  }
  if (after == TakeAgain) {
    FramePtr fresh;
    fresh.swap(m_ready);
    Finish(fresh, block, entries);
  }
  return after;
}

void Outbox::Grow(std::size_t needed) {
  // Within the capacity nothing moves, and the new part is not cleared:
  // the frames are written over it.
  m_bytes.resize(std::max(needed, std::max(MinBlock, 2 * m_bytes.size())));
  m_data = m_bytes.data();
  m_room = m_bytes.size();
}

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
