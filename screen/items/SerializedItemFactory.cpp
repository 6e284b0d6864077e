/*
 * Finds the creator for an item's type id, runs it on the stream and hands the finished control to
 * the screen. The default table is filled once by the row functions of the item families and is
 * only read afterwards. Creating an item also tells the deserializer whether the item is still to
 * be counted, which differs for containers.
 */
#include "screen/items/SerializedItemFactory.h"

#include "controls/foundation/Control.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include "screen/items/BasicItems.h"
#include "screen/items/ButtonItems.h"
#include "screen/items/ContainerItems.h"
#include "screen/items/ListItems.h"
#include "screen/items/ValueItems.h"
#include "screen/items/ScreenDeserializer.h"

namespace KPN {
namespace DeSer {

namespace {

// The creators of the runtime by type id. Types 0, 1, 1018 and 1026 never
// get a row: they fail the screen.
std::map<uint16_t, SerializedItemFactory::Row> DefaultRows() {
  std::map<uint16_t, SerializedItemFactory::Row> rows;
  AddBasicItemRows(rows);
  AddButtonItemRows(rows);
  AddValueItemRows(rows);
  AddListItemRows(rows);
  AddContainerItemRows(rows);
  return rows;
}

}  // namespace

const SerializedItemFactory& SerializedItemFactory::Default() {
  // Built on the first call and shared from then on; the language makes this initialisation run
  // once even with several threads.
  static const SerializedItemFactory factory(DefaultRows());
  return factory;
}

bool SerializedItemFactory::Create(ScreenDeserializer& deserializer, Utility::FileStream& stream,
                                   CGUICompositeObject* parent, Controls::ScreenContainerBuildAbs& screen,
                                   const ObjectHeader& header, std::pair<uint32_t, uint32_t> context,
                                   bool incremental) const {
  // Set again for each item, because a container before this one may have left it false.
  deserializer.SetCountThisItem(true);
  const uint16_t typeId = header.TypeId();
  const auto row = m_rows.find(typeId);
  if (row == m_rows.end()) return false;
  if (row->second.container) {
    // The slot is consumed before the creator runs, so a container whose creator makes no control
    // has still used it.
    deserializer.ConsumeChildSlot();
    deserializer.SetCountThisItem(false);
  }
  // The creator keeps a reference to this context, not a copy. It is declared before the creator
  // and therefore outlives it.
  const ItemContext itemContext{header,       parent,  screen,     deserializer.GetEnvironment(),
                                deserializer, context, incremental};
  std::unique_ptr<SerializedItem> creator = row->second.creator(itemContext);
  Controls::Control* control = creator ? creator->Deserialize(stream) : nullptr;
  // An item that makes no control is still a success: the caller gets true and nothing is
  // registered.
  if (control) {
    control->SetFlag(header.MayShowThrough());
    control->SetTypeId(typeId);
    control->SetIndex(static_cast<int32_t>(header.Index()));
    screen.RegisterControl(control);
  }
  return true;
}

}  // namespace DeSer
}  // namespace KPN
