// The screen item `ItemType::LinkedTextList`: a framed panel that, once its screen is
// shown, finds the trend graph of its linked index on the same screen and
// lists that graph's curves inside its frame (a touch on an entry shows or
// hides the curve). The graph finds its list through the linked index.
#pragma once

#include "controls/foundation/CompositeControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/foundation/VisualProperties.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KPN {
namespace Controls {

class GraphCurvesAbs;
class ScreenContainer;

class LinkedTextList : public CompositeControl {
 public:
  static constexpr uint16_t kTypeId = 1027;
  // Between the lines of the list, 16.16.
  static constexpr eC_Value kSpacing = 0x40000;

  // header: the item header (rectangle, frame kind at 22); listRecord: the
  // 6-byte list record (linked index u32, list option, flags bit 0).
  LinkedTextList(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frames,
                 const VisualProperties& text, const std::vector<uint8_t>& listRecord);
  ~LinkedTextList() override;

  // The object index of the linked trend graph, 0 when the screen has none;
  // a found graph is kept, a failed lookup is repeated next time.
  uint32_t GetLinkedGraphIndex();
  uint32_t GetLinkedIndex() const { return m_linkedIndex; }
  uint16_t GetListOptions() const { return m_options; }
  bool GetListFlag() const { return m_flag; }
  const CGUIRect& GetClientRect() const { return m_client; }
  CGUIObject* GetListView() const { return m_list; }

  void OnScreenActivated() override;
  eC_Bool DoDraw() override;

 private:
  Control* FindLinked();

  uint32_t m_linkedIndex;
  uint16_t m_options;
  bool m_flag;
  VisualProperties m_text;
  CGUIRect m_client;
  Control* m_linked = nullptr;
  CGUIObject* m_list = nullptr;
  std::unique_ptr<GraphCurvesAbs> m_curves;
};

// The first type-1027 object of the screen linked to the graph of the index.
LinkedTextList* FindGraphScrollArea(const ScreenContainer& screen, uint32_t graphIndex);

}  // namespace Controls
}  // namespace KPN
