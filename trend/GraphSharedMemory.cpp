/*
 * Lays the blocks' sample rings out in one named mapping and gives typed access to them. A cursor
 * that only moves forward hands out the space: AddSegment reserves a block's fixed area, and
 * AddColumn puts one tag's column at the cursor. No offsets are stored, so an attaching process
 * must make the same calls, with the same capacities and types, in the same order as the creating
 * one.
 */
#include "trend/GraphSharedMemory.h"

#include "platform/comm/DataModel/DataAbs.h"
#include "utility/Log.h"
#include "utility/ShutDownError.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace Trend {

namespace {

// Double to an integer type as the recorder stores it: truncation toward
// zero; unsigned targets take 0 for negative values; out-of-range values
// saturate instead of being undefined.
template <class T>
T FromDouble(double x) {
  // NaN fails every comparison below and would reach the cast, which is undefined for it, so it
  // becomes 0 first.
  if (std::isnan(x)) return T();
  if (!std::numeric_limits<T>::is_signed && x < 0.0) return T();
  const double lo = double(std::numeric_limits<T>::lowest());
  const double hi = double(std::numeric_limits<T>::max());
  if (x <= lo) return std::numeric_limits<T>::lowest();
  // The signed 64-bit maximum rounds up to 2^63 as a double, one more than fits, so the test must
  // include equality. For an 8-bit unsigned target 300.0 gives 255, -5.0 gives 0 and 3.9 gives 3.
  if (x >= hi) return std::numeric_limits<T>::max();
  return T(x);
}

// Floating-point columns skip the clamping, so NaN stays NaN.
template <>
float FromDouble<float>(double x) {
  return float(x);
}

template <>
double FromDouble<double>(double x) {
  return x;
}

// A column is the 4-byte tag id followed by capacity elements of T. Elements go through memcpy
// because an 8-byte type that starts at offset 4 need not be aligned.
template <class T, int Code>
class SharedColumn : public SharedColumnAbs {
 public:
  SharedColumn(unsigned char* address, std::uint32_t capacity, bool attach) : SharedColumnAbs(address, capacity) {
    // An attaching column must leave the bytes alone: they hold the creator's samples, and
    // TagSeries::MakeViewer even passes a null address.
    if (!attach) std::memset(m_address, 0, 4 + sizeof(T) * m_capacity);
  }
  std::uint32_t GetTagId() const override {
    std::uint32_t id;
    std::memcpy(&id, m_address, 4);
    return id;
  }
  void SetTagId(std::uint32_t id) override { std::memcpy(m_address, &id, 4); }
  double GetValue(std::uint32_t slot) const override {
    if (!IsValidSlot(slot)) return 0.0;
    T v;
    std::memcpy(&v, m_address + 4 + sizeof(T) * slot, sizeof(T));
    return double(v);
  }
  void SetValue(double value, std::uint32_t slot) override {
    if (!IsValidSlot(slot)) return;
    // A bool stores 1 for anything but zero, so 0.4 becomes 1 where the truncating conversion
    // would give 0.
    const T v = Code == DataModel::TypeBool ? T(value != 0.0 ? 1 : 0) : FromDouble<T>(value);
    std::memcpy(m_address + 4 + sizeof(T) * slot, &v, sizeof(T));
  }
  std::uint32_t ElementSize() const override { return sizeof(T); }
  int TypeCode() const override { return Code; }
};

template <class T, int Code>
std::unique_ptr<SharedColumnAbs> Column(unsigned char* address, std::uint32_t capacity, bool attach) {
  return std::unique_ptr<SharedColumnAbs>(new SharedColumn<T, Code>(address, capacity, attach));
}

}  // namespace

std::uint32_t ElementSizeOf(int typeCode) {
  switch (typeCode) {
    case DataModel::TypeBool:
    case DataModel::TypeInt8:
    case DataModel::TypeUInt8: return 1;
    case DataModel::TypeInt16:
    case DataModel::TypeUInt16: return 2;
    case DataModel::TypeInt32:
    case DataModel::TypeUInt32:
    case DataModel::TypeFloat: return 4;
    case DataModel::TypeInt64:
    case DataModel::TypeUInt64:
    case DataModel::TypeDouble: return 8;
    default: return 0;
  }
}

std::unique_ptr<SharedColumnAbs> MakeSharedColumn(int typeCode, unsigned char* a, std::uint32_t n, bool attach) {
  switch (typeCode) {
    case DataModel::TypeBool: return Column<std::uint8_t, DataModel::TypeBool>(a, n, attach);
    case DataModel::TypeInt8: return Column<std::int8_t, DataModel::TypeInt8>(a, n, attach);
    case DataModel::TypeInt16: return Column<std::int16_t, DataModel::TypeInt16>(a, n, attach);
    case DataModel::TypeInt32: return Column<std::int32_t, DataModel::TypeInt32>(a, n, attach);
    case DataModel::TypeInt64: return Column<std::int64_t, DataModel::TypeInt64>(a, n, attach);
    case DataModel::TypeUInt8: return Column<std::uint8_t, DataModel::TypeUInt8>(a, n, attach);
    case DataModel::TypeUInt16: return Column<std::uint16_t, DataModel::TypeUInt16>(a, n, attach);
    case DataModel::TypeUInt32: return Column<std::uint32_t, DataModel::TypeUInt32>(a, n, attach);
    case DataModel::TypeUInt64: return Column<std::uint64_t, DataModel::TypeUInt64>(a, n, attach);
    case DataModel::TypeFloat: return Column<float, DataModel::TypeFloat>(a, n, attach);
    case DataModel::TypeDouble: return Column<double, DataModel::TypeDouble>(a, n, attach);
    default:
      KPN_LOG(kq::Logger::Log::Error, "GraphBlock") << "Unsupported graph block tag value type\n";
      throw Exception("Unsupported graph block tag value type");
  }
}

// The lock lies in the process-local segment, not in the mapping, so it orders threads of this
// process only, not the runtime against a web process.
GraphSharedMemory::Segment::Segment() { InitializeCriticalSection(&lock); }

GraphSharedMemory::Segment::~Segment() { DeleteCriticalSection(&lock); }

// Returns the unpadded byte count; AddColumn does the rounding. If the tag id is already present,
// its column object is replaced.
std::uint32_t GraphSharedMemory::Segment::CreateColumn(unsigned char* at, std::uint32_t tagId, int typeCode) {
  std::unique_ptr<SharedColumnAbs> column = MakeSharedColumn(typeCode, at, capacity, attach);
  if (!attach) column->SetTagId(tagId);
  const std::uint32_t size = column->ElementSize() * capacity + 4;
  columns[tagId] = std::move(column);
  return size;
}

GraphSharedMemory::GraphSharedMemory(std::uint32_t size, std::uint16_t blockCount, bool attach,
                                     const std::string& prefix)
    : m_size(size), m_attach(attach), m_name("/" + prefix + "GraphSharedMemory") {
  m_segments.reserve(blockCount);
  // The runtime starts from a fresh memory, a web process only opens what
  // is there.
  std::string reason;
  switch (m_memory.Open(m_name, m_size, !m_attach, reason)) {
    case wince::NamedSharedMemory::None: break;
    case wince::NamedSharedMemory::CannotOpen: throw Exception("Cannot open graph shared memory: " + reason);
    case wince::NamedSharedMemory::CannotSize: throw Exception("Cannot size graph shared memory");
    case wince::NamedSharedMemory::TooSmall: throw Exception("Graph shared memory is smaller than the project needs");
    case wince::NamedSharedMemory::CannotMap: throw Exception("Cannot map graph shared memory");
  }
  m_view = m_memory.View();
  m_cursor = m_view;
}

GraphSharedMemory::~GraphSharedMemory() {
  // The columns go before the memory they lie in.
  m_segments.clear();
}

bool GraphSharedMemory::AddSegment(std::uint32_t capacity, std::uint16_t blockId) {
  // For a capacity of 10 the segment takes 8 * 12 bytes plus 12 for the marks, 108 in all.
  const std::uint64_t need = SegmentSize(capacity);
  if (capacity == 0 || GetUsed() + need > m_size) return false;
  std::unique_ptr<Segment> s(new Segment);
  s->address = m_cursor;
  s->capacity = capacity;
  s->markLength = MarkLength(capacity);
  s->blockId = blockId;
  s->attach = m_attach;
  if (!m_attach) {
    EnterCriticalSection(&s->lock);
    const std::uint32_t id = blockId;
    std::memcpy(s->address, &id, 4);
    LeaveCriticalSection(&s->lock);
  }
  m_cursor += need;
  m_segments[blockId] = std::move(s);
  return true;
}

bool GraphSharedMemory::AddColumn(std::uint16_t blockId, std::uint32_t tagId, int typeCode) {
  Segment* s = GetSegment(blockId);
  if (!s) return false;
  const std::uint64_t need = std::uint64_t(ColumnSize(s->capacity, typeCode));
  // An unknown type has element size 0 and skips this test, so it reaches MakeSharedColumn and
  // throws instead of looking like a lack of space.
  if (ElementSizeOf(typeCode) != 0 && GetUsed() + need > m_size) return false;
  const std::uint32_t used = s->CreateColumn(m_cursor, tagId, typeCode);
  // Rounded up like ColumnSize, so the next column starts at a multiple of 4 from the cursor's old
  // place: ten bools take 4 + 10 = 14 bytes and move the cursor by 16.
  m_cursor += (used + 3) / 4 * 4;
  return true;
}

GraphSharedMemory::Segment* GraphSharedMemory::GetSegment(std::uint16_t blockId) {
  auto it = m_segments.find(blockId);
  return it == m_segments.end() ? nullptr : it->second.get();
}

// The segment keeps ownership; the pointer dies with this object, or when the same tag or block is
// added again.
SharedColumnAbs* GraphSharedMemory::GetColumn(std::uint16_t blockId, std::uint32_t tagId) {
  Segment* s = GetSegment(blockId);
  if (!s) return nullptr;
  auto it = s->columns.find(tagId);
  return it == s->columns.end() ? nullptr : it->second.get();
}

}  // namespace Trend
