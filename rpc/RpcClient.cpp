/*
 * Builds requests and answers and passes them to a transport that the client itself holds only
 * weakly. Call ties a request to its reply through the waiter's token, while the completion
 * senders answer a peer's request under the token it came with. Without a transport, the
 * forwarding methods do nothing.
 */
#include "rpc/RpcClient.h"

#include "rpc/ResponseWaiterRegistration.h"

namespace Q2Q {

RpcClient::RpcClient(const boost::shared_ptr<BAsio::detail::IOAbs>& io) : m_io(io), m_responseTimeout(1000) {}

void RpcClient::Attach(BAsio::detail::IOAbs& io) {
  detail::SendScope::Prepare();
  m_attached.store(&io, std::memory_order_release);
}

void RpcClient::Detach() {
  // The pointer is cleared before the wait, so a send that starts later takes the weak reference
  // instead. A second Detach finds null and returns without waiting.
  if (!m_attached.exchange(nullptr)) return;
  detail::SendScope::WaitForScopesToEnd();
}

void RpcClient::RegisterServiceHandler(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler) {
  if (boost::shared_ptr<BAsio::detail::IOAbs> io = m_io.lock()) io->RegisterServiceHandler(serviceId, handler);
}

void RpcClient::UnregisterServiceHandler(uint8_t serviceId) {
  if (boost::shared_ptr<BAsio::detail::IOAbs> io = m_io.lock()) io->UnregisterServiceHandler(serviceId);
}

void RpcClient::Start() {
  if (boost::shared_ptr<BAsio::detail::IOAbs> io = m_io.lock()) io->Start();
}

unsigned long RpcClient::GetThreadId() {
  boost::shared_ptr<BAsio::detail::IOAbs> io = m_io.lock();
  return io ? io->GetThreadId() : 0;
}

void RpcClient::WriteBuffer(BAsio::detail::IOAbs& io, Target target, int connection, std::size_t size) {
  switch (target) {
    case BAsio::detail::Outbox::ToAll: io.Write(m_sendBuffer.data(), size); break;
    case BAsio::detail::Outbox::ToOne: io.WriteTo(connection, m_sendBuffer.data(), size); break;
    case BAsio::detail::Outbox::ToAllBut: io.WriteToAllBut(connection, m_sendBuffer.data(), size); break;
  }
}

int RpcClient::Call(uint8_t serviceId, std::size_t payloadSize, const PayloadWriter& writePayload,
                    detail::ResponseWaiter& waiter) {
  // This reference is kept through the wait for the reply; Call does not use the attached pointer.
  boost::shared_ptr<BAsio::detail::IOAbs> io = m_io.lock();
  if (!io) return CallNoTransport;
  // The reply can come as soon as the frame is out, so the waiter is added before the send.
  io->AddResponseWaiter(waiter);
  detail::ResponseWaiterRegistration registration(io, waiter);
  io->ExpectResponse(waiter);
  detail::FrameHeader header;
  header.serviceId = serviceId;
  // Read only after the waiter was added: a new waiter holds 0xFFFFFFFF, which marks a
  // notification.
  header.token = waiter.GetToken();
  header.payloadLength = static_cast<uint32_t>(payloadSize);
  SendThrough(*io, BAsio::detail::Outbox::ToAll, -1, header, writePayload);
  return io->WaitForResponse(waiter, GetResponseTimeout()) ? CallOk : CallTimedOut;
}

int RpcClient::SendCompletionByte(int connection, Token token, uint8_t value) {
  return SendTo(connection, detail::CompletionServiceId, token.Value(), 1,
                [value](detail::MarshallWriter& writer) { writer.Write8(value); });
}

int RpcClient::SendCompletionText(int connection, Token token, const CompletionTextResult& result) {
  detail::CheckCount(result.text.size());
  // One byte is for the result, which leaves two beyond the characters for WriteString: a text of
  // 5 characters asks for 8.
  return SendTo(connection, detail::CompletionServiceId, token.Value(), 3 + result.text.size(),
                [&result](detail::MarshallWriter& writer) {
                  writer.Write8(result.result);
                  writer.WriteString(result.text);
                });
}

}  // namespace Q2Q
