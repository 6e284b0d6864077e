/*
 * Plays both ends of a loopback connection on one thread: the client socket writes the input and
 * closes, while a Reader on the accepted socket passes what it reads to the dispatcher. Both run
 * inside one io.run().
 */
#include "StreamFeed.h"

#include "rpc/Reader.h"
#include "rpc/ServiceHandlerDispatcher.h"

#include <boost/asio.hpp>
#include <boost/make_shared.hpp>

#include <cstdlib>
#include <vector>

namespace FuzzSupport {

void FeedStream(Q2Q::detail::ServiceHandlerDispatcher& dispatcher, const std::uint8_t* data, std::size_t size,
                std::uint32_t payloadCap) {
  using Q2Q::BAsio::detail::Reader;
  boost::asio::io_context io;
  // Port 0 lets the system choose a free port, which local_endpoint() then gives to the client.
  boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::loopback(), 0});
  boost::asio::ip::tcp::socket client(io);
  // The fuzzer's timer signal can interrupt the connect: that input is
  // left untried rather than ending the run.
  boost::system::error_code error;
  client.connect(acceptor.local_endpoint(), error);
  if (error) return;
  Q2Q::BAsio::detail::SocketPtr server = boost::make_shared<boost::asio::ip::tcp::socket>(io);
  acceptor.accept(*server);

  auto reader = boost::make_shared<Reader>(1, server, dispatcher, payloadCap);
  reader->SetOnClose([&reader] { reader->Deactivate(); });
  reader->Start();

  const std::vector<std::uint8_t> bytes(data, data + size);
  // Closing the client ends the stream; otherwise the reader would wait for more and io.run()
  // would not return.
  boost::asio::async_write(client, boost::asio::buffer(bytes),
                           [&](const boost::system::error_code&, std::size_t) { client.close(); });
  io.run();
  if (reader->BufferSize() > reader->BufferLimit()) std::abort();
  server->close();
}

}  // namespace FuzzSupport
