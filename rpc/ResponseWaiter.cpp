/*
 * Passes a reply from the thread that delivers it to the caller that wants it. OnResponse counts a
 * signal under the lock, and Wait or TakeArrival uses one up. m_arrived mirrors that count for
 * polling without the lock, but changes only while the lock is held. SleepUntil leaves the count
 * alone, so a caller it wakes must still take the reply.
 */
#include "rpc/ResponseWaiter.h"

#include "rpc/RelaxProcessor.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Q2Q {
namespace detail {

void ResponseWaiter::OnResponse(boost::asio::const_buffer payload) {
  std::lock_guard<std::mutex> guard(m_lock);
  MarshallReader reader(payload);
  Read(reader);
  ++m_signals;
  m_arrived.store(true, std::memory_order_release);
  m_signal.notify_one();
}

std::chrono::microseconds ResponseWaiter::WatchTime() {
  static const std::chrono::microseconds watch(std::thread::hardware_concurrency() > 1 ? 100 : 0);
  return watch;
}

void ReadResult(MarshallReader& reader, uint8_t& result) { reader.Read8(result); }

void ReadResult(MarshallReader& reader, FlagAndNumber& result) {
  reader.Read8(result.result);
  reader.Read16(result.number);
}

void ReadResult(MarshallReader& reader, FlagNumberAndText& result) {
  reader.Read8(result.result);
  reader.Read16(result.number);
  reader.ReadString(result.text);
}

bool ResponseWaiter::Wait(uint32_t timeoutMs) {
  const auto start = std::chrono::steady_clock::now();
  // The watch is part of the time-out, not added to it. With timeoutMs 0 it ends at start, so the
  // loop is skipped and only the count is checked.
  const auto watchUntil =
      start + std::min<std::chrono::steady_clock::duration>(WatchTime(), std::chrono::milliseconds(timeoutMs));
  // Now and then the watch gives way to any thread that waits for this
  // processor: on a busy machine that may be the very runner thread that
  // is to deliver the reply.
  for (unsigned round = 1; watchUntil > start && !m_arrived.load(std::memory_order_acquire); ++round) {
    if (round % 64 == 0) {
      if (std::chrono::steady_clock::now() >= watchUntil) break;
      std::this_thread::yield();
    } else {
      RelaxProcessor();
    }
  }
  std::unique_lock<std::mutex> guard(m_lock);
  if (!m_signal.wait_until(guard, start + std::chrono::milliseconds(timeoutMs), [this] { return m_signals > 0; }))
    return false;
  if (--m_signals == 0) m_arrived.store(false, std::memory_order_relaxed);
  return true;
}

bool ResponseWaiter::TakeArrival() {
  if (!m_arrived.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  // Another taker may have used the last signal since the check above; without this test the
  // unsigned count would wrap below zero.
  if (m_signals == 0) return false;
  if (--m_signals == 0) m_arrived.store(false, std::memory_order_relaxed);
  return true;
}

bool ResponseWaiter::SleepUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> guard(m_lock);
  m_signal.wait_until(guard, deadline, [this] { return m_signals > 0 || m_nudged; });
  // Nudges do not add up: several before a sleep end just that one, and a reply that ends it
  // clears them too.
  m_nudged = false;
  return m_signals > 0;
}

void ResponseWaiter::Nudge() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_nudged = true;
  m_signal.notify_one();
}

}  // namespace detail
}  // namespace Q2Q
