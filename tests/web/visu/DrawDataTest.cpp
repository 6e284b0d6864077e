// The drawing objects and the draw-data packet, byte for byte.
#include "web/links/WsMessage.h"
#include "web/visu/DrawObject.h"
#include "web/visu/LinkMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace WebInterface;

// The buffer is eight bytes too long and filled with 0xAA. A padding byte that Serialize skips
// then shows up as 0xAA instead of 0, and a small overrun stays inside the buffer and is caught by
// the comparison of the end with GetSize.
std::vector<std::uint8_t> Bytes(const DrawObject& o) {
  std::vector<std::uint8_t> out(o.GetSize() + 8, 0xAA);
  const std::size_t end = o.Serialize(out.data(), 0);
  EXPECT_EQ(o.GetSize(), end) << "type " << o.GetType();
  out.resize(end);
  return out;
}

// A list that yields no message gives an empty vector, which fails the caller's comparison instead
// of crashing the test.
std::vector<std::uint8_t> Packet(const DrawObjectList& list, std::uint16_t w = 800, std::uint16_t h = 480) {
  std::unique_ptr<WsMessage> m = list.BuildPacket(w, h);
  if (!m) return {};
  EXPECT_TRUE(m->IsBinary());
  return std::vector<std::uint8_t>(m->GetData(), m->GetData() + m->GetLength());
}

template <class T>
std::unique_ptr<DrawObject> Make() {
  return std::unique_ptr<DrawObject>(new T);
}

TEST(DrawData, EmptyPacketIsCodeAndScreenSize) {
  DrawObjectList list;
  // The code 3 takes four bytes, then come 800 = 0x0320 and 480 = 0x01E0, each with its low byte
  // first.
  EXPECT_EQ((std::vector<std::uint8_t>{3, 0, 0, 0, 0x20, 0x03, 0xE0, 0x01}), Packet(list));
}

TEST(DrawData, SizesOfEveryObject) {
  PolylineObject three;
  // Six floats are three points. With 8 bytes in front that makes 8 + 24 = 32, and the outlined
  // kind adds 4 bytes of fill colour for 36.
  three.points.assign(6, 1.5f);
  PolylineObject outlined;
  outlined.kind = PolylineObject::kOutlined;
  outlined.points.assign(6, 1.5f);
  PlainTextObject text;
  text.text = "abc";
  TextBoxObject emptyBox;
  TextBoxObject box;
  box.text = "abcdef";
  // The temporaries bound to the reference members live as long as the array because this is brace
  // initialisation of an aggregate. With a constructor in the struct they would be gone before the
  // loop.
  const struct {
    const DrawObject& object;
    std::uint32_t type;
    std::size_t size;
  } cases[] = {
      {RoundRectObject(), 0, 20},
      {ArcObject(), 1, 20},
      {text, 2, 16},
      {ImageObject(), 3, 32},
      {ClipRectObject(), 4, 12},
      {LineObject(), 5, 16},
      {three, 6, 32},
      {outlined, 11, 36},
      {FontObject(), 7, 12},
      {ColorObject(), 8, 8},
      {FrameStylesObject(), 14, 32},
      {FrameObject(), 15, 16},
      {emptyBox, 16, 20},
      {box, 16, 24},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.type, c.object.GetType());
    EXPECT_EQ(c.size, c.object.GetSize()) << c.type;
    EXPECT_EQ(c.size, Bytes(c.object).size()) << c.type;
  }
}

TEST(DrawData, LayoutsAreLittleEndianAndPadded) {
  PlainTextObject text;
  text.x = 0x0102;
  text.y = 7;
  text.text = "abc";
  // The length field holds 3, the real count of characters; the three zeros behind them only fill
  // the object up to a multiple of four, 13 to 16.
  EXPECT_EQ((std::vector<std::uint8_t>{2, 0, 0, 0, 2, 1, 7, 0, 3, 0, 'a', 'b', 'c', 0, 0, 0}), Bytes(text));

  ArcObject arc;
  arc.x = 1, arc.y = 2, arc.width = 3, arc.height = 4, arc.lineWidth = 2, arc.filled = 1;
  arc.startAngle = 90, arc.endAngle = 180;
  EXPECT_EQ((std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 2, 0, 1, 0, 90, 0, 180, 0}), Bytes(arc));

  std::unique_ptr<ColorObject> colour = ColorObject::FromArgb(0x80112233);
  // The colour goes out as blue, green, red, alpha, which is the ARGB number with its low byte
  // first.
  EXPECT_EQ((std::vector<std::uint8_t>{8, 0, 0, 0, 0x33, 0x22, 0x11, 0x80}), Bytes(*colour));

  PolylineObject line;
  line.kind = PolylineObject::kOutlined;
  line.lineWidth = 3;
  line.points = {1.0f, 2.0f};
  line.fillColour = 0xFF00FF00;
  const std::vector<std::uint8_t> p = Bytes(line);
  ASSERT_EQ(20u, p.size());
  EXPECT_EQ(11, p[0]);
  EXPECT_EQ(3, p[4]);
  // The count is in points, not floats: the two values make one point. The fill colour follows the
  // points, so its offset moves with them, here 8 + 8 = 16.
  EXPECT_EQ(1, p[6]);
  float x = 0;
  std::memcpy(&x, &p[8], 4);
  EXPECT_EQ(1.0f, x);
  EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0xFF, 0x00, 0xFF}), std::vector<std::uint8_t>(p.begin() + 16, p.end()));

  FontObject font;
  font.fontId = 9;
  font.size = 14;
  font.bold = true;
  EXPECT_EQ((std::vector<std::uint8_t>{7, 0, 0, 0, 9, 0, 0, 0, 14, 0, 0, 1}), Bytes(font));
}

TEST(DrawData, TextBoxQuadrantAndFrameWireStyle) {
  const struct {
    int degrees;
    int quadrant;
  } angles[] = {{0, 0}, {90, 1}, {180, 2}, {270, 3}, {45, 0}, {-90, 0}, {360, 0}};
  for (const auto& a : angles) EXPECT_EQ(a.quadrant, TextBoxObject::QuadrantOf(a.degrees)) << a.degrees;
  const struct {
    int style;
    int wire;
  } styles[] = {{0, 1}, {1, 2}, {2, 0}, {7, 0}, {-1, 0}};
  for (const auto& s : styles) {
    FrameObject frame;
    frame.style = s.style;
    EXPECT_EQ(s.wire, Bytes(frame)[12]) << s.style;
  }
}

// Of neighbouring state objects of the same type only the last has an effect, so the earlier ones
// are dropped. Lines are drawn and all stay. The clip rectangle after the third colour is of
// another type and ends the run, so both are kept.
TEST(DrawData, StateObjectsCollapseIntoTheLastOfARun) {
  DrawObjectList list;
  list.Add(ColorObject::FromArgb(0xFF000001));
  list.Add(ColorObject::FromArgb(0xFF000002));
  list.Add(Make<LineObject>());
  list.Add(Make<LineObject>());
  list.Add(ColorObject::FromArgb(0xFF000003));
  list.Add(Make<ClipRectObject>());
  list.Add(ColorObject::FromArgb(0xFF000004));
  std::vector<std::uint32_t> types;
  for (const auto& o : list.Objects()) types.push_back(o->GetType());
  EXPECT_EQ((std::vector<std::uint32_t>{8, 5, 5, 8, 4, 8}), types);
  // Blue 2 shows that the later colour of the first pair survived, not the earlier.
  EXPECT_EQ(2, static_cast<const ColorObject&>(*list.Objects().front()).blue);

  const std::vector<std::uint8_t> packet = Packet(list);
  EXPECT_EQ(8u + 8 + 16 + 16 + 8 + 12 + 8, packet.size());
  EXPECT_EQ(8, packet[8]);
  EXPECT_EQ(5, packet[16]);
}

TEST(DrawData, UnknownPolylineKindGoesOutAsTypeMinusOne) {
  DrawObjectList list;
  std::unique_ptr<PolylineObject> odd(new PolylineObject);
  odd->kind = 7;
  EXPECT_EQ(0xFFFFFFFFu, odd->GetType());
  list.Add(std::move(odd));
  // The 8 bytes of the packet's head plus 8 for a polyline without points: an unknown kind is
  // still sent, so the objects after it keep their place.
  EXPECT_EQ(16u, Packet(list).size());
}

}  // namespace
