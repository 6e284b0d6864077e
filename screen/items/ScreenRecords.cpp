/*
 * Decodes fields of the raw screen and item records on demand: the accessors read the stored bytes
 * at a fixed offset, so a cleared record answers zeros.
 */
#include "screen/items/ScreenRecords.h"

#include "platform/guikit/GUITypes.h"
#include "project/file/ByteFields.h"

namespace KPN {
namespace DeSer {

namespace {
CGUIRect RectAt(const uint8_t* b) {
  // The casts to int16_t keep the sign: the bytes FF FF give -1, not 65535.
  return CGUIRect(eC_FromInt(int16_t(U16At(b, 0))), eC_FromInt(int16_t(U16At(b, 2))), eC_FromInt(int16_t(U16At(b, 4))),
                  eC_FromInt(int16_t(U16At(b, 6))));
}
}  // namespace

uint16_t ScreenRecord::U16(std::size_t at) const { return U16At(m_bytes.data(), at); }
uint32_t ScreenRecord::U32(std::size_t at) const { return U32At(m_bytes.data(), at); }
CGUIRect ScreenRecord::Rect() const { return RectAt(m_bytes.data() + kRect); }

uint32_t ObjectHeader::LengthWords() const { return U32At(m_bytes.data(), kLengthWords); }
uint32_t ObjectHeader::Index() const { return U32At(m_bytes.data(), kIndex); }
uint16_t ObjectHeader::TypeId() const { return U16At(m_bytes.data(), kTypeId); }
CGUIRect ObjectHeader::Rect() const { return RectAt(m_bytes.data() + kRect); }

bool FitsInFile(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize) {
  if (offset > fileSize) return false;
  // Dividing what is left, instead of multiplying count by size, cannot overflow. With offset 88,
  // size 104 and a file of 400 bytes, 312 bytes are left and 3 records fit; a count of 4 fails.
  const uint64_t left = fileSize - offset;
  return size == 0 || count <= left / size;
}

}  // namespace DeSer
}  // namespace KPN
