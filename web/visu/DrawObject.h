// The drawing objects that a web visualisation process sends to its browser
// and the list that collects one frame of them: every drawing call of the
// web renderer becomes one small object, and a frame's objects go out as
// one draw-data packet. All integers little-endian, every object padded to
// a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace WebInterface {

class WsMessage;

// Writers of the wire's little-endian fields; each returns the position
// after the field.
std::size_t PutU8(std::uint8_t* buffer, std::size_t position, std::uint8_t value);
std::size_t PutU16(std::uint8_t* buffer, std::size_t position, std::uint16_t value);
std::size_t PutU32(std::uint8_t* buffer, std::size_t position, std::uint32_t value);
std::size_t PutF32(std::uint8_t* buffer, std::size_t position, float value);
// Zero bytes up to the next multiple of 4.
std::size_t PadTo4(std::uint8_t* buffer, std::size_t position);
inline std::size_t Padded(std::size_t n) { return n == 0 ? 0 : ((n - 1) | 3) + 1; }

enum DrawObjectType : std::uint32_t {
  kRoundRectObject = 0,
  kArcObject = 1,
  kPlainTextObject = 2,
  kImageObject = 3,
  kClipRectObject = 4,
  kLineObject = 5,
  kPolylineObject = 6,
  kFontObject = 7,
  kColorObject = 8,
  kLineStripObject = 9,
  kFilledPolygonObject = 10,
  kOutlinedPolygonObject = 11,
  kFrameStylesObject = 14,
  kFrameObject = 15,
  kTextBoxObject = 16,
};

class DrawObject {
 public:
  virtual ~DrawObject() {}
  // Writes the object at position; returns the position after it.
  virtual std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const = 0;
  virtual std::uint32_t GetType() const = 0;
  // Bytes Serialize writes, a multiple of 4.
  virtual std::size_t GetSize() const = 0;
  // False for the state objects (colour, clip rectangle).
  virtual bool IsDrawing() const { return true; }
};

class RectObject : public DrawObject {
 public:
  std::uint16_t x = 0, y = 0, width = 100, height = 100;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::size_t GetSize() const override { return 12; }
};

class ShapeObject : public RectObject {
 public:
  std::uint16_t lineWidth = 1;
  std::uint8_t filled = 0;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::size_t GetSize() const override { return 16; }
};

class RoundRectObject : public ShapeObject {
 public:
  std::uint16_t radiusX = 0, radiusY = 0;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kRoundRectObject; }
  std::size_t GetSize() const override { return 20; }
};

// Degrees; 0 to 360 is a full ellipse in the rectangle.
class ArcObject : public ShapeObject {
 public:
  std::uint16_t startAngle = 0, endAngle = 360;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kArcObject; }
  std::size_t GetSize() const override { return 20; }
};

// A line of text at a position, in the current font and colour.
class PlainTextObject : public DrawObject {
 public:
  std::uint16_t x = 0, y = 0;
  std::string text;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kPlainTextObject; }
  std::size_t GetSize() const override { return Padded(10 + TextLength()); }

 protected:
  std::uint16_t TextLength() const { return std::uint16_t(text.size() & 0xFFFF); }
};

class ImageObject : public RectObject {
 public:
  std::int32_t imageId = 0;
  std::uint16_t alpha = 255, angle = 0, centreX = 0, centreY = 0;
  std::uint16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kImageObject; }
  std::size_t GetSize() const override { return 32; }
};

class ClipRectObject : public RectObject {
 public:
  std::uint32_t GetType() const override { return kClipRectObject; }
  bool IsDrawing() const override { return false; }
};

class LineObject : public DrawObject {
 public:
  enum Style : std::uint16_t { kSolid = 0, kDotted = 3 };
  std::uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, lineWidth = 1, style = kSolid;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kLineObject; }
  std::size_t GetSize() const override { return 16; }
};

class PolylineObject : public DrawObject {
 public:
  // 0 open polyline, 1 line strip, 2 filled in the current colour
  // (triangles, fans), 3 outlined in the current colour and filled with
  // fillColour.
  enum Kind { kOpen = 0, kStrip = 1, kFilled = 2, kOutlined = 3 };
  int kind = kOpen;
  std::uint16_t lineWidth = 1;
  std::vector<float> points;  // x, y pairs
  std::uint32_t fillColour = 0;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  // All bits set, and an error in the log, for an unknown kind.
  std::uint32_t GetType() const override;
  std::size_t GetSize() const override;
  std::uint16_t PointCount() const { return std::uint16_t((points.size() / 2) & 0xFFFF); }
};

// The font of the following texts. The face id names the font table's
// face; italic and bold travel in what is the record's padding.
class FontObject : public DrawObject {
 public:
  std::int32_t fontId = 1;
  std::uint16_t size = 12;
  bool italic = false, bold = false;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kFontObject; }
  std::size_t GetSize() const override { return 12; }
};

class ColorObject : public DrawObject {
 public:
  std::uint8_t blue = 0, green = 0, red = 0, alpha = 255;
  static std::unique_ptr<ColorObject> FromArgb(std::uint32_t argb);
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kColorObject; }
  std::size_t GetSize() const override { return 8; }
  bool IsDrawing() const override { return false; }
};

class FrameStylesObject : public DrawObject {
 public:
  std::uint8_t outerWidth0 = 0, innerWidth0 = 0, innerWidth2 = 0;
  std::uint32_t colours0[3] = {0, 0, 0};
  std::uint32_t colours1[3] = {0, 0, 0};
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kFrameStylesObject; }
  std::size_t GetSize() const override { return 32; }
};

class FrameObject : public RectObject {
 public:
  // The renderer's frame style; styles 0 and 1 go out as 1 and 2, any
  // other as 0.
  int style = 0;
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kFrameObject; }
  std::size_t GetSize() const override { return 16; }
  std::uint8_t WireStyle() const { return style == 0 ? 1 : style == 1 ? 2 : 0; }
};

class TextBoxObject : public PlainTextObject {
 public:
  std::uint16_t width = 0, height = 0;
  std::uint8_t alignA = 0, alignB = 0;
  std::uint8_t quadrant = 0;
  std::uint8_t multiLine = 0;
  // 0, 90, 180 and 270 degrees give 0 to 3, any other angle 0.
  static std::uint8_t QuadrantOf(int degrees);
  std::size_t Serialize(std::uint8_t* buffer, std::size_t position) const override;
  std::uint32_t GetType() const override { return kTextBoxObject; }
  std::size_t GetSize() const override { return Padded(18 + TextLength()); }
};

// The pending objects of one frame, in queue order.
class DrawObjectList {
 public:
  // Takes the object; a state object replaces a directly preceding one of
  // its own type, so consecutive colour or clip changes collapse.
  void Add(std::unique_ptr<DrawObject> object);
  void Clear() { m_objects.clear(); }
  bool Empty() const { return m_objects.empty(); }
  std::size_t Count() const { return m_objects.size(); }
  const std::list<std::unique_ptr<DrawObject> >& Objects() const { return m_objects; }
  // One draw-data message of the pending objects for a screen of that
  // size; nothing (and an error in the log) when the written length is not
  // the computed one. The list stays as it is.
  std::unique_ptr<WsMessage> BuildPacket(std::uint16_t screenWidth, std::uint16_t screenHeight) const;

 private:
  std::list<std::unique_ptr<DrawObject> > m_objects;
};

}  // namespace WebInterface
