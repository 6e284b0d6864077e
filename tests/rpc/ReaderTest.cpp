#include "rpc/Reader.h"
#include "rpc/FrameHeader.h"
#include "tests/fixtures/Q2QFrameWriter.h"

#include <boost/asio.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using Q2Q::BAsio::detail::Reader;
using Q2Q::BAsio::detail::SocketPtr;

} // namespace

// A peer that sends a header with a wrong marker and then only zeros makes
// the reader look for the next marker for as long as it keeps sending.
TEST(Reader, LookingForTheNextMarkerHoldsNoMoreThanTheLargestFrame)
{
    const uint32_t cap = 100;
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::loopback(), 0});
    boost::asio::ip::tcp::socket client(io);
    client.connect(acceptor.local_endpoint());
    SocketPtr server = boost::make_shared<boost::asio::ip::tcp::socket>(io);
    acceptor.accept(*server);

    Q2Q::detail::ServiceHandlerDispatcher dispatcher;
    auto reader = boost::make_shared<Reader>(1, server, dispatcher, cap);
    bool closed = false;
    reader->SetOnClose([&] {
        closed = true;
        reader->Deactivate();
    });
    reader->Start();

    Fixtures::Q2QFrameWriter::Bytes bytes = Fixtures::Q2QFrameWriter::Header(1, 1, 0, 0x1234);
    bytes.resize(bytes.size() + 4 * Reader::ChunkSize, 0);
    boost::asio::async_write(client, boost::asio::buffer(bytes),
                             [&](const boost::system::error_code&, std::size_t) { client.close(); });
    io.run();

    EXPECT_TRUE(closed);
    EXPECT_EQ(reader->BufferLimit(), cap + Q2Q::detail::FrameHeaderSize);
    EXPECT_LE(reader->BufferSize(), reader->BufferLimit());
}
