// The named shared memory that holds the live rings of every graph block, so
// that web processes draw the runtime's samples in place. The runtime process
// creates and initialises it; web processes attach to the same layout.
#pragma once

#include "platform/wince/CriticalSection.h"
#include "platform/wince/SharedMemory.h"

#include <boost/unordered_map.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Trend {

// One tag's ring of samples inside the mapping, in the tag's own type.
class SharedColumnAbs {
 public:
  virtual ~SharedColumnAbs() = default;
  virtual std::uint32_t GetTagId() const = 0;
  virtual void SetTagId(std::uint32_t id) = 0;
  // 0.0 for a slot at or beyond the capacity.
  virtual double GetValue(std::uint32_t slot) const = 0;
  // Writers pass slots below the capacity; others are ignored.
  virtual void SetValue(double value, std::uint32_t slot) = 0;
  bool IsValidSlot(std::uint32_t slot) const { return slot < m_capacity; }
  virtual std::uint32_t ElementSize() const = 0;
  virtual int TypeCode() const = 0;

 protected:
  SharedColumnAbs(unsigned char* address, std::uint32_t capacity) : m_address(address), m_capacity(capacity) {}
  unsigned char* m_address;
  std::uint32_t m_capacity;
};

// Element size of a tag type code (DataModel::TypeBool .. TypeDouble), 0 for
// any other.
std::uint32_t ElementSizeOf(int typeCode);
// The column for a type code; throws Exception "Unsupported graph block tag
// value type" for codes outside 2 .. 12. Zeroes it unless attaching.
std::unique_ptr<SharedColumnAbs> MakeSharedColumn(int typeCode, unsigned char* address, std::uint32_t capacity,
                                                  bool attach);

class GraphSharedMemory {
 public:
  // The process-local description of one block's segment.
  struct Segment {
    unsigned char* address = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t markLength = 0;
    CRITICAL_SECTION lock;
    boost::unordered_map<std::uint32_t, std::unique_ptr<SharedColumnAbs>> columns;
    std::uint16_t blockId = 0;
    bool attach = false;
    Segment();
    ~Segment();
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;
    std::uint32_t CreateColumn(unsigned char* address, std::uint32_t tagId, int typeCode);
  };

  // Creates (runtime: removes an old one first) or attaches (web) the
  // mapping named prefix + "GraphSharedMemory". Throws Exception when the
  // mapping cannot be made.
  GraphSharedMemory(std::uint32_t size, std::uint16_t blockCount, bool attach, const std::string& prefix);
  ~GraphSharedMemory();
  GraphSharedMemory(const GraphSharedMemory&) = delete;
  GraphSharedMemory& operator=(const GraphSharedMemory&) = delete;

  static std::uint32_t MarkLength(std::uint32_t capacity) { return (capacity + 3) / 4 * 4; }
  static std::uint32_t SegmentSize(std::uint32_t capacity) { return 8 * (capacity + 2) + MarkLength(capacity); }
  static std::uint32_t ColumnSize(std::uint32_t capacity, int typeCode) {
    return (4 + ElementSizeOf(typeCode) * capacity + 3) / 4 * 4;
  }

  // Both answer false, without touching the mapping, when the space left
  // is too small.
  bool AddSegment(std::uint32_t capacity, std::uint16_t blockId);
  bool AddColumn(std::uint16_t blockId, std::uint32_t tagId, int typeCode);
  Segment* GetSegment(std::uint16_t blockId);
  SharedColumnAbs* GetColumn(std::uint16_t blockId, std::uint32_t tagId);

  const std::string& GetName() const { return m_name; }
  std::uint32_t GetSize() const { return m_size; }
  std::uint32_t GetUsed() const { return std::uint32_t(m_cursor - m_view); }
  bool IsAttached() const { return m_attach; }

 private:
  std::uint32_t m_size;
  // Declared before the segments, whose columns lie in it: it goes last.
  wince::NamedSharedMemory m_memory;
  boost::unordered_map<std::uint16_t, std::unique_ptr<Segment>> m_segments;
  bool m_attach;
  unsigned char* m_view = nullptr;
  unsigned char* m_cursor = nullptr;
  std::string m_name;
};

}  // namespace Trend
