// One list of a record's fields serves its size, its write and its read.
// A record's field list is a function template over a field visitor:
//
//     template <class Fields, class Record> void PointFields(Fields& f, Record& r)
//     { f.U32(r.x); f.String(r.name); }
//
// called with a FieldSizer (the bytes it takes on the wire), a FieldWriter
// or a FieldReader, so a field added to the list is sized, written and read
// alike. Record is const for the sizer and the writer.
#pragma once

#include "rpc/MarshallReader.h"
#include "rpc/MarshallWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Q2Q {
namespace detail {

class FieldSizer {
 public:
  void U8(std::uint8_t) { m_size += 1; }
  void U16(std::uint16_t) { m_size += 2; }
  void U32(std::uint32_t) { m_size += 4; }
  // A text and a byte vector travel with a 16-bit count before them.
  void String(const std::string& text) { m_size += 2 + text.size(); }
  void Bytes(const std::vector<unsigned char>& bytes) { m_size += 2 + bytes.size(); }
  // A list travels as a 16-bit count, then its items by their field list.
  template <class T, class ItemFields>
  void List(const std::vector<T>& items, ItemFields fields) {
    m_size += 2;
    for (const T& item : items) fields(*this, item);
  }

  std::size_t Size() const { return m_size; }

 private:
  std::size_t m_size = 0;
};

class FieldWriter {
 public:
  explicit FieldWriter(MarshallWriter& writer) : m_writer(writer) {}

  void U8(std::uint8_t value) { m_writer.Write8(value); }
  void U16(std::uint16_t value) { m_writer.Write16(value); }
  void U32(std::uint32_t value) { m_writer.Write32(value); }
  void String(const std::string& text) { m_writer.WriteString(text); }
  void Bytes(const std::vector<unsigned char>& bytes) { m_writer.WriteByteVector(bytes); }
  template <class T, class ItemFields>
  void List(const std::vector<T>& items, ItemFields fields) {
    m_writer.WriteCount(items.size());
    for (const T& item : items) fields(*this, item);
  }

 private:
  MarshallWriter& m_writer;
};

// Throws MarshallReadBufferUnderflow where the payload ends before a field.
class FieldReader {
 public:
  explicit FieldReader(MarshallReader& reader) : m_reader(reader) {}

  void U8(std::uint8_t& value) { m_reader.Read8(value); }
  void U16(std::uint16_t& value) { m_reader.Read16(value); }
  void U32(std::uint32_t& value) { m_reader.Read32(value); }
  void String(std::string& text) { m_reader.ReadString(text); }
  void Bytes(std::vector<unsigned char>& bytes) { m_reader.ReadByteVector(bytes); }
  // Items are appended one by one as they are read, so a count that the
  // payload does not hold fails at the first missing item rather than
  // making room for all of them first.
  template <class T, class ItemFields>
  void List(std::vector<T>& items, ItemFields fields) {
    std::uint16_t count = 0;
    m_reader.Read16(count);
    for (std::uint16_t i = 0; i < count; ++i) {
      T item;
      fields(*this, item);
      items.push_back(std::move(item));
    }
  }

 private:
  MarshallReader& m_reader;
};

// The wire size of what a field list (called with the sizer) lists.
template <class FieldList>
std::size_t SizeOfFields(const FieldList& fields) {
  FieldSizer sizer;
  fields(sizer);
  return sizer.Size();
}

}  // namespace detail
}  // namespace Q2Q
