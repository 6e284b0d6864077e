#include "screen/items/ListItems.h"

#include <algorithm>
#include <cstring>

#include "controls/foundation/Control.h"
#include "controls/foundation/StyleRecords.h"
#include "project/file/ByteFields.h"
#include "screen/items/ItemControlsAbs.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ItemTypes.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "utility/Exception.h"
#include "utility/FileStream.h"
#include "utility/Log.h"

namespace KPN {
namespace DeSer {

namespace {

// Reads size bytes of the item into a vector cleared first.
std::vector<uint8_t> ReadBytes(Utility::FileStream& stream, std::size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  if (size) stream.Read(bytes.data(), static_cast<uint32_t>(size));
  return bytes;
}

// How many entries of entrySize still fit into the item after used bytes.
uint64_t Fitting(const ObjectHeader& header, uint64_t used, uint64_t entrySize) {
  const uint64_t room = uint64_t(header.LengthWords()) * 2;
  return room > used ? (room - used) / entrySize : 0;
}

class RecordItem : public SerializedItem {
 public:
  explicit RecordItem(const ItemContext& context) : SerializedItem(context, 0) {}

 protected:
  ItemRecord Record(std::vector<uint8_t> bytes) const {
    return ItemRecord{Context().screen, Context().header, std::move(bytes)};
  }
  ItemControlsAbs& Makers() const { return Context().environment.GetItemControls(); }
};

class TrendGraphItem : public RecordItem {
 public:
  static constexpr std::size_t kSize = 256;
  using RecordItem::RecordItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    std::vector<uint8_t> record = ReadBytes(stream, kSize);
    const std::size_t entrySize = (record[4] & 1) ? 32 : 40;
    const uint64_t count =
        std::min<uint64_t>(record[10], Fitting(Context().header, ObjectHeader::kSize + kSize, entrySize));
    std::vector<uint8_t> entries = ReadBytes(stream, std::size_t(count) * entrySize);
    Controls::Control* control = Makers().MakeTrendGraph(Record(std::move(record)), entries);
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
    }
    return control;
  }
};

class RecipeItem : public RecordItem {
 public:
  using RecordItem::RecordItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    Controls::Control* control = Makers().MakeRecipe(Record(ReadBytes(stream, 52)));
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
    }
    return control;
  }
};

class AlarmListItem : public RecordItem {
 public:
  static constexpr std::size_t kSize = 196;
  using RecordItem::RecordItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    std::vector<uint8_t> record = ReadBytes(stream, kSize);
    std::vector<uint32_t> bits;
    const uint16_t count = U16At(record.data(), 156);
    if ((record[4] & 0x80) == 0 && count != 0) {
      const uint64_t words =
          std::min<uint64_t>(count / 32 + 1, Fitting(Context().header, ObjectHeader::kSize + kSize, 4));
      std::vector<uint8_t> raw = ReadBytes(stream, std::size_t(words) * 4);
      for (uint64_t i = 0; i < words; ++i) bits.push_back(U32At(raw.data(), std::size_t(i) * 4));
    }
    Controls::Control* control = Makers().MakeAlarmList(Record(std::move(record)), bits);
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
    }
    return control;
  }
};

class ParameterListItem : public RecordItem {
 public:
  static constexpr std::size_t kSize = 66;
  using RecordItem::RecordItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    std::vector<uint8_t> record = ReadBytes(stream, kSize);
    const uint64_t count =
        std::min<uint64_t>(U16At(record.data(), 64), Fitting(Context().header, ObjectHeader::kSize + kSize + 64, 2));
    std::vector<uint8_t> raw = ReadBytes(stream, std::size_t(count) * 2);
    std::vector<uint16_t> ids;
    for (uint64_t i = 0; i < count; ++i) ids.push_back(U16At(raw.data(), std::size_t(i) * 2));
    Controls::VisualProperties first, second;
    ReadTextStyle(first, stream);
    ReadTextStyle(second, stream);
    Controls::Control* control = Makers().MakeParameterList(Record(std::move(record)), ids, first, second);
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
    }
    return control;
  }
};

class ListBoxItem : public RecordItem {
 public:
  static constexpr std::size_t kSize = 20;
  using RecordItem::RecordItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    std::vector<uint8_t> record = ReadBytes(stream, kSize);
    const uint8_t content = Context().header.AppearanceKind();
    if (content != 0 && content != 5) {
      const char* text = "SerializedListBox::Deserialize: Unknown content type";
      KPN_LOG(kq::Logger::Log::Error, "SerializedItems") << text << "\n";
      throw Utility::Exception(text);
    }
    const bool dropDown = (record[12] & 1) != 0;
    const bool selectedOwn = record[14] == 2;  // byte 15 is the item height
    ListBoxSets sets;
    sets.texts.resize(4);
    if (content == 5) sets.frames.resize(4);
    auto readSet = [&](std::size_t i) {
      if (content == 5) ReadFrameStyle(sets.frames[i], stream);
      ReadTextStyle(sets.texts[i], stream);
    };
    readSet(0);
    if (dropDown) readSet(1);
    if (selectedOwn) {
      readSet(2);
    } else {
      sets.texts[2] = sets.texts[0];
      if (content == 5) sets.frames[2] = sets.frames[0];
    }
    if (dropDown) readSet(3);
    const bool doubles = (record[12] & 2) != 0;
    const std::size_t valueSize = doubles ? 8 : 4;
    const std::size_t setSize = content == 5 ? 36 + 32 : 32;
    const std::size_t sets_read = 1 + (dropDown ? 2 : 0) + (selectedOwn ? 1 : 0);
    const uint64_t count =
        std::min<uint64_t>(U16At(record.data(), 18),
                           Fitting(Context().header, ObjectHeader::kSize + kSize + sets_read * setSize, valueSize));
    std::vector<uint8_t> raw = ReadBytes(stream, std::size_t(count) * valueSize);
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t* at = raw.data() + i * valueSize;
      if (doubles) {
        const uint64_t bitsOf = uint64_t(U32At(at, 0)) | (uint64_t(U32At(at, 4)) << 32);
        double v;
        std::memcpy(&v, &bitsOf, sizeof v);
        sets.values.push_back(v);
      } else {
        sets.values.push_back(double(int32_t(U32At(at, 0))));
      }
    }
    Controls::Control* control = Makers().MakeListBox(Record(std::move(record)), sets);
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
    }
    return control;
  }
};

// Webcam, video player and HTML viewer: a record for the platform's maker.
template <std::size_t Size, int Kind>
class PlatformItem : public RecordItem {
 public:
  using RecordItem::RecordItem;
  Controls::Control* Deserialize(Utility::FileStream& stream) override {
    ItemRecord item = Record(ReadBytes(stream, Size));
    Controls::Control* control = Kind == 0   ? Makers().MakeWebcam(item)
                                 : Kind == 1 ? Makers().MakeVideoPlayer(item)
                                             : Makers().MakeHtmlViewer(item);
    if (control) {
      BindHeaderTags(Context(), *control);
      AddToParent(Context(), control->GetKitObject());
    }
    return control;
  }
};

}  // namespace

void AddListItemRows(std::map<uint16_t, SerializedItemFactory::Row>& rows) {
  rows[ItemType::TrendGraph] = ItemRow<TrendGraphItem>(ItemType::TrendGraph);
  rows[ItemType::Recipe] = ItemRow<RecipeItem>(ItemType::Recipe);
  rows[ItemType::AlarmList] = ItemRow<AlarmListItem>(ItemType::AlarmList);
  rows[ItemType::ParameterList] = ItemRow<ParameterListItem>(ItemType::ParameterList);
  rows[ItemType::Webcam] = ItemRow<PlatformItem<24, 0>>(ItemType::Webcam);
  rows[ItemType::VideoPlayer] = ItemRow<PlatformItem<12, 1>>(ItemType::VideoPlayer);
  rows[ItemType::ListBox] = ItemRow<ListBoxItem>(ItemType::ListBox);
  rows[ItemType::HtmlViewer] = ItemRow<PlatformItem<8, 2>>(ItemType::HtmlViewer);
}

}  // namespace DeSer
}  // namespace KPN
