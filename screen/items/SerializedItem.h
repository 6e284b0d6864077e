// The creator of one screen item: built for the item's type id, it reads
// the item's own record, makes its control and reads the appearance records
// that follow. AppearanceLayersAbs turns appearance records into layers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "screen/items/ScreenRecords.h"

class CGUICompositeObject;

namespace KPN {
namespace Utility {
class FileStream;
}
namespace Controls {
class Control;
class Layer;
class ScreenContainerBuildAbs;
}  // namespace Controls
namespace DeSer {

class ScreenDeserializer;
class ScreenEnvironmentAbs;

// Makes the layers of appearance records (record bytes as in the file).
// Each answers the new layer, or null: the layer is then not added.
class AppearanceLayersAbs {
 public:
  static constexpr std::size_t kTextStyleSize = 32;
  static constexpr std::size_t kBackgroundSize = 12;
  static constexpr std::size_t kFrameSize = 36;
  virtual ~AppearanceLayersAbs() = default;
  // The background of a text style record (its two colours, its blink bit).
  virtual Controls::Layer* MakeTextBackgroundLayer(Controls::Control& control, const uint8_t* textStyle) = 0;
  virtual Controls::Layer* MakeTextLayer(Controls::Control& control, const uint8_t* textStyle, bool immediate) = 0;
  virtual Controls::Layer* MakeBackgroundLayer(Controls::Control& control, uint32_t firstColour, uint32_t secondColour,
                                               bool blink) = 0;
  virtual Controls::Layer* MakeFrameLayer(Controls::Control& control, const uint8_t* frame) = 0;
};

// Until the layer classes exist: no layer is made.
class AppearanceLayersNull : public AppearanceLayersAbs {
 public:
  Controls::Layer* MakeTextBackgroundLayer(Controls::Control&, const uint8_t*) override { return nullptr; }
  Controls::Layer* MakeTextLayer(Controls::Control&, const uint8_t*, bool) override { return nullptr; }
  Controls::Layer* MakeBackgroundLayer(Controls::Control&, uint32_t, uint32_t, bool) override { return nullptr; }
  Controls::Layer* MakeFrameLayer(Controls::Control&, const uint8_t*) override { return nullptr; }
};

// A record cleared first, so that a short read at the end of the file
// leaves zeros behind what was read. size: the bytes to read, at most N.
template <std::size_t N>
struct ClearedRecord {
  uint8_t bytes[N];
  template <class Stream>
  explicit ClearedRecord(Stream& stream, std::size_t size = N) {
    std::memset(bytes, 0, N);
    stream.Read(bytes, static_cast<uint32_t>(std::min(size, N)));
  }
};

// What every creator is given for its item.
struct ItemContext {
  const ObjectHeader& header;
  CGUICompositeObject* parent;  // the screen's composite or the open container's
  Controls::ScreenContainerBuildAbs& screen;
  ScreenEnvironmentAbs& environment;
  ScreenDeserializer& deserializer;
  std::pair<uint32_t, uint32_t> context;
  bool incremental;
};

class SerializedItem {
 public:
  SerializedItem(const ItemContext& context, uint8_t appearanceCount)
      : m_context(context), m_appearanceCount(appearanceCount) {}
  virtual ~SerializedItem() = default;
  SerializedItem(const SerializedItem&) = delete;
  SerializedItem& operator=(const SerializedItem&) = delete;

  // The new control, or null when the item makes none (it is then skipped).
  // Errors in the item's data throw.
  virtual Controls::Control* Deserialize(Utility::FileStream& stream) = 0;
  // Reads the appearance records of the header's kind and adds their layers.
  void DeserializeAttachments(Utility::FileStream& stream, Controls::Control& control);

 protected:
  const ItemContext& Context() const { return m_context; }
  void SetAppearanceCount(uint8_t count) { m_appearanceCount = count; }

 private:
  const ItemContext& m_context;
  uint8_t m_appearanceCount;
};

}  // namespace DeSer
}  // namespace KPN
