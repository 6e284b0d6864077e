#include "rpc/RpcClient.h"

#include "rpc/ResponseWaiterRegistration.h"

#include <boost/bind/bind.hpp>

namespace Q2Q {

RpcClient::RpcClient(const boost::shared_ptr<BAsio::detail::IOAbs>& io) : io_(io), responseTimeout_(1000) {}

bool RpcClient::Write(std::size_t size)
{
    boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock();
    if (!io)
        return false;
    io->Write(sendBuffer_.data(), size);
    return true;
}

bool RpcClient::WriteTo(int connection, std::size_t size)
{
    boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock();
    if (!io)
        return false;
    io->WriteTo(connection, sendBuffer_.data(), size);
    return true;
}

bool RpcClient::WriteToAllBut(int connection, std::size_t size)
{
    boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock();
    if (!io)
        return false;
    io->WriteToAllBut(connection, sendBuffer_.data(), size);
    return true;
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

int RpcClient::Call(uint8_t serviceId, std::size_t payloadSize, const PayloadWriter& writePayload,
                    detail::ResponseWaiter& waiter)
{
    boost::shared_ptr<BAsio::detail::IOAbs> io = io_.lock();
    if (!io)
        return CallNoTransport;
    io->AddResponseWaiter(waiter);
    detail::ResponseWaiterRegistration registration(io, waiter);
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        const std::size_t size = Marshall(serviceId, waiter.GetToken(), payloadSize, writePayload);
        io->Write(sendBuffer_.data(), size);
    }
    return waiter.Wait(GetResponseTimeout()) ? CallOk : CallTimedOut;
}

int RpcClient::Notify(uint8_t serviceId, std::size_t payloadSize, const PayloadWriter& writePayload)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (io_.expired())
        return CallNoTransport;
    return Write(Marshall(serviceId, detail::NotificationToken, payloadSize, writePayload)) ? CallOk
                                                                                              : CallNoTransport;
}

int RpcClient::NotifyAllBut(int connection, uint8_t serviceId, std::size_t payloadSize,
                            const PayloadWriter& writePayload)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (io_.expired())
        return CallNoTransport;
    const std::size_t size = Marshall(serviceId, detail::NotificationToken, payloadSize, writePayload);
    return WriteToAllBut(connection, size) ? CallOk : CallNoTransport;
}

int RpcClient::SendTo(int connection, uint8_t serviceId, uint32_t token, std::size_t payloadSize,
                      const PayloadWriter& writePayload)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (io_.expired())
        return CallNoTransport;
    const std::size_t size = Marshall(serviceId, token, payloadSize, writePayload);
    return WriteTo(connection, size) ? CallOk : CallNoTransport;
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
