// The parameter list (screen item `ItemType::ParameterList`): the rows of one list of the
// project's parameter entries in up to four columns (image, ID shown
// through the ID mask, description, formatted value). The list engine
// selects and scrolls; tapping the selected row again opens the keyboard of
// its value unless the entry is locked. Tag changes of the entries are
// gathered into at most one redraw and one visibility update, run later on
// the GUI thread through the GUI request list. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/foundation/VisualProperties.h"
#include "controls/keyboards/KeyboardTargetAbs.h"
#include "controls/params/ParameterListData.h"
#include "platform/guikit/CGUIAnimatable.h"

class FontStyleTable;

namespace KPN {
namespace Utility {
class GuiRequestList;
}
namespace Controls {

class ListBoxHelper;
class ListPositions;

// The 66-byte record of the item.
struct ParameterListRecord {
  static constexpr std::size_t kSize = 66;
  uint8_t selectionMarking = 0;
  uint16_t widths[4] = {0, 0, 0, 0};
  uint8_t columnFlags = 0;
  uint8_t options = 0;
  uint8_t rowHeight = 0;
  std::string idMask;
  uint32_t selectedIdTag = 0xFFFFFFFFu;
  uint32_t rangeTag = 0xFFFFFFFFu;
  uint32_t positionTag = 0xFFFFFFFFu;
  uint32_t filterTextTag = 0xFFFFFFFFu;
  uint32_t filterStateTag = 0xFFFFFFFFu;
  uint32_t background = 0;
  // Missing bytes read as 0.
  static ParameterListRecord Parse(const std::vector<uint8_t>& bytes);
};

class ParameterList : public ScreenControl, public CGUIAnimatable, public KeyboardTargetAbs, public ParameterListView {
 public:
  static constexpr uint16_t kTypeId = 1014;
  // Opens the keyboard of the input settings index for the list's row
  // being edited; set by the runtime.
  typedef std::function<void(ParameterList&, uint16_t inputSettings)> EditorOpener;
  // The help screen of a value (0xFFFF: none) and its opening.
  typedef std::function<uint16_t(const Value*)> HelpLookup;
  typedef std::function<void(uint16_t helpId)> HelpOpener;

  struct Column {
    uint8_t shown = 1;
    eC_Value xStart = 0, xEnd = 0;
  };

  // header: the control property record; inputSettings: the project's
  // table whose entries name the keyboards of the entries (may be null).
  ParameterList(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frameSettings,
                const ParameterListRecord& record, const std::vector<uint16_t>& groups, const VisualProperties& normal,
                const VisualProperties& locked, ParameterListData& data, const FontStyleTable* inputSettings,
                ListPositions* positions);
  ~ParameterList() override;

  // What the screen-item reader does once the control exists: the record's
  // sort flags for a list not shown before, the rows (kept when the list
  // has them), their tags.
  void FinishCreation(uint8_t sortFlags);

  ParameterListData& GetData() const { return m_data; }
  bool IsColumnShown(int column) const { return column >= 0 && column < 4 && m_columns[column].shown; }
  const Column& GetColumn(int column) const { return m_columns[column]; }
  int GetLastColumn() const { return m_lastColumn; }
  const std::string& GetIdMask() const { return m_idMask; }
  bool ShowsValueWithUnit() const { return m_valueWithUnit; }
  eC_Value GetRowHeight() const { return m_rowHeight; }
  ParameterEntry* GetSelectedEntry() const;
  ParameterEntry* GetEditedEntry() const { return m_edited; }
  void ShowHelp();
  void RefreshVisibility();
  void AdjustRowHeight();
  // Runs a pending request of the kind (1 redraw, 12 visibility).
  void RunRequest(int kind);
  bool HasPendingRedraw() const { return m_redrawRequestIndex >= 0 || m_redrawRequestPending; }
  bool HasPendingVisibility() const { return m_visibilityRequestPending; }

  // The request list the controls post to (null: each runs at once), and
  // the handler of its two kinds, which finds the control if it lives.
  static void SetRequestList(Utility::GuiRequestList* requests);
  static bool HandleRequest(int kind, intptr_t control);
  // Whether the control still exists (for work queued meanwhile).
  static bool IsLive(const ParameterList* control);
  static void SetEditorOpener(EditorOpener opener);
  static void SetHelp(HelpLookup lookup, HelpOpener opener);

  // ParameterListView
  uint32_t GetListId() const override { return uint32_t(GetIndex()); }
  const std::vector<uint16_t>& GetGroupIds() const override { return m_groups; }
  ListBoxHelper* GetListHelper() override { return m_helper.get(); }
  bool UpdateSelectedRow(bool editor) override;
  void InvalidateList() override { InvalidateArea(); }
  Value* GetFilterTextValue() const override { return m_filterTextTag; }
  void WriteFilterState(bool on) override;
  void SubscribeValue(Value* value) override { SubscribeTag(value); }
  void UnsubscribeValue(Value* value) override { UnsubscribeTag(value); }

  // KeyboardTargetAbs: the value of the row being edited, and the row.
  DisplayableValue* GetKeyboardValue() override;
  CGUIObject* GetKeyboardAnchorObject() override { return &m_anchor; }

  // Draws one row into its absolute rectangle.
  void DrawRow(ParameterEntry& entry, bool selected, const CGUIRect& row);
  void BeginRows() { m_cursorIndex = -1; }
  ParameterEntry* RowEntry(int32_t index);

  eC_Bool DoDraw() override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x = -1, const eC_Value& y = -1) override;
  eC_Bool DoLongClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDoubleClick(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  // Whether the press being released gave the confirmations that the
  // list's touch mode asks for (a hold, a double tap; none in mode 1).
  bool IsPressConfirmed() const;
  void DoAnimate(const eC_Value& times = eC_FromInt(1)) override;
  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnScreenActivated() override;
  void OnScreenLeft() override;

 private:
  void Post(int kind);
  void ClearPressConfirmations();
  bool IsEntryLocked(const ParameterEntry& entry) const;
  eC_Value LineHeight(const VisualProperties& style) const;
  void DrawCellText(const std::string& text, const VisualProperties& style, uint32_t colour, const CGUIRect& cell,
                    eC_Value textTop);

  ParameterListData& m_data;
  const FontStyleTable* m_inputSettings;
  std::unique_ptr<ListBoxHelper> m_helper;
  CGUIRect m_clientRect;
  eC_Value m_frameWidth = 0;
  eC_Value m_normalLineHeight = 0, m_lockedLineHeight = 0, m_rowHeight = 0;
  std::string m_idMask;
  std::vector<uint16_t> m_groups;
  Column m_columns[4];
  int m_lastColumn = 4;
  VisualProperties m_normal, m_locked;
  uint32_t m_background;
  uint8_t m_selectionMarking;
  int m_visibilityRequestIndex = -1, m_redrawRequestIndex = -1;
  Value* m_selectedIdTag = nullptr;
  Value* m_filterTextTag = nullptr;
  Value* m_filterStateTag = nullptr;
  Value* m_positionTag = nullptr;
  bool m_valueWithUnit, m_dragEnabled, m_autoRowHeight;
  bool m_newList = false;
  bool m_visibilityDirty = false, m_visibilityRequestPending = false, m_redrawRequestPending = false;
  int32_t m_cursorIndex = -1, m_cursorRow = 0;
  ParameterEntry* m_edited = nullptr;
  CGUIObject m_anchor;
};

}  // namespace Controls
}  // namespace KPN
