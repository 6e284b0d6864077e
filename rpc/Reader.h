// Reads the frames of one connection, checks each header and hands each
// payload to the dispatcher. Resynchronises on the frame marker after a bad
// header and tells its connection when the peer has gone. Over an asio socket
// it reads by itself; without one its owner receives into Room() and calls
// Received() and Work(), from whichever thread reads the socket at the time.
#pragma once

#include "rpc/FrameHeader.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/SocketTypes.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <vector>

namespace Q2Q {
namespace BAsio {
namespace detail {

class Reader : public boost::enable_shared_from_this<Reader> {
 public:
  Reader(int connectionId, const SocketPtr& socket, Q2Q::detail::ServiceHandlerDispatcher& dispatcher,
         uint32_t maxPayloadLength = Q2Q::detail::DefaultMaxPayloadLength);

  void Start();
  // What Work() ended on: more bytes are needed, the filter stopped before
  // a frame (which stays buffered), or the reader is inactive or closed.
  enum Outcome { NeedBytes, Stopped, Ended };
  // Tells whether the frame with this header, its payload buffered, may be
  // dispatched by the thread that works now.
  typedef bool (*Filter)(void* context, const Q2Q::detail::FrameHeader& header);
  // Without a socket: where the next receive goes (at least one byte), then
  // the count of bytes received there, then the buffered frames handled.
  // With a filter, a header that is not well formed also stops the work,
  // so that only the unfiltered work reports and resynchronises.
  boost::asio::mutable_buffer Room();
  void Received(std::size_t count) { m_end += count; }
  Outcome Work(Filter filter = nullptr, void* context = nullptr);
  // Bytes or a parsed header wait to be handled.
  bool HasBuffered() const { return m_end > m_begin || m_state != ReadHeader; }
  // Replies (frames of the completion service) dispatched so far.
  unsigned long RepliesDispatched() const { return m_replies; }
  void SetConnectionId(int id) { m_connectionId = id; }
  void SetOnClose(const boost::function<void()>& onClose) { m_onClose = onClose; }
  void Deactivate() { m_active = false; }

  // Bytes asked of the socket at least per read: whatever has arrived up to
  // this much is taken in one receive call.
  static constexpr std::size_t ChunkSize = 64 * 1024;
  // The most bytes the reader ever holds: the largest frame with its header.
  std::size_t BufferLimit() const { return m_maxPayloadLength + Q2Q::detail::FrameHeaderSize; }
  std::size_t BufferSize() const { return m_buffer.size(); }

 private:
  enum State { ReadHeader, ReadBody, SearchMarker };

  Outcome Continue(Filter filter, void* context);
  Outcome ReadMore(std::size_t missing);
  void OnRead(const boost::system::error_code& error, std::size_t received);
  bool CheckError(const boost::system::error_code& error);
  bool FindMarker();
  void ParseHeader();
  void DispatchBody(Q2Q::detail::ServiceHandlerDispatcher::Batch& batch);
  void CloseOversized();
  std::size_t Buffered() const { return m_end - m_begin; }
  const unsigned char* Front() const { return m_buffer.data() + m_begin; }

  int m_connectionId;
  SocketPtr m_socket;
  Q2Q::detail::ServiceHandlerDispatcher& m_dispatcher;
  uint32_t m_maxPayloadLength;
  boost::function<void()> m_onClose;
  // Received bytes not yet used are m_buffer[m_begin, m_end); reads append at
  // m_end. The buffer is reused and grows only for a frame larger than a
  // chunk, never past BufferLimit().
  std::vector<unsigned char> m_buffer;
  std::size_t m_begin;
  std::size_t m_end;
  bool m_active;
  State m_state;
  std::size_t m_missing;
  unsigned long m_replies;
  Q2Q::detail::FrameHeader m_header;
};

}  // namespace detail
}  // namespace BAsio
}  // namespace Q2Q
