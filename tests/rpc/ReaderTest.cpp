#include "rpc/Reader.h"
#include "rpc/FrameHeader.h"
#include "tests/fixtures/Q2QFrameWriter.h"

#include <boost/asio.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Q2Q::BAsio::detail::Reader;
using Q2Q::BAsio::detail::SocketPtr;

}  // namespace

// A peer that sends a header with a wrong marker and then only zeros makes
// the reader look for the next marker for as long as it keeps sending.
TEST(Reader, LookingForTheNextMarkerHoldsNoMoreThanTheLargestFrame) {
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

namespace {

// Keeps the token and payload of every frame handed to its service.
class Recorder : public Q2Q::ServiceHandlerAbs {
 public:
  bool Handle(int, Q2Q::Token token, boost::asio::const_buffer payload) override {
    const unsigned char* bytes = static_cast<const unsigned char*>(payload.data());
    frames.push_back({token.Value(), std::vector<unsigned char>(bytes, bytes + payload.size())});
    return true;
  }
  std::vector<std::pair<uint32_t, std::vector<unsigned char> > > frames;
};

}  // namespace

// However the stream is cut into writes (a frame over several reads, many
// frames in one read, a cut inside a header, a frame larger than a read
// chunk), every frame reaches its service whole and in order.
TEST(Reader, FramesArriveWholeAndInOrderHoweverTheStreamIsCut) {
  const struct {
    const char* name;
    std::size_t piece;
    bool large;
  } cuts[] = {{"one write", 1u << 30, false},
              {"byte by byte", 1, false},
              {"inside headers", 5, false},
              {"odd pieces", 4099, true}};
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.name);
    // Frames of 0, 1 and 300 payload bytes, one of 2 * ChunkSize + 5
    // where the cut allows, and a run of small ones.
    std::vector<std::vector<unsigned char> > payloads = {{}, {7}, std::vector<unsigned char>(300, 0x42)};
    if (cut.large) {
      payloads.push_back(std::vector<unsigned char>(2 * Reader::ChunkSize + 5));
      for (std::size_t i = 0; i < payloads.back().size(); ++i) payloads.back()[i] = static_cast<unsigned char>(i * 31);
    }
    for (unsigned i = 0; i < 200; ++i) payloads.push_back({static_cast<unsigned char>(i), 0xD8});
    Fixtures::Q2QFrameWriter writer;
    std::vector<Fixtures::Q2QFrameWriter::Bytes> frames;
    for (std::size_t i = 0; i < payloads.size(); ++i)
      frames.push_back(writer.Raw(payloads[i]).Frame(9, static_cast<uint32_t>(100 + i)));
    const Fixtures::Q2QFrameWriter::Bytes stream = Fixtures::Q2QFrameWriter::Join(frames);

    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::loopback(), 0});
    boost::asio::ip::tcp::socket client(io);
    client.connect(acceptor.local_endpoint());
    client.set_option(boost::asio::ip::tcp::no_delay(true));
    SocketPtr server = boost::make_shared<boost::asio::ip::tcp::socket>(io);
    acceptor.accept(*server);

    Q2Q::detail::ServiceHandlerDispatcher dispatcher;
    auto recorder = boost::make_shared<Recorder>();
    dispatcher.Register(9, recorder);
    auto reader = boost::make_shared<Reader>(1, server, dispatcher, 4 * Reader::ChunkSize);
    reader->SetOnClose([&] { reader->Deactivate(); });
    reader->Start();

    // Each piece is written on its own, once the reader has had the
    // chance to take the one before.
    std::size_t sent = 0;
    std::function<void()> next = [&] {
      if (sent == stream.size()) {
        client.close();
        return;
      }
      const std::size_t n = std::min(cut.piece, stream.size() - sent);
      boost::asio::write(client, boost::asio::buffer(stream.data() + sent, n));
      sent += n;
      boost::asio::post(io, next);
    };
    boost::asio::post(io, next);
    io.run();

    ASSERT_EQ(recorder->frames.size(), payloads.size());
    for (std::size_t i = 0; i < payloads.size(); ++i) {
      EXPECT_EQ(recorder->frames[i].first, 100 + i) << i;
      EXPECT_EQ(recorder->frames[i].second, payloads[i]) << i;
    }
  }
}
