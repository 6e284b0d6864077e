// The driver against a device that answers badly: a tiny Modbus TCP server
// of the test's own on loopback answers each request as the case says
// (garbage, short frames, a wrong transaction id, unit or function, a byte
// count that lies, exception codes, nothing at all). Every bad answer fails
// the read with its report, stores nothing, and the next good answer is
// read again as if nothing had happened.
#include "tests/platform/comm/CommFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace commtest;

namespace {

// A loopback server runs one thread that serves one connection at a time and builds its reply from
// the request it has just read and the answer currently set. The tests first take the port the
// kernel gave the server, put it into the driver's settings text, and then switch the answer
// between reads. The answer and the stop flag are the state the two threads share, both atomic. A
// table pairs each bad answer with the single report it must cause, and one parameterized test
// runs every row through good, bad and good again.
typedef std::vector<std::uint8_t> Bytes;

// What the server answers to a read of holding registers.
enum class Answer {
  // Registers count up from 0x1234, so a read of two registers gets 0x1234 and 0x1235.
  Good,
  Garbage,
  ShortThenClose,
  ShortThenSilence,
  WrongTransaction,
  WrongUnit,
  WrongFunction,
  CountTooBig,
  TooFewRegisters,
  IllegalAddress,
  DeviceFailure,
  Silence,
  Close
};

// Starts listening in its constructor, so a client can connect as soon as the object exists.
class HostileServer {
 public:
  HostileServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so test runs side by side do not collide;
    // getsockname below reads back which one it was.
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 4);
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    // Started last, when the listener is ready and the port is known.
    m_thread = std::thread([this] { Run(); });
  }
  ~HostileServer() {
    // The thread sees the flag within one 50 ms poll, even in the middle of a request. The
    // listener is closed only after the join, because until then the thread may still be polling
    // it.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
  }
  std::uint16_t Port() const { return m_port; }
  void Set(Answer answer) { m_answer = answer; }

 private:
  // Also true when the peer has closed or the socket is in error; the recv or accept that follows
  // then tells.
  bool Wait(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }
  // Collects exactly size bytes, since TCP may deliver a request in pieces. False when the peer
  // closes, on an error, or when the server stops before everything has arrived.
  bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t got = 0;
    while (got < size && !m_stop) {
      if (!Wait(fd, 50)) continue;
      const ssize_t n = ::recv(fd, data + got, size - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return got == size;
  }
  // MSG_NOSIGNAL keeps a client that has already hung up from ending the whole test process with
  // SIGPIPE.
  void Send(int fd, const Bytes& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  // Puts the 7-byte Modbus TCP header before the PDU. The length field counts the unit byte plus
  // the PDU: a good answer of two registers has a PDU of 6 bytes, so length 7 and 13 bytes in all.
  static Bytes Frame(std::uint16_t transaction, std::uint8_t unit, const Bytes& pdu) {
    const std::size_t length = pdu.size() + 1;
    Bytes frame = {std::uint8_t(transaction >> 8), std::uint8_t(transaction), 0,   0,
                   std::uint8_t(length >> 8),      std::uint8_t(length),      unit};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    return frame;
  }

  // One connection: each request answered as the case says; false when
  // the connection is to end.
  bool Serve(int fd) {
    std::uint8_t header[7];
    if (!ReadAll(fd, header, sizeof header)) return false;
    const std::size_t length = (std::size_t(header[4]) << 8) | header[5];
    // At least 2 means the unit and a function code, so pdu[0] below exists.
    if (length < 2 || length > 260) return false;
    Bytes pdu(length - 1);
    if (!ReadAll(fd, pdu.data(), pdu.size())) return false;
    const std::uint16_t transaction = std::uint16_t((header[0] << 8) | header[1]);
    const std::uint8_t unit = header[6];
    const std::uint8_t function = pdu[0];
    // The register count is in bytes 3 and 4 of the PDU, after the function and the start address;
    // a shorter request counts as 0.
    const unsigned count = pdu.size() >= 5 ? ((unsigned(pdu[3]) << 8) | pdu[4]) : 0;
    Bytes good = {function, std::uint8_t(2 * count)};
    for (unsigned i = 0; i < count; ++i) {
      good.push_back(0x12);
      good.push_back(std::uint8_t(0x34 + i));
    }
    // Loaded only once the request is complete, so an answer set between two reads also applies on
    // a connection that is already open.
    switch (m_answer.load()) {
      case Answer::Good: Send(fd, Frame(transaction, unit, good)); return true;
      case Answer::Garbage:
        Send(fd, {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x05, 0xFF, 0x83, 0x99, 0x42, 0x42, 0x42, 0x42});
        return true;
      case Answer::ShortThenClose: {
        const Bytes frame = Frame(transaction, unit, good);
        // Five bytes end inside the 7-byte header.
        Send(fd, Bytes(frame.begin(), frame.begin() + 5));
        return false;
      }
      case Answer::ShortThenSilence: {
        const Bytes frame = Frame(transaction, unit, good);
        // Header, function and byte count arrive but no register data. The connection stays open,
        // so the client can end the wait only by its timeout.
        Send(fd, Bytes(frame.begin(), frame.begin() + 9));
        return true;
      }
      case Answer::WrongTransaction: Send(fd, Frame(std::uint16_t(transaction + 7), unit, good)); return true;
      case Answer::WrongUnit: Send(fd, Frame(transaction, std::uint8_t(unit + 1), good)); return true;
      case Answer::WrongFunction:
        good[0] = 4;
        Send(fd, Frame(transaction, unit, good));
        return true;
      case Answer::CountTooBig: {
        Bytes lie = good;
        // The header's length still matches the bytes sent; only the byte count inside the PDU
        // claims 250 where a read of two registers gets 4. The expected report is therefore a
        // timeout.
        lie[1] = 250;
        Send(fd, Frame(transaction, unit, lie));
        return true;
      }
      case Answer::TooFewRegisters: {
        // Consistent in itself, but it carries one register where the test's uint32 needs two.
        Bytes few = {function, 2, 0x12, 0x34};
        Send(fd, Frame(transaction, unit, few));
        return true;
      }
      // An exception answer is the function with its top bit set and a code: 3 becomes 0x83, here
      // with code 2.
      case Answer::IllegalAddress: Send(fd, Frame(transaction, unit, {std::uint8_t(function | 0x80), 2})); return true;
      case Answer::DeviceFailure: Send(fd, Frame(transaction, unit, {std::uint8_t(function | 0x80), 4})); return true;
      case Answer::Silence: return true;
      case Answer::Close: return false;
    }
    return false;
  }

  void Run() {
    while (!m_stop) {
      if (!Wait(m_listener, 50)) continue;
      const int fd = ::accept(m_listener, nullptr, nullptr);
      if (fd < 0) continue;
      // A further client waits in the listen backlog until this connection ends.
      while (!m_stop && Serve(fd)) {
      }
      ::close(fd);
    }
  }

  int m_listener = -1;
  std::uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<Answer> m_answer{Answer::Good};
  std::thread m_thread;
};

struct HostileCase {
  const char* name;
  Answer answer;
  std::uint32_t kind;  // of the one report
  const char* text;    // after "Communication 'Dev': "
};

// WrongUnit has no row because the driver takes that answer; it has its own test below. The
// timeout texts repeat the ResponseTimeout of 300 that the test sets.
const HostileCase kCases[] = {
    {"garbage", Answer::Garbage, 1, "reading 'T' failed"},
    {"shortThenClose", Answer::ShortThenClose, 3, "no connection to the PLC"},
    {"shortThenSilence", Answer::ShortThenSilence, 6, "read timed out after 300 ms"},
    {"wrongTransaction", Answer::WrongTransaction, 1, "reading 'T' failed"},
    {"wrongFunction", Answer::WrongFunction, 1, "reading 'T' failed"},
    {"countTooBig", Answer::CountTooBig, 6, "read timed out after 300 ms"},
    {"tooFewRegisters", Answer::TooFewRegisters, 1, "reading 'T' failed"},
    {"illegalAddress", Answer::IllegalAddress, 4, "address 'T' does not exist"},
    {"deviceFailure", Answer::DeviceFailure, 1, "reading 'T' failed"},
    {"silence", Answer::Silence, 6, "read timed out after 300 ms"},
    {"close", Answer::Close, 3, "no connection to the PLC"},
};

// Adds the table row to the common fixture; each row runs as a test of its own.
class HostileDevice : public CommFixture, public ::testing::WithParamInterface<HostileCase> {};

}  // namespace

TEST_P(HostileDevice, ABadAnswerFailsTheReadStoresNothingAndAGoodOneReadsAgain) {
  const HostileCase& c = GetParam();
  HostileServer server;
  kq::CommunicationProxy proxy =
      Load("[Communication0]\nName=Dev\nDriver=ModbusTcp\nHost=127.0.0.1\nPort=" + std::to_string(server.Port()) +
           "\nResponseTimeout=300\nReconnectMin=50\nReconnectMax=100\nMap.T=holding:10:uint32\n");
  DataModel::Data<unsigned int> t(5);
  ASSERT_TRUE(Register(proxy, t, "T"));
  ASSERT_TRUE(proxy.PriorityReadSync({&t}));
  // The first register is the high word: 0x1234 and 0x1235 give 0x12341235. This read also proves
  // link and mapping before anything goes wrong.
  EXPECT_EQ(0x12341235u, t.GetValue());
  // Back to a value the server never sends, so a store by the failing read would show.
  t.SetValue(5);

  server.Set(c.answer);
  EXPECT_FALSE(proxy.PriorityReadSync({&t}));
  EXPECT_EQ(5u, t.GetValue());
  {
    std::lock_guard<std::mutex> lock(errors->mutex);
    // Whole lists are compared, so a second report, or one from the good read before, fails the
    // case too.
    EXPECT_EQ(std::vector<std::string>({std::string("Communication 'Dev': ") + c.text}), errors->texts);
    EXPECT_EQ(std::vector<std::uint32_t>({c.kind}), errors->kinds);
  }

  server.Set(Answer::Good);
  // A lost link comes back after its back-off.
  EXPECT_TRUE(WaitUntil([&] { return proxy.PriorityReadSync({&t}) && t.GetValue() == 0x12341235u; }, 5000));
}

// Modbus TCP devices often answer with a unit id of their own (0 or 255
// behind a gateway): libmodbus takes such an answer on TCP, and so does the
// driver.
TEST_F(CommFixture, AnAnswerOfAnotherUnitIsTaken) {
  HostileServer server;
  kq::CommunicationProxy proxy =
      Load("[Communication0]\nName=Dev\nDriver=ModbusTcp\nHost=127.0.0.1\nPort=" + std::to_string(server.Port()) +
           "\nMap.T=holding:10:uint32\n");
  DataModel::Data<unsigned int> t(5);
  ASSERT_TRUE(Register(proxy, t, "T"));
  // Set before the first read, so no good answer can have stored the value already.
  server.Set(Answer::WrongUnit);
  EXPECT_TRUE(proxy.PriorityReadSync({&t}));
  EXPECT_EQ(0x12341235u, t.GetValue());
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, HostileDevice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });
