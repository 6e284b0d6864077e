/*
 * Builds the basic screen objects from their stored records. A factory row makes a creator for an
 * item's context; its Deserialize reads the record, constructs the object, binds the tags and
 * hangs the object under its parent. Records are read from the stream in stored order, so the
 * sizes and the sequence of reads have to match the stored data.
 */
#include "screen/items/BasicItems.h"

#include "controls/images/ImageControl.h"
#include "screen/items/ItemTypes.h"
#include "screen/items/ScreenEnvironmentAbs.h"

#include <algorithm>
#include <cstring>

#include "controls/foundation/BasicObjects.h"
#include "controls/foundation/ShapeObject.h"
#include "controls/foundation/StyleRecords.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "project/ProjectAbs.h"
#include "project/file/ByteFields.h"
#include "render/RunnerGUIImpl.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/SerializedItem.h"
#include "utility/FileStream.h"

namespace KPN {
namespace DeSer {

namespace {

// Stored sizes in bytes of the records after the item header. They set how much is taken from the
// stream, so a wrong size shifts whatever is read next.
const std::size_t kLineRecord = 28;
const std::size_t kShapeRecord = 32;
const std::size_t kRoundedRecord = 36;
const std::size_t kEllipseRecord = 32;
const std::size_t kPolygonRecord = 34;
const std::size_t kPointSize = 4;

// Stores the low byte first whatever the host's byte order: 0x1234 becomes 34 12, and -2 becomes
// FE FF. The layout must match what I16 reads back.
void PutI16(uint8_t* at, int16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

int16_t I16(const uint8_t* at) { return static_cast<int16_t>(U16At(at, 0)); }

const Controls::TableColors& FrameSettings(Controls::ScreenContainerBuildAbs& screen) {
  return FrameSettingsOf(screen);
}

// The steps every basic creator shares once its object exists.
class BasicItem : public SerializedItem {
 public:
  explicit BasicItem(const ItemContext& context) : SerializedItem(context, 0) {}

 protected:
  // Binds the header's tags before the object joins its parent. Lines and static texts go to Hang
  // directly: a line binds from its corrected header copy, and a static text has a step of its own
  // between binding and hanging.
  template <class Object>
  Controls::Control* Finish(Object* object, bool redraw) {
    object->BindTags(false, Context().header.Data() + Controls::Control::kBindingOffset, nullptr);
    return Hang(object, redraw);
  }
  template <class Object>
  Controls::Control* Hang(Object* object, bool redraw) {
    object->SetFocussable(false);
    if (redraw) object->SetValueHandler(new Controls::RedrawAction(*object));
    // The object goes to the enclosing composite if there is one, otherwise to the screen itself.
    if (Context().parent)
      Context().parent->AddObject(object);
    else
      Context().screen.AddChild(object);
    return object;
  }
};

class LineItem : public BasicItem {
 public:
  using BasicItem::BasicItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<kLineRecord> line(stream);
    // The header's rectangle and the record's end points get the same
    // correction.
    uint8_t header[Controls::Control::kRecordSize];
    // The correction works on a copy, so the context's header keeps the stored rectangle.
    std::memcpy(header, Context().header.Data(), sizeof header);
    uint8_t* rect = header + Controls::Control::kRectOffset;
    int16_t l = I16(rect), t = I16(rect + 2), r = I16(rect + 4), b = I16(rect + 6);
    // A vertical line with the rectangle 10, 20, 10, 50 gets the bottom 49.
    ShortenLine(l, t, r, b);
    PutI16(rect, l), PutI16(rect + 2, t), PutI16(rect + 4, r), PutI16(rect + 6, b);
    // The end points keep their drawing direction, so either one can lose the pixel: from (10, 50)
    // to (10, 20) it is y1 that drops to 49.
    int16_t x1 = I16(line.bytes + 20), y1 = I16(line.bytes + 22), x2 = I16(line.bytes + 24), y2 = I16(line.bytes + 26);
    ShortenLine(x1, y1, x2, y2);
    PutI16(line.bytes + 20, x1), PutI16(line.bytes + 22, y1), PutI16(line.bytes + 24, x2), PutI16(line.bytes + 26, y2);
    auto* object = new Controls::Line(&Context().screen, header, line.bytes);
    object->BindTags(false, header + Controls::Control::kBindingOffset, nullptr);
    object->StartBlinking();
    return Hang(object, true);
  }
};

class ShapeItem : public BasicItem {
 public:
  using BasicItem::BasicItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    // One creator serves both rectangle types. Type 4 stores two more 16-bit words, the corner
    // sizes at offsets 32 and 34; for the other type these bytes are not taken from the stream.
    const bool rounded = Context().header.TypeId() == 4;
    ClearedRecord<kRoundedRecord> shape(stream, rounded ? kRoundedRecord : kShapeRecord);
    const uint8_t* header = Context().header.Data();
    auto* object = new Controls::ShapeObject(&Context().screen, header, shape.bytes);
    const uint8_t* rect = header + Controls::Control::kRectOffset;
    // The first radius is limited by the rectangle's width, the second by its height.
    object->SetCornerRadii(CornerRadius(I16(shape.bytes + 32), static_cast<int16_t>(I16(rect + 4) - I16(rect))),
                           CornerRadius(I16(shape.bytes + 34), static_cast<int16_t>(I16(rect + 6) - I16(rect + 2))));
    Controls::Control* control = Finish(object, true);
    object->StartBlinking();
    return control;
  }
};

class EllipseItem : public BasicItem {
 public:
  using BasicItem::BasicItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<kEllipseRecord> ellipse(stream);
    auto* object = new Controls::Ellipse(&Context().screen, Context().header.Data(), ellipse.bytes);
    Controls::Control* control = Finish(object, true);
    object->StartBlinking();
    return control;
  }
};

class PolygonItem : public BasicItem {
 public:
  using BasicItem::BasicItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<kPolygonRecord> polygon(stream);
    auto* object = new Controls::Polygon(&Context().screen, Context().header.Data(), polygon.bytes);
    // The point list lies inside the item, whose length the walk checked.
    const uint16_t count = U16At(polygon.bytes, 32);
    // The length counts 16-bit words, hence the doubling. If 22 bytes remain after header and
    // record, 22 / 4 gives 5 points, and a stored count of 8 is cut to 5.
    const uint64_t room = uint64_t(Context().header.LengthWords()) * 2;
    const uint64_t used = ObjectHeader::kSize + kPolygonRecord;
    // The comparison guards the unsigned subtraction, which would wrap to a huge number for an
    // item shorter than its fixed part.
    const uint16_t fits =
        room > used ? static_cast<uint16_t>(std::min<uint64_t>(count, (room - used) / kPointSize)) : 0;
    std::vector<uint8_t> points(std::size_t(fits) * kPointSize, 0);
    if (fits) stream.Read(points.data(), static_cast<uint32_t>(points.size()));
    // SetPoints is called even when no point fits; the count is then 0 and the data pointer may be
    // null.
    object->SetPoints(points.data(), fits);
    Controls::Control* control = Finish(object, true);
    object->StartBlinking();
    return control;
  }
};

class StaticTextItem : public BasicItem {
 public:
  using BasicItem::BasicItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    Controls::VisualProperties properties;
    ReadTextStyle(properties, stream);
    auto* object = new Controls::StaticText(&Context().screen, Context().header.Rect(), properties);
    object->BindTags(false, Context().header.Data() + Controls::Control::kBindingOffset, nullptr);
    // This is the text object's own Finish, not the one of BasicItem; it comes after the tags are
    // bound and before the text joins its parent.
    object->Finish(FrameSettings(Context().screen), Context().incremental);
    return Hang(object, false);
  }
};

// Image (type 8): a word whose first byte's bit 0 makes it operable, then
// the frame record of its picture.
class ImageItem : public BasicItem {
 public:
  using BasicItem::BasicItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ClearedRecord<4> word(stream);
    Controls::FrameProperties picture;
    ReadFrameStyle(picture, stream);
    auto* object = new Controls::ImageControl(&Context().screen, Context().header.Data(), U32At(word.bytes, 0),
                                              Context().environment.GetImageState());
    // The picture layer is made before the control joins its parent.
    object->MakePictureLayer(picture);
    return Finish(object, false);
  }
};

template <class Item>
SerializedItemFactory::Row RowOf(uint16_t typeId) {
  // The lambda captures nothing, so one row can serve any number of items; each call makes a new
  // creator for the context it is given.
  return SerializedItemFactory::Row{
      typeId, [](const ItemContext& context) { return std::unique_ptr<SerializedItem>(new Item(context)); }, false};
}

}  // namespace

void ShortenLine(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  // The second test sees the result of the first. (5, 5) to (5, 9) becomes (5, 5) to (5, 8) and
  // stops there, but (5, 5) to (5, 6) first becomes (5, 5) to (5, 5), now also counts as
  // horizontal and ends at (4, 5).
  if (x1 == x2) {
    if (y2 >= y1)
      --y2;
    else
      --y1;
  }
  if (y1 == y2) {
    if (x2 >= x1)
      --x2;
    else
      --x1;
  }
}

int32_t CornerRadius(int16_t corner, int16_t extent) {
  // Corner 20 with extent 30 gives min(10, 15) = 10, stored as 655360; corner 50 is held at 15,
  // stored as 983040. Odd sizes lose their half: 7 gives 3.
  const int32_t half = corner / 2;
  const int32_t limit = extent / 2;
  return std::min(half, limit) << 16;
}

void AddBasicItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows) {
  rows[ItemType::Line] = RowOf<LineItem>(ItemType::Line);
  // Both rectangle types share ShapeItem, which tells them apart by the type id in the header.
  // Assigning through the index replaces a row that already exists for a type.
  rows[ItemType::Rectangle] = RowOf<ShapeItem>(ItemType::Rectangle);
  rows[ItemType::RoundedRectangle] = RowOf<ShapeItem>(ItemType::RoundedRectangle);
  rows[ItemType::Ellipse] = RowOf<EllipseItem>(ItemType::Ellipse);
  rows[ItemType::Polygon] = RowOf<PolygonItem>(ItemType::Polygon);
  rows[ItemType::StaticText] = RowOf<StaticTextItem>(ItemType::StaticText);
  rows[ItemType::Image] = RowOf<ImageItem>(ItemType::Image);
}

}  // namespace DeSer
}  // namespace KPN
