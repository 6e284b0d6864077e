/*
 * Fills the record with its defaults and reads and writes its 32-bit fields at byte offsets.
 */
#include "controls/foundation/VisualProperties.h"

#include "project/file/ByteFields.h"

namespace KPN {
namespace Controls {

VisualProperties::VisualProperties() : bytes() {
  SetU32(kFont, 0xFFFFFFFF);
  SetU32(kTextColor, 0xFF000000);
  SetU32(kBackgroundColor, 0xFFFFFFFF);
  SetU32(kBlinkColor, 0xFFC0C0C0);
  bytes[kAlignment] = 5;
  bytes[kFontSize] = 12;
}

void VisualProperties::SetU32(std::size_t at, uint32_t value) {
  // Lowest byte first: 0xFFC0C0C0 at offset 16 stores C0, C0, C0, FF in bytes 16 to 19.
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t VisualProperties::U32(std::size_t at) const { return KPN::DeSer::U32At(bytes.data(), at); }

}  // namespace Controls
}  // namespace KPN
