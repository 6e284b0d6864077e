// The frames that the threads of a process hand to a transport, gathered until
// the runner thread takes them: each frame, header and payload, is written by
// its sender straight into one buffer shared by all frames of the batch, and
// the runner thread takes every frame gathered while it handed the last batch
// over, so a burst costs its senders no posted work after its first frame.
#pragma once

#include "rpc/BriefLock.h"
#include "rpc/FrameHeader.h"
#include "rpc/MarshallWriter.h"
#include "rpc/SocketTypes.h"

#include <boost/function.hpp>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

namespace Q2Q {
namespace detail {

// Calls a payload writer: any callable taking the writer; an empty function
// object writes nothing.
template <class Payload>
inline void WritePayload(MarshallWriter& writer, const Payload& payload) {
  payload(writer);
}
template <class Signature>
inline void WritePayload(MarshallWriter& writer, const boost::function<Signature>& payload) {
  if (payload) payload(writer);
}

// Writes a frame, header then payload, into the FrameHeaderSize + payloadSize
// bytes at out; returns how many bytes it wrote. Throws what the payload
// writer throws.
template <class Payload>
inline std::size_t WriteFrame(unsigned char* out, const FrameHeader& header, const Payload& payload) {
  WriteFrameHeader(out, header);
  boost::asio::mutable_buffer room(out + FrameHeaderSize, header.payloadLength);
  MarshallWriter writer(room);
  WritePayload(writer, payload);
  return FrameHeaderSize + header.payloadLength - writer.Left();
}

}  // namespace detail

namespace BAsio {
namespace detail {

class Outbox {
 public:
  enum Target { ToAll, ToOne, ToAllBut };
  // Frames that follow each other in the batch and go to the same place
  // share one entry: a burst of notifications is one piece for the writers.
  struct Entry {
    Target target;
    int connection;
    std::size_t offset;
    std::size_t size;
    std::size_t frames;
  };

  // What the outbox needs of its transport.
  class Drain {
   public:
    // Any thread but the runner's, under the outbox's lock, when nothing
    // waits in the outbox: sends the frame at once and returns true, or
    // returns false and the frame waits.
    virtual bool SendNow(Target target, int connection, const unsigned char* bytes, std::size_t count) = 0;
    // Any thread but the runner's: the first frame of a batch waits, so
    // the runner thread must come and take the batch (Take).
    virtual void Schedule() = 0;
    // Runner thread: a frame was added there; hand it over now.
    virtual void HandOverHere() = 0;

   protected:
    ~Drain() = default;
  };

  explicit Outbox(Drain& drain) : m_drain(&drain) {}
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  // Any thread: writes a frame of at most size bytes into the batch with
  // write(out), which returns how many bytes it wrote, or throws, and then
  // nothing is kept. When nothing waits here and no batch is being handed
  // over, the drain may send the frame at once. Frames never overtake the
  // ones added before them.
  template <class Write>
  void Add(Target target, int connection, std::size_t size, const Write& write) {
    const bool here = m_drainingThread == this;
    Added added = Joined;
    {
      std::lock_guard<Q2Q::detail::BriefLock> guard(m_lock);
      const std::size_t offset = m_used;
      if (m_room - offset < size) Grow(offset + size);
      // A frame that throws leaves nothing behind: m_used has not moved.
      const std::size_t written = write(m_data + offset);
      m_used = offset + written;
      if (m_run.frames != 0 && m_run.target == target && m_run.connection == connection) {
        m_run.size += written;
        ++m_run.frames;
      } else {
        added = Begin(target, connection, offset, written, here);
      }
    }
    if (here)
      m_drain->HandOverHere();
    else if (added == First)
      m_drain->Schedule();
  }
  // A frame with its header and payload, marshalled in place.
  template <class Payload>
  void AddFrame(Target target, int connection, const Q2Q::detail::FrameHeader& header, const Payload& payload) {
    Add(target, connection, Q2Q::detail::FrameHeaderSize + header.payloadLength,
        [&](unsigned char* out) { return Q2Q::detail::WriteFrame(out, header, payload); });
  }
  // Bytes marshalled already: they are copied.
  void AddBytes(Target target, int connection, const unsigned char* bytes, std::size_t count) {
    Add(target, connection, count, [bytes, count](unsigned char* out) {
      if (count > 0) std::memcpy(out, bytes, count);
      return count;
    });
  }

  // Runner thread: takes every frame added so far, in the order of Add.
  // The bytes of an entry are block[offset, offset + size); the entries
  // stay valid until the next Take. False when there was nothing to take,
  // or when a hand-over of this thread is under way already (a frame added
  // while the runner thread hands frames over): that one takes it.
  bool Take(FramePtr& block, const std::vector<Entry>*& entries);
  // Runner thread: the frames taken last are in their writers' queues.
  // Done: nothing waits. TakeAgain: frames were added meanwhile and goOn
  // allows another round: they are taken as by Take. Waiting: frames were
  // added but the caller must come back later (schedule a hand-over).
  enum AfterHandOver { Done, TakeAgain, Waiting };
  AfterHandOver HandedOver(bool goOn, FramePtr& block, const std::vector<Entry>*& entries);

  // Runner thread: marks the calling thread as the one that hands this
  // outbox's frames over; frames added on it are handed over at once.
  void RunsHere() { m_drainingThread = this; }

  // A buffer that grew beyond this is not kept for the next batch.
  static constexpr std::size_t MaxKeptBlock = 1024 * 1024;
  // The least room a new buffer starts with.
  static constexpr std::size_t MinBlock = 4096;

 private:
  enum Added { Joined, First, Queued, Sent };
  // Under the lock, for a frame that starts a new entry at offset.
  Added Begin(Target target, int connection, std::size_t offset, std::size_t written, bool here);
  // Runner thread: a block for the next batch, a spare where one is free;
  // the swap of the batch into it, under the lock; and the block that now
  // holds the batch kept among the spares, with the results of the take.
  FramePtr FreshBlock();
  bool TakeLocked(FramePtr& fresh);
  void Finish(const FramePtr& fresh, FramePtr& block, const std::vector<Entry>*& entries);
  // Makes the buffer hold at least needed bytes, at least doubling it, so
  // that a frame seldom pays for the buffer's growth.
  void Grow(std::size_t needed);

  // The thread that hands over the frames of the outbox it names.
  static inline thread_local const Outbox* m_drainingThread = nullptr;

  // The senders' state lies on one cache line of its own (make the outbox
  // with new, which honours the alignment): a sender touches that line and
  // the buffer alone, and the runner thread writes the lines around it all
  // the time (reference counts of the blocks being sent), which would cost
  // every sender a cache miss per frame. The members up to m_run fill the
  // line exactly.
  alignas(64) Q2Q::detail::BriefLock m_lock;
  // Between Take and HandedOver the taken frames are in neither place.
  bool m_handingOver = false;
  // The batch being gathered is m_data[0, m_used) of m_room bytes; its last
  // frames, to one place, are m_run (no frames: none since the last Take).
  unsigned char* m_data = nullptr;
  std::size_t m_used = 0;
  std::size_t m_room = 0;
  Entry m_run = {ToAll, -1, 0, 0, 0};
  Drain* const m_drain;
  // The entries of the batch before m_run.
  std::vector<Entry> m_entries;
  FrameBytes m_bytes;
  // Runner thread only: the bytes of the batch taken last (at most
  // MaxKeptBlock), blocks taken before, whose buffers serve again once
  // every writer has sent their frames (a socket that is full holds a few),
  // the entries taken last, and whether a hand-over is under way.
  alignas(64) std::size_t m_lastBatchBytes = 0;
  static constexpr std::size_t Spares = 4;
  FramePtr m_spares[Spares];
  std::vector<Entry> m_taken;
  bool m_handing = false;
  // A block readied for the next batch.
  FramePtr m_ready;
};

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
