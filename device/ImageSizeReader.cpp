/*
 * Finds an image's format from its first bytes, then picks size and colour depth out of the header
 * fields of that format. ImageSizeReader pulls bytes through a DataSource it does not own, so the
 * source must outlive it, and file and memory images take the same path. The detected format is
 * kept for later calls. The bit and number helpers at the end are independent of the reader.
 */
#include "device/ImageSizeReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "utility/ByteOrder.h"
#include "utility/FileFunctions.h"
#include "utility/FileStream.h"

namespace KPN {
namespace Utility {

namespace {

using KPN::Utility::ReadBe16;
using KPN::Utility::ReadBe32;

const uint8_t kPng[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

FileDataSource::FileDataSource(const std::string& path) : m_stream(new FileStream()) {
  m_open = m_stream->Open(path, 1);
  uint64_t size = 0;
  // A file beyond 32 bits is clamped, not wrapped, so it cannot appear small. A file that fails to
  // open keeps size 0.
  if (m_open && m_stream->GetFileSize(size)) m_totalSize = static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFFu));
}

std::string FileDataSource::ProjectImagePath(const std::string& baseDirectory, const std::string& fileName) {
  if (fileName.empty()) return std::string();
  return EnsureTrailingSlash(baseDirectory) + "appl/bmp/" + fileName;
}

FileDataSource::~FileDataSource() {
  if (m_open) m_stream->Close();
}

bool FileDataSource::ReadAt(uint32_t offset, void* buffer, uint32_t count) {
  if (!m_open || !m_stream->Seek(offset)) return false;
  uint32_t read = 0;
  // A short read counts as failure, so callers never parse a partly filled buffer.
  return m_stream->Read(buffer, count, &read) && read == count;
}

MemoryDataSource::MemoryDataSource(const void* data, uint32_t size) : m_data(static_cast<const uint8_t*>(data)) {
  m_totalSize = size;
}

bool MemoryDataSource::ReadAt(uint32_t offset, void* buffer, uint32_t count) {
  // The sum is formed in 64 bits: offset 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and
  // pass the check.
  if (static_cast<uint64_t>(offset) + count > m_totalSize) return false;
  std::memcpy(buffer, m_data + offset, count);
  return true;
}

int32_t ImageSizeReader::DetectFormat() {
  m_format = Unknown;
  uint8_t head[8];
  // A source shorter than 8 bytes, or a null one, stays Unknown.
  if (!m_source || !m_source->ReadAt(0, head, 8)) return m_format;
  if (head[0] == 0x42 && head[1] == 0x4D)
    m_format = Bmp;
  else if (std::memcmp(head, kPng, 8) == 0)
    m_format = Png;
  else if (head[0] == 0xFF && head[1] == 0xD8)
    m_format = Jpeg;
  return m_format;
}

bool ImageSizeReader::EnsureFormat() {
  // Unknown is not remembered as a result: the next call reads the source again.
  if (m_format == Unknown) DetectFormat();
  return m_format != Unknown;
}

// Writes width and height only on success. A BMP stored top-down has a negative height, which is
// passed on with its sign.
bool ImageSizeReader::GetSize(int32_t& width, int32_t& height) {
  if (!EnsureFormat()) return false;
  if (m_format == Bmp) {
    uint8_t header[58];
    if (!m_source->ReadAt(0, header, 14) || !m_source->ReadAt(14, header + 14, 44)) return false;
    width = static_cast<int32_t>(KPN::Utility::ReadLe32(header + 18));
    height = static_cast<int32_t>(KPN::Utility::ReadLe32(header + 22));
    return true;
  }
  if (m_format == Png) {
    uint8_t h[4], w[4];
    if (!m_source->ReadAt(20, h, 4) || !m_source->ReadAt(16, w, 4)) return false;
    height = static_cast<int32_t>(ReadBe32(h));
    width = static_cast<int32_t>(ReadBe32(w));
    return true;
  }
  const uint32_t n = std::min(m_source->GetTotalSize(), kJpegScanLimit);
  std::vector<uint8_t> buffer(n);
  if (n == 0 || !m_source->ReadAt(0, buffer.data(), n)) return false;
  uint32_t pos = 2;
  // The furthest byte read below is pos + 8, the low byte of the width, so this bound keeps the
  // reads inside the buffer.
  while (pos + 8 < n) {
    if (buffer[pos] != 0xFF) {
      ++pos;
      continue;
    }
    const uint8_t m = buffer[pos + 1];
    // Frame headers carry the size. C4, C8 and CC lie in the same range but are not frame headers.
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      height = ReadBe16(&buffer[pos + 5]);
      width = ReadBe16(&buffer[pos + 7]);
      return true;
    }
    // The length field counts its own two bytes but not the marker's: a segment at 2 with length
    // 16 leads to 2 + 2 + 16 = 20.
    pos += 2 + ReadBe16(&buffer[pos + 2]);
  }
  return false;
}

int32_t ImageSizeReader::GetWidth() {
  int32_t w = 0, h = 0;
  return GetSize(w, h) ? w : 0;
}

int32_t ImageSizeReader::GetHeight() {
  int32_t w = 0, h = 0;
  return GetSize(w, h) ? h : 0;
}

int32_t ImageSizeReader::GetColorDepth() {
  if (!EnsureFormat()) return -1;
  if (m_format == Bmp) {
    uint8_t header[58];
    if (!m_source->ReadAt(0, header, 14) || !m_source->ReadAt(14, header + 14, 44)) return 0;
    return header[28] | (header[29] << 8);
  }
  if (m_format == Png) {
    uint8_t depth = 0, type = 0;
    if (!m_source->ReadAt(24, &depth, 1) || !m_source->ReadAt(25, &type, 1)) return -1;
    // Types 2 and 6 hold three colour channels; alpha is not counted, so 8-bit RGBA gives 24, not
    // 32.
    return (type == 2 || type == 6) ? depth * 3 : depth;
  }
  return 24;
}

// Bits count from the lowest bit of the first byte: n = 10 is bit 2 of byte 1. The caller must
// keep n inside the array.
bool TestBit(const uint8_t* bytes, uint32_t n) { return (bytes[n / 8] >> (n % 8)) & 1; }
void SetBit(uint8_t* bytes, uint32_t n) { bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] | (1u << (n % 8))); }
void ClearBit(uint8_t* bytes, uint32_t n) { bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] & ~(1u << (n % 8))); }
void ToggleBit(uint8_t* bytes, uint32_t n) { bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] ^ (1u << (n % 8))); }

int32_t CountDecimalDigits(int32_t value) {
  int32_t digits = 0;
  // The body runs once even for 0, which has one digit. The sign is not counted: -120 goes through
  // -12 and -1 to 0, giving 3.
  do {
    value /= 10;
    ++digits;
  } while (value != 0);
  return digits;
}

bool IsTransparentColor(uint32_t argb) { return (argb >> 24) == 0; }

}  // namespace Utility
}  // namespace KPN
