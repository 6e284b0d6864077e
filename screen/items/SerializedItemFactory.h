// The dispatch of screen items by type id: one table of creators, one row
// per type id. A type id without a row fails the screen. The default table
// holds the creators of the controls that exist; tests make tables of their
// own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "screen/items/SerializedItem.h"

namespace KPN {
namespace DeSer {

class SerializedItemFactory {
 public:
  using Creator = std::function<std::unique_ptr<SerializedItem>(const ItemContext&)>;
  struct Row {
    uint16_t typeId;
    Creator creator;
    // Items that hold the following items as children (consume a child slot
    // of the open container themselves and are not counted again).
    bool container = false;
  };

  explicit SerializedItemFactory(std::map<uint16_t, Row> rows) : m_rows(std::move(rows)) {}
  // The table of the runtime.
  static const SerializedItemFactory& Default();

  bool Knows(uint16_t typeId) const { return m_rows.count(typeId) != 0; }

  // Builds the creator of the header's type id, lets it read the item and
  // registers the control it made with the screen. False only for a type id
  // without creator; the creator's own errors throw.
  bool Create(ScreenDeserializer& deserializer, Utility::FileStream& stream, CGUICompositeObject* parent,
              Controls::ScreenContainerBuildAbs& screen, const ObjectHeader& header,
              std::pair<uint32_t, uint32_t> context, bool incremental) const;

 private:
  std::map<uint16_t, Row> m_rows;
};

}  // namespace DeSer
}  // namespace KPN
