#include "rpc/RpcClient.h"

#include "rpc/ResponseWaiterRegistration.h"

#include <boost/bind/bind.hpp>

namespace Q2Q {

RpcClient::RpcClient(const boost::shared_ptr<BAsio::detail::IOAbs>& io) : io_(io), responseTimeout_(1000) {}

void RpcClient::Attach(BAsio::detail::IOAbs& io)
{
    detail::SendScope::Prepare();
    attached_.store(&io, std::memory_order_release);
}

void RpcClient::Detach()
{
    if (!attached_.exchange(nullptr))
        return;
    detail::SendScope::WaitForScopesToEnd();
}

bool RpcClient::Write(std::size_t size)
{
    return WithTransport([&](BAsio::detail::IOAbs& io) { io.Write(sendBuffer_.data(), size); });
}

bool RpcClient::WriteTo(int connection, std::size_t size)
{
    return WithTransport([&](BAsio::detail::IOAbs& io) { io.WriteTo(connection, sendBuffer_.data(), size); });
}

bool RpcClient::WriteToAllBut(int connection, std::size_t size)
{
    return WithTransport([&](BAsio::detail::IOAbs& io) { io.WriteToAllBut(connection, sendBuffer_.data(), size); });
}

void RpcClient::RegisterServiceHandler(uint8_t serviceId, const boost::shared_ptr<ServiceHandlerAbs>& handler)
{
    if (boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock())
        io->RegisterServiceHandler(serviceId, handler);
}

void RpcClient::UnregisterServiceHandler(uint8_t serviceId)
{
    if (boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock())
        io->UnregisterServiceHandler(serviceId);
}

void RpcClient::Start()
{
    if (boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock())
        io->Start();
}

unsigned long RpcClient::GetThreadId()
{
    boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock();
    return io ? io->GetThreadId() : 0;
}

std::size_t RpcClient::Marshall(uint8_t serviceId, uint32_t token, std::size_t payloadSize,
                                const PayloadWriter& writePayload)
{
    detail::FrameHeader header;
    header.serviceId = serviceId;
    header.token = token;
    header.payloadLength = static_cast<uint32_t>(payloadSize);
    sendBuffer_.resize(detail::FrameHeaderSize + payloadSize);
    boost::asio::mutable_buffer view(sendBuffer_.data(), sendBuffer_.size());
    detail::MarshallWriter writer(view);
    detail::MarshallFrameHeader(writer, header);
    if (writePayload)
        writePayload(writer);
    return sendBuffer_.size() - writer.Left();
}

namespace {
struct FrameContent {
    detail::FrameHeader header;
    const RpcClient::PayloadWriter* writePayload;
};

std::size_t FillFrame(void* context, unsigned char* out, std::size_t size)
{
    // The room is the header and the payload's size.
    const FrameContent& content = *static_cast<const FrameContent*>(context);
    detail::WriteFrameHeader(out, content.header);
    boost::asio::mutable_buffer view(out + detail::FrameHeaderSize, size - detail::FrameHeaderSize);
    detail::MarshallWriter writer(view);
    if (*content.writePayload)
        (*content.writePayload)(writer);
    return size - writer.Left();
}
} // namespace

void RpcClient::Send(BAsio::detail::IOAbs& io, BAsio::detail::IOAbs::Destination destination, int connection,
                     uint8_t serviceId, uint32_t token, std::size_t payloadSize, const PayloadWriter& writePayload)
{
    FrameContent content;
    content.header.serviceId = serviceId;
    content.header.token = token;
    content.header.payloadLength = static_cast<uint32_t>(payloadSize);
    content.writePayload = &writePayload;
    const BAsio::detail::FrameFill fill = {&FillFrame, &content};
    if (io.WriteMarshalled(destination, connection, detail::FrameHeaderSize + payloadSize, fill))
        return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::size_t size = Marshall(serviceId, token, payloadSize, writePayload);
    switch (destination) {
    case BAsio::detail::IOAbs::ToAll:
        io.Write(sendBuffer_.data(), size);
        break;
    case BAsio::detail::IOAbs::ToOne:
        io.WriteTo(connection, sendBuffer_.data(), size);
        break;
    case BAsio::detail::IOAbs::ToAllBut:
        io.WriteToAllBut(connection, sendBuffer_.data(), size);
        break;
    }
}

int RpcClient::Send(BAsio::detail::IOAbs::Destination destination, int connection, uint8_t serviceId,
                    uint32_t token, std::size_t payloadSize, const PayloadWriter& writePayload)
{
    return WithTransport([&](BAsio::detail::IOAbs& io) {
               Send(io, destination, connection, serviceId, token, payloadSize, writePayload);
           })
               ? CallOk
               : CallNoTransport;
}

int RpcClient::Call(uint8_t serviceId, std::size_t payloadSize, const PayloadWriter& writePayload,
                    detail::ResponseWaiter& waiter)
{
    boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock();
    if (!io)
        return CallNoTransport;
    io->AddResponseWaiter(waiter);
    detail::ResponseWaiterRegistration registration(io, waiter);
    io->ExpectResponse(waiter);
    Send(*io, BAsio::detail::IOAbs::ToAll, -1, serviceId, waiter.GetToken(), payloadSize, writePayload);
    return io->WaitForResponse(waiter, GetResponseTimeout()) ? CallOk : CallTimedOut;
}

int RpcClient::Notify(uint8_t serviceId, std::size_t payloadSize, const PayloadWriter& writePayload)
{
    return Send(BAsio::detail::IOAbs::ToAll, -1, serviceId, detail::NotificationToken, payloadSize, writePayload);
}

int RpcClient::NotifyAllBut(int connection, uint8_t serviceId, std::size_t payloadSize,
                            const PayloadWriter& writePayload)
{
    return Send(BAsio::detail::IOAbs::ToAllBut, connection, serviceId, detail::NotificationToken, payloadSize,
                writePayload);
}

int RpcClient::SendTo(int connection, uint8_t serviceId, uint32_t token, std::size_t payloadSize,
                      const PayloadWriter& writePayload)
{
    return Send(BAsio::detail::IOAbs::ToOne, connection, serviceId, token, payloadSize, writePayload);
}

namespace {
void WriteCompletionByte(detail::MarshallWriter& writer, uint8_t value) { writer.Write8(value); }
void WriteCompletionText(detail::MarshallWriter& writer, const CompletionTextResult& result)
{
    writer.Write8(result.result);
    writer.WriteString(result.text);
}
} // namespace

int RpcClient::SendCompletionByte(int connection, Token token, uint8_t value)
{
    return SendTo(connection, detail::CompletionServiceId, token.Value(), 1,
                  boost::bind(&WriteCompletionByte, boost::placeholders::_1, value));
}

int RpcClient::SendCompletionText(int connection, Token token, const CompletionTextResult& result)
{
    detail::CheckCount(result.text.size());
    return SendTo(connection, detail::CompletionServiceId, token.Value(), 3 + result.text.size(),
                  boost::bind(&WriteCompletionText, boost::placeholders::_1, boost::cref(result)));
}

} // namespace Q2Q
