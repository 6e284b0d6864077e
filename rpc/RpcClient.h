// The one sender of a process's Q2Q frames: stubs, answering executers and
// broadcasting features all marshal their frames through it, straight into
// the transport's queue.
#pragma once

#include "rpc/FrameHeader.h"
#include "rpc/MarshallWriter.h"
#include "rpc/ResponseWaiter.h"
#include "rpc/SendScope.h"
#include "rpc/ServiceHandlerAbs.h"
#include "rpc/Token.h"
#include "rpc/TransportAbs.h"

#include <atomic>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Q2Q {

// Result codes of every synchronous call and every send.
enum CallResult { CallOk = 0, CallTimedOut = 1, CallNoTransport = 2 };

struct CompletionTextResult {
  uint8_t result = 0;
  std::string text;
};

class RpcClient {
 public:
  typedef boost::function<void(detail::MarshallWriter&)> PayloadWriter;

  // Each send takes a reference to the transport, so a send after the last
  // owner let it go answers CallNoTransport.
  explicit RpcClient(const boost::shared_ptr<BAsio::detail::IOAbs>& io);

  // The transport's owner (its module) keeps it alive from here until
  // Detach has returned, so sends use it without taking a reference, which
  // would cost each frame two atomic read-modify-writes on one shared
  // count. After Detach sends take a reference again, as above.
  void Attach(BAsio::detail::IOAbs& io);
  // Returns once no send of another thread uses the attached transport.
  void Detach();

  void RegisterServiceHandler(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler);
  void UnregisterServiceHandler(uint8_t serviceId);
  void Start();
  unsigned long GetThreadId();

  // The buffer that frames for a transport without a queue of its own
  // are marshalled in (see IOAbs::Frames).
  const std::vector<unsigned char>& SendBuffer() const { return m_sendBuffer; }
  uint32_t GetResponseTimeout() const { return m_responseTimeout.load(); }
  void SetResponseTimeout(uint32_t ms) { m_responseTimeout.exchange(ms); }
  boost::shared_ptr<BAsio::detail::IOAbs> LockTransport() const { return m_io.lock(); }

  // The common sequence of every stub: register the waiter, marshal the
  // request (header, then writePayload) and wait for the reply.
  int Call(uint8_t serviceId, std::size_t payloadSize, const PayloadWriter& writePayload,
           detail::ResponseWaiter& waiter);

  // The sends below take any payload writer: a callable that writes at
  // most payloadSize bytes to the MarshallWriter it is given (a
  // PayloadWriter too; an empty one writes nothing). It runs on the
  // calling thread, inside the send, with the frame's queue locked: it
  // must not send itself. What it throws leaves the send, and then nothing
  // is sent.
  //
  // A notification (token 0xFFFFFFFF) to every peer, or every peer but one.
  template <class Payload>
  int Notify(uint8_t serviceId, std::size_t payloadSize, const Payload& writePayload) {
    return Send(BAsio::detail::Outbox::ToAll, -1, serviceId, detail::NotificationToken, payloadSize, writePayload);
  }
  template <class Payload>
  int NotifyAllBut(int connection, uint8_t serviceId, std::size_t payloadSize, const Payload& writePayload) {
    return Send(BAsio::detail::Outbox::ToAllBut, connection, serviceId, detail::NotificationToken, payloadSize,
                writePayload);
  }
  // A frame to one connection (an answer or a callback).
  template <class Payload>
  int SendTo(int connection, uint8_t serviceId, uint32_t token, std::size_t payloadSize, const Payload& writePayload) {
    return Send(BAsio::detail::Outbox::ToOne, connection, serviceId, token, payloadSize, writePayload);
  }

  int SendCompletionByte(int connection, Token token, uint8_t value);
  int SendCompletionText(int connection, Token token, const CompletionTextResult& result);

 private:
  typedef BAsio::detail::Outbox::Target Target;

  // Every frame leaves here: written in place into the transport's queue,
  // through the transport its module keeps for this client while it does,
  // else through a reference taken for the send.
  template <class Payload>
  int Send(Target target, int connection, uint8_t serviceId, uint32_t token, std::size_t payloadSize,
           const Payload& writePayload) {
    detail::FrameHeader header;
    header.serviceId = serviceId;
    header.token = token;
    header.payloadLength = static_cast<uint32_t>(payloadSize);
    {
      detail::SendScope scope;
      if (BAsio::detail::IOAbs* io = m_attached.load(std::memory_order_seq_cst)) {
        SendThrough(*io, target, connection, header, writePayload);
        return CallOk;
      }
    }
    const boost::shared_ptr<BAsio::detail::IOAbs> io = m_io.lock();
    if (!io) return CallNoTransport;
    SendThrough(*io, target, connection, header, writePayload);
    return CallOk;
  }
  template <class Payload>
  void SendThrough(BAsio::detail::IOAbs& io, Target target, int connection, const detail::FrameHeader& header,
                   const Payload& writePayload) {
    if (BAsio::detail::Outbox* frames = io.Frames()) {
      frames->AddFrame(target, connection, header, writePayload);
      return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_sendBuffer.resize(detail::FrameHeaderSize + header.payloadLength);
    const std::size_t size = detail::WriteFrame(m_sendBuffer.data(), header, writePayload);
    WriteBuffer(io, target, connection, size);
  }
  // Hands the first size bytes of the send buffer to the transport; called
  // under the lock.
  void WriteBuffer(BAsio::detail::IOAbs& io, Target target, int connection, std::size_t size);

  boost::weak_ptr<BAsio::detail::IOAbs> m_io;
  // The transport while its owner keeps it for this client; sends read it
  // inside a SendScope, so that Detach can wait them out.
  std::atomic<BAsio::detail::IOAbs*> m_attached{nullptr};
  std::recursive_mutex m_lock;
  std::vector<unsigned char> m_sendBuffer;
  std::atomic<uint32_t> m_responseTimeout;
};

}  // namespace Q2Q
