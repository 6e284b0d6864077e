// Byte-exact wire format: header, primitives, strings, counts and the
// overflow and underflow exceptions.
#include "rpc/Exception.h"
#include "rpc/FrameHeader.h"
#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"
#include "tests/fixtures/Q2QFrameWriter.h"

#include <boost/numeric/conversion/converter_policies.hpp>
#include <gtest/gtest.h>

using namespace Q2Q::detail;
using Fixtures::Q2QFrameWriter;
typedef std::vector<unsigned char> Bytes;

namespace {

// Runs write over a buffer of the given size and returns the bytes written
// and how many are left.
template <class F>
Bytes Written(std::size_t size, F write, std::size_t* left = 0) {
  Bytes buffer(size, 0xEE);
  boost::asio::mutable_buffer view(buffer.data(), buffer.size());
  MarshallWriter writer(view);
  write(writer);
  if (left) *left = writer.Left();
  buffer.resize(size - writer.Left());
  return buffer;
}

}  // namespace

TEST(Marshall, PrimitivesAreLittleEndian) {
  EXPECT_EQ(Written(2, [](MarshallWriter& w) { w.Write16(0x1234); }), (Bytes{0x34, 0x12}));
  EXPECT_EQ(Written(4, [](MarshallWriter& w) { w.Write32(uint32_t(1)); }), (Bytes{1, 0, 0, 0}));
  EXPECT_EQ(Written(4, [](MarshallWriter& w) { w.Write32(int32_t(-2)); }), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  Bytes marker{0x42, 0xD8};
  boost::asio::const_buffer in(marker.data(), marker.size());
  MarshallReader reader(in);
  uint16_t value = 0;
  reader.Read16(value);
  EXPECT_EQ(value, 0xD842);
  EXPECT_EQ(reader.Left(), 0u);
}

TEST(Marshall, StringsCarryA16BitLength) {
  EXPECT_EQ(Written(2, [](MarshallWriter& w) { w.WriteString(""); }), (Bytes{0, 0}));
  EXPECT_EQ(Written(5, [](MarshallWriter& w) { w.WriteString("abc"); }), (Bytes{3, 0, 'a', 'b', 'c'}));
  std::string longest(65535, 'x');
  EXPECT_EQ(Written(65537, [&](MarshallWriter& w) { w.WriteString(longest); }).size(), 65537u);
}

TEST(Marshall, TooLongCountsAreRefusedBeforeWriting) {
  std::size_t left = 0;
  Bytes buffer(70000, 0xEE);
  boost::asio::mutable_buffer view(buffer.data(), buffer.size());
  MarshallWriter writer(view);
  EXPECT_THROW(writer.WriteString(std::string(65536, 'x')), boost::numeric::positive_overflow);
  EXPECT_THROW(writer.WriteCount(65536), boost::numeric::positive_overflow);
  left = writer.Left();
  EXPECT_EQ(left, 70000u);
  EXPECT_EQ(buffer[0], 0xEE);
  try {
    writer.WriteString(std::string(65536, 'x'));
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "bad numeric conversion: positive overflow");
  }
  writer.WriteCount(65535);
  EXPECT_EQ(buffer[0], 0xFF);
  EXPECT_EQ(buffer[1], 0xFF);
}

TEST(Marshall, StringThatDoesNotFitIsNotCut) {
  Bytes buffer(4, 0xEE);
  boost::asio::mutable_buffer view(buffer.data(), buffer.size());
  MarshallWriter writer(view);
  EXPECT_THROW(writer.WriteString("abc"), MarshallWriteBufferOverflow);
  EXPECT_EQ(writer.Left(), 4u);
  EXPECT_EQ(buffer, (Bytes{0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(Marshall, ShortWriteStoresWhatFitsAndKeepsCursor) {
  Bytes buffer(1, 0xEE);
  boost::asio::mutable_buffer view(buffer.data(), buffer.size());
  MarshallWriter writer(view);
  EXPECT_THROW(writer.Write16(0x1234), MarshallWriteBufferOverflow);
  EXPECT_EQ(buffer[0], 0x34);
  EXPECT_EQ(writer.Left(), 1u);
  Bytes none;
  boost::asio::mutable_buffer empty(none.data(), 0);
  MarshallWriter full(empty);
  EXPECT_THROW(full.Write8(1), MarshallWriteBufferOverflow);
  try {
    full.Write8(1);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Marshalling: buffer overflow in writing to stream, i.e. too much data");
  }
}

TEST(Marshall, ShortReadsLeaveCursorAndRaiseUnderflow) {
  struct Case {
    const char* name;
    Bytes input;
    std::function<void(MarshallReader&)> read;
  };
  const std::vector<Case> cases = {
      {"Read8 on nothing",
       {},
       [](MarshallReader& r) {
         uint8_t v;
         r.Read8(v);
       }},
      {"Read16 on one byte",
       {1},
       [](MarshallReader& r) {
         uint16_t v;
         r.Read16(v);
       }},
      {"Read32 on three bytes",
       {1, 2, 3},
       [](MarshallReader& r) {
         uint32_t v;
         r.Read32(v);
       }},
      {"ReadString short",
       {0x0A, 0, 'a', 'b', 'c', 'd'},
       [](MarshallReader& r) {
         std::string s;
         r.ReadString(s);
       }},
  };
  for (const Case& c : cases) {
    boost::asio::const_buffer in(c.input.data(), c.input.size());
    MarshallReader reader(in);
    EXPECT_THROW(c.read(reader), MarshallReadBufferUnderflow) << c.name;
    EXPECT_EQ(reader.Left(), c.input.size()) << c.name;
  }
}

TEST(Marshall, ByteVectorKeepsBytesReadBeforeUnderflow) {
  Bytes input{3, 0, 7, 8};
  boost::asio::const_buffer in(input.data(), input.size());
  MarshallReader reader(in);
  Bytes out;
  EXPECT_THROW(reader.ReadByteVector(out), MarshallReadBufferUnderflow);
  EXPECT_EQ(out, (Bytes{7, 8}));
}

TEST(Marshall, TagIdListRoundTrip) {
  Bytes bytes = Written(10, [](MarshallWriter& w) {
    w.WriteCount(2);
    w.WriteTagIdList({7, 9});
  });
  EXPECT_EQ(bytes, (Bytes{2, 0, 7, 0, 0, 0, 9, 0, 0, 0}));
  boost::asio::const_buffer in(bytes.data(), bytes.size());
  MarshallReader reader(in);
  std::vector<unsigned int> ids;
  reader.ReadTagIdList(ids);
  EXPECT_EQ(ids, (std::vector<unsigned int>{7, 9}));
}

TEST(FrameHeader, MatchesTheFixtureWriter) {
  FrameHeader header;
  header.serviceId = 1;
  header.token = 7;
  header.payloadLength = 1;
  Bytes bytes = Written(13, [&](MarshallWriter& w) {
    MarshallFrameHeader(w, header);
    w.Write8(1);
  });
  EXPECT_EQ(bytes, (Bytes{0x42, 0xD8, 1, 1, 7, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(bytes, Q2QFrameWriter::CompletionByte(7, 1));

  FrameHeader empty;
  empty.serviceId = 9;
  empty.token = 0xFFFFFFFF;
  EXPECT_EQ(Written(12, [&](MarshallWriter& w) { MarshallFrameHeader(w, empty); }),
            Q2QFrameWriter::Header(9, 0xFFFFFFFF, 0));
}

TEST(FrameHeader, DemarshalChecksMarkerAndVersion) {
  struct Case {
    Bytes input;
    bool good;
  };
  const std::vector<Case> cases = {
      {Q2QFrameWriter::Header(200, 0x01020304, 0x0A0B0C0D), true},
      {Q2QFrameWriter::Header(2, 0, 0, 0xD942), false},
      {Q2QFrameWriter::Header(2, 0, 0, 0xD842, 2), false},
  };
  for (const Case& c : cases) {
    boost::asio::const_buffer in(c.input.data(), c.input.size());
    MarshallReader reader(in);
    FrameHeader header;
    if (c.good) {
      DemarshallFrameHeader(reader, header);
      EXPECT_EQ(header.serviceId, 200);
      EXPECT_EQ(header.token, 0x01020304u);
      EXPECT_EQ(header.payloadLength, 0x0A0B0C0Du);
    } else {
      EXPECT_THROW(DemarshallFrameHeader(reader, header), MarshallReadIntegralConstMismatch);
    }
  }
  Bytes shortHeader{0x42, 0xD8, 1};
  boost::asio::const_buffer in(shortHeader.data(), shortHeader.size());
  MarshallReader reader(in);
  FrameHeader header;
  EXPECT_THROW(DemarshallFrameHeader(reader, header), MarshallReadBufferUnderflow);
}

TEST(Marshall, ByteVectorsCarryA16BitCount) {
  const Bytes block{0xDE, 0xAD, 0x42, 0xD8};
  Bytes bytes = Written(6, [&](MarshallWriter& w) {
    w.WriteCount(block.size());
    w.WriteBytes(block);
  });
  EXPECT_EQ(bytes, (Bytes{4, 0, 0xDE, 0xAD, 0x42, 0xD8}));
  EXPECT_EQ(bytes, Q2QFrameWriter().U16(4).Raw(block).Payload());
  boost::asio::const_buffer in(bytes.data(), bytes.size());
  MarshallReader reader(in);
  Bytes out;
  reader.ReadByteVector(out);
  EXPECT_EQ(out, block);
  EXPECT_EQ(reader.Left(), 0u);
  Bytes empty{0, 0};
  boost::asio::const_buffer none(empty.data(), empty.size());
  MarshallReader emptyReader(none);
  out.clear();
  emptyReader.ReadByteVector(out);
  EXPECT_TRUE(out.empty());
}
