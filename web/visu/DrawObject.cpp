/*
 * Turns queued drawing objects into the bytes of one draw-data packet. DrawObjectList::BuildPacket
 * adds up GetSize of the objects, allocates the message once and lets each Serialize write at the
 * position the previous one returned. The Put functions check no bounds, so GetSize and Serialize
 * of a type must change together. Objects begin at a multiple of 4, since the packet header takes
 * 8 bytes and each size is a multiple of 4; the padding depends on this.
 */
#include "web/visu/DrawObject.h"

#include "utility/Log.h"
#include "web/links/WsMessage.h"
#include "web/visu/LinkMessages.h"

#include <cstring>

namespace WebInterface {

std::size_t PutU8(std::uint8_t* buffer, std::size_t position, std::uint8_t value) {
  buffer[position] = value;
  return position + 1;
}

std::size_t PutU16(std::uint8_t* buffer, std::size_t position, std::uint16_t value) {
  buffer[position] = std::uint8_t(value);
  buffer[position + 1] = std::uint8_t(value >> 8);
  return position + 2;
}

// Shifting makes the byte order independent of the host: 0x01020304 is written as 04 03 02 01.
std::size_t PutU32(std::uint8_t* buffer, std::size_t position, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) buffer[position + std::size_t(i)] = std::uint8_t(value >> (8 * i));
  return position + 4;
}

std::size_t PutF32(std::uint8_t* buffer, std::size_t position, float value) {
  std::uint32_t bits;
  // Copies the bit pattern rather than converting the value; a pointer cast would break the
  // aliasing rules. With IEEE 754 floats, 1.0 goes out as 00 00 80 3F.
  std::memcpy(&bits, &value, sizeof bits);
  return PutU32(buffer, position, bits);
}

// Aligns the position in the buffer, not the length of the object, so it matches Padded only for
// an object that began at a multiple of 4.
std::size_t PadTo4(std::uint8_t* buffer, std::size_t position) {
  while (position % 4 != 0) buffer[position++] = 0;
  return position;
}

std::size_t RectObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  // GetType is virtual, so the derived types that start with this call write their own type number
  // here.
  p = PutU32(buffer, p, GetType());
  p = PutU16(buffer, p, x);
  p = PutU16(buffer, p, y);
  p = PutU16(buffer, p, width);
  return PutU16(buffer, p, height);
}

std::size_t ShapeObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  p = RectObject::Serialize(buffer, p);
  p = PutU16(buffer, p, lineWidth);
  p = PutU8(buffer, p, filled);
  // The zero byte fills the record up to 16: 12 for the rectangle, 2 for the line width, 1 for
  // filled and this one.
  return PutU8(buffer, p, 0);
}

std::size_t RoundRectObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  p = ShapeObject::Serialize(buffer, p);
  p = PutU16(buffer, p, radiusX);
  return PutU16(buffer, p, radiusY);
}

std::size_t ArcObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  p = ShapeObject::Serialize(buffer, p);
  p = PutU16(buffer, p, startAngle);
  return PutU16(buffer, p, endAngle);
}

std::size_t PlainTextObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  // The same 16-bit length feeds GetSize, the length field and the copy, so the three agree even
  // for a text above 65535 bytes, of which only size modulo 65536 bytes are sent.
  const std::uint16_t n = TextLength();
  p = PutU32(buffer, p, GetType());
  p = PutU16(buffer, p, x);
  p = PutU16(buffer, p, y);
  p = PutU16(buffer, p, n);
  std::memcpy(buffer + p, text.data(), n);
  return PadTo4(buffer, p + n);
}

std::size_t ImageObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  p = RectObject::Serialize(buffer, p);
  p = PutU32(buffer, p, std::uint32_t(imageId));
  // The order in the braces is the order on the wire. Eight fields of 2 bytes after 12 for the
  // rectangle and 4 for the id make the 32 of GetSize.
  for (std::uint16_t v : {alpha, angle, centreX, centreY, sourceX, sourceY, sourceWidth, sourceHeight})
    p = PutU16(buffer, p, v);
  return p;
}

std::size_t LineObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  p = PutU32(buffer, p, GetType());
  for (std::uint16_t v : {x1, y1, x2, y2, lineWidth, style}) p = PutU16(buffer, p, v);
  return p;
}

std::uint32_t PolylineObject::GetType() const {
  switch (kind) {
    case kOpen: return kPolylineObject;
    case kStrip: return kLineStripObject;
    case kFilled: return kFilledPolygonObject;
    case kOutlined: return kOutlinedPolygonObject;
    default: KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "Unknown polyline object type!\n"; return 0xFFFFFFFFu;
  }
}

// Three points take 8 + 24 = 32 bytes, or 36 when outlined, because only that kind carries a fill
// colour.
std::size_t PolylineObject::GetSize() const { return 8 + 8 * std::size_t(PointCount()) + (kind == kOutlined ? 4 : 0); }

std::size_t PolylineObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  const std::uint16_t n = PointCount();
  p = PutU32(buffer, p, GetType());
  p = PutU16(buffer, p, lineWidth);
  p = PutU16(buffer, p, n);
  // Runs over whole pairs, so an odd last value in points is left out.
  for (std::size_t i = 0; i < 2 * std::size_t(n); ++i) p = PutF32(buffer, p, points[i]);
  if (kind == kOutlined) p = PutU32(buffer, p, fillColour);
  return p;
}

std::size_t FontObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  p = PutU32(buffer, p, GetType());
  p = PutU32(buffer, p, std::uint32_t(fontId));
  p = PutU16(buffer, p, size);
  p = PutU8(buffer, p, italic ? 1 : 0);
  return PutU8(buffer, p, bold ? 1 : 0);
}

// 0xFF102030 gives alpha FF, red 10, green 20 and blue 30; Serialize sends them as 30 20 10 FF,
// the little-endian bytes of the same number.
std::unique_ptr<ColorObject> ColorObject::FromArgb(std::uint32_t argb) {
  std::unique_ptr<ColorObject> c(new ColorObject);
  c->blue = std::uint8_t(argb);
  c->green = std::uint8_t(argb >> 8);
  c->red = std::uint8_t(argb >> 16);
  c->alpha = std::uint8_t(argb >> 24);
  return c;
}

std::size_t ColorObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  p = PutU32(buffer, p, GetType());
  p = PutU8(buffer, p, blue);
  p = PutU8(buffer, p, green);
  p = PutU8(buffer, p, red);
  return PutU8(buffer, p, alpha);
}

std::size_t FrameStylesObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  p = PutU32(buffer, p, GetType());
  p = PutU8(buffer, p, outerWidth0);
  p = PutU8(buffer, p, innerWidth0);
  p = PutU8(buffer, p, innerWidth2);
  p = PutU8(buffer, p, 0);
  for (std::uint32_t c : colours0) p = PutU32(buffer, p, c);
  for (std::uint32_t c : colours1) p = PutU32(buffer, p, c);
  return p;
}

std::size_t FrameObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  p = RectObject::Serialize(buffer, p);
  // One style byte at offset 12, then three zeros up to 16.
  p = PutU8(buffer, p, WireStyle());
  return PadTo4(buffer, p);
}

std::uint8_t TextBoxObject::QuadrantOf(int degrees) {
  switch (degrees) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
  }
}

std::size_t TextBoxObject::Serialize(std::uint8_t* buffer, std::size_t p) const {
  const std::uint16_t n = TextLength();
  p = PutU32(buffer, p, GetType());
  for (std::uint16_t v : {x, y, width, height}) p = PutU16(buffer, p, v);
  for (std::uint8_t v : {alignA, alignB, quadrant, multiLine}) p = PutU8(buffer, p, v);
  p = PutU16(buffer, p, n);
  std::memcpy(buffer + p, text.data(), n);
  // The fixed part is 4 + 8 + 4 + 2 = 18 bytes, so a text of 3 bytes ends at 21 and is padded to
  // 24.
  return PadTo4(buffer, p + n);
}

void DrawObjectList::Add(std::unique_ptr<DrawObject> object) {
  if (!object) return;
  // Red, blue, line keeps blue and the line; red, line, blue keeps all three, as the line was
  // drawn in red. Only the last object is compared, so the order of drawing is never changed.
  if (!m_objects.empty() && !object->IsDrawing() && m_objects.back()->GetType() == object->GetType())
    m_objects.pop_back();
  m_objects.push_back(std::move(object));
}

std::unique_ptr<WsMessage> DrawObjectList::BuildPacket(std::uint16_t screenWidth, std::uint16_t screenHeight) const {
  // The packet header: 4 bytes for the message type and 2 each for the screen's width and height.
  std::size_t length = 8;
  for (const auto& object : m_objects) length += object->GetSize();
  if (length > 0xFFFFFFFFu) return nullptr;
  std::unique_ptr<WsMessage> message(new WsMessage(std::uint32_t(length), WsMessage::kBinary));
  std::uint8_t* data = message->GetData();
  std::size_t p = PutU32(data, 0, kDrawData);
  p = PutU16(data, p, screenWidth);
  p = PutU16(data, p, screenHeight);
  for (const auto& object : m_objects) {
    // An object that would write beyond the message stops the build.
    if (p + object->GetSize() > length) {
      // One past the length can never equal it, so the check after the loop logs the error and
      // returns null; the unfinished message is freed by its unique_ptr.
      p = length + 1;
      break;
    }
    p = object->Serialize(data, p);
  }
  if (p != length) {
    KPN_LOG(kq::Logger::Log::Error, "RodAziz") << "The expected size of the packet does not match the real size!\n";
    return nullptr;
  }
  return message;
}

}  // namespace WebInterface
