// The waiter of one synchronous call: it receives the reply payload on the
// runner thread and wakes the caller. A reply that arrives before the caller
// waits is not lost.
#pragma once

#include "rpc/MarshallReader.h"

#include <boost/asio/buffer.hpp>
#include <boost/function.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

namespace Q2Q {
namespace detail {

class ResponseWaiter {
 public:
  ResponseWaiter() : m_token(0xFFFFFFFFu), m_signals(0), m_arrived(false) {}
  virtual ~ResponseWaiter() {}

  // Reads the reply into the caller's result, then wakes the caller. A
  // reading error leaves the caller waiting into its time-out.
  virtual void OnResponse(boost::asio::const_buffer payload);
  virtual void SetToken(uint32_t token) { m_token = token; }
  virtual uint32_t GetToken() const { return m_token; }

  // True when the reply arrived within timeoutMs.
  bool Wait(uint32_t timeoutMs);

  // For a transport whose callers may read their own replies: whether the
  // reply is here (not taken); taking it, once; sleeping until it arrives,
  // Nudge() is called or the deadline passes (true when it arrived).
  bool Arrived() const { return m_arrived.load(std::memory_order_acquire); }
  bool TakeArrival();
  bool SleepUntil(std::chrono::steady_clock::time_point deadline);
  void Nudge();

  // How long a caller first watches for its reply on the processor before
  // it sleeps: a reply over the loopback interface usually comes sooner,
  // and then the caller needs no wake-up. Zero on a single processor.
  static std::chrono::microseconds WatchTime();

 protected:
  virtual void Read(MarshallReader& reader) = 0;

 private:
  uint32_t m_token;
  std::mutex m_lock;
  std::condition_variable m_signal;
  unsigned m_signals;
  bool m_nudged = false;
  // m_signals > 0, readable without the lock.
  std::atomic<bool> m_arrived;
};

// A waiter whose reply is read by a function (the usual one-off stub result).
class FunctionResponseWaiter : public ResponseWaiter {
 public:
  explicit FunctionResponseWaiter(const boost::function<void(MarshallReader&)>& read) : m_read(read) {}

 protected:
  void Read(MarshallReader& reader) override { m_read(reader); }

 private:
  boost::function<void(MarshallReader&)> m_read;
};

// The reply of most services: one byte.
class ByteResponseWaiter : public ResponseWaiter {
 public:
  explicit ByteResponseWaiter(uint8_t& result) : m_result(result) {}

 protected:
  void Read(MarshallReader& reader) override { reader.Read8(m_result); }

 private:
  uint8_t& m_result;
};

// Replies of a flag and a number, with a text after them for some.
struct FlagAndNumber {
  uint8_t result = 0;
  uint16_t number = 0;
};

struct FlagNumberAndText {
  uint8_t result = 0;
  uint16_t number = 0;
  std::string text;
};

void ReadResult(MarshallReader& reader, uint8_t& result);
void ReadResult(MarshallReader& reader, FlagAndNumber& result);
void ReadResult(MarshallReader& reader, FlagNumberAndText& result);

// A waiter whose reply fills a result record of its type, read by the
// ReadResult overload of that type (a service defines its own records and
// readers beside them). The reply is read whole into a copy first: one that
// ends early leaves the caller's record as it was.
template <class Result>
class ResultResponseWaiter : public ResponseWaiter {
 public:
  explicit ResultResponseWaiter(Result& result) : m_result(result) {}

 protected:
  void Read(MarshallReader& reader) override {
    Result read;
    ReadResult(reader, read);
    m_result = std::move(read);
  }

 private:
  Result& m_result;
};

}  // namespace detail
}  // namespace Q2Q
