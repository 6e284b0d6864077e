#include "controls/windows/ScreenItemHeader.h"

namespace KPN {
namespace Controls {

namespace {

void PutI16(ScreenItemHeader& header, std::size_t at, eC_Value value) {
  // The upper 16 bits, by an arithmetic shift.
  const uint16_t whole = static_cast<uint16_t>(static_cast<int32_t>(value) >> 16);
  header[at] = static_cast<uint8_t>(whole & 0xFF);
  header[at + 1] = static_cast<uint8_t>(whole >> 8);
}

}  // namespace

ScreenItemHeader& MakeScreenItemHeader(ScreenItemHeader& header, const CGUIRect& rect, uint8_t frame,
                                       uint8_t frameSettings) {
  header.fill(0);
  PutI16(header, 14, rect.GetX1());
  PutI16(header, 16, rect.GetY1());
  PutI16(header, 18, rect.GetX2());
  PutI16(header, 20, rect.GetY2());
  header[22] = frame;
  header[23] = frameSettings;
  return header;
}

}  // namespace Controls
}  // namespace KPN
