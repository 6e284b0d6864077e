// The makers of the controls whose classes live in other subsystems
// (bargraph, slider, gauge, trend graph, recipe control, alarm list,
// parameter list, list box, webcam, video player, HTML viewer, scrollable
// view, page, linked text list). The creators read the items' records
// completely and hand them here; each answers the new control, or null when
// it makes none (the item is then skipped; a container's children go to
// the screen). Key buttons register here with the controls that give their
// state. ItemControlsNull makes and binds nothing until those controls
// exist.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/foundation/FrameProperties.h"
#include "controls/foundation/VisualProperties.h"

class CGUICompositeObject;
class DisplayableValue;
class Value;

namespace KPN {
namespace Controls {
class Button;
class Control;
class ScreenContainerBuildAbs;
}  // namespace Controls
namespace DeSer {

class ObjectHeader;

// What every maker is given: the screen, the item header and the record.
struct ItemRecord {
  Controls::ScreenContainerBuildAbs& screen;
  const ObjectHeader& header;
  std::vector<uint8_t> record;
};

struct ListBoxSets {
  // normal, drop-down normal, selected, drop-down selected; frames only
  // for content type 5.
  std::vector<Controls::VisualProperties> texts;
  std::vector<Controls::FrameProperties> frames;
  std::vector<double> values;
};

class ItemControlsAbs {
 public:
  virtual ~ItemControlsAbs() = default;
  // value: the item's formatter; the maker takes it over when it makes a
  // control (else the creator frees it).
  virtual Controls::Control* MakeBargraph(const ItemRecord&, DisplayableValue*&) { return nullptr; }
  virtual Controls::Control* MakeSlider(const ItemRecord&, DisplayableValue*&) { return nullptr; }
  virtual Controls::Control* MakeGauge(const ItemRecord&, uint8_t, const std::vector<std::vector<uint8_t>>&) {
    return nullptr;
  }
  virtual Controls::Control* MakeTrendGraph(const ItemRecord&, const std::vector<uint8_t>&) { return nullptr; }
  virtual Controls::Control* MakeRecipe(const ItemRecord&) { return nullptr; }
  virtual Controls::Control* MakeAlarmList(const ItemRecord&, const std::vector<uint32_t>&) { return nullptr; }
  virtual Controls::Control* MakeParameterList(const ItemRecord&, const std::vector<uint16_t>&,
                                               const Controls::VisualProperties&, const Controls::VisualProperties&) {
    return nullptr;
  }
  virtual Controls::Control* MakeListBox(const ItemRecord&, const ListBoxSets&) { return nullptr; }
  virtual Controls::Control* MakeWebcam(const ItemRecord&) { return nullptr; }
  virtual Controls::Control* MakeVideoPlayer(const ItemRecord&) { return nullptr; }
  virtual Controls::Control* MakeHtmlViewer(const ItemRecord&) { return nullptr; }
  // Containers also answer the composite their children go into.
  virtual Controls::Control* MakeScrollView(const ItemRecord&, CGUICompositeObject*&) { return nullptr; }
  virtual Controls::Control* MakePage(const ItemRecord&, CGUICompositeObject*&) { return nullptr; }
  virtual Controls::Control* MakeLinkedTextList(const ItemRecord&, const Controls::VisualProperties&) {
    return nullptr;
  }

  // Key buttons whose state a control of another subsystem gives. The trend
  // graph of the id gives the button its value handler, now or when that
  // graph is made (keys 3072 to 3074 and 3090, second: the key's second
  // parameter).
  virtual void RegisterGraphButton(uint32_t /*graphId*/, uint32_t /*second*/, Controls::Button& /*button*/,
                                   uint16_t /*functionId*/) {}
  // The parameter list of the id binds the button to one of its state
  // values (keys 3591 to 3593 and 3596), now or when the list is
  // registered.
  virtual void BindParameterListButton(uint32_t /*listId*/, Controls::Button& /*button*/, uint16_t /*functionId*/) {}
  // The value the trend recorder keeps for the id (key 3099); null when it
  // has none.
  virtual Value* FindTrendValue(uint16_t /*id*/) { return nullptr; }
};

class ItemControlsNull : public ItemControlsAbs {};

}  // namespace DeSer
}  // namespace KPN
