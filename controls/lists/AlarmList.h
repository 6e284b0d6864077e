// The alarm list window (screen item `ItemType::AlarmList`): the current alarms of
// the alarm service, or its alarm or system message history, as a table of
// up to four columns (date and time, state, number, text) with a text
// style per kind of entry. The alarm service feeds it through the alarm
// window interface; the alarm list functions move, acknowledge, filter and
// switch it. Selection and scrolling are the list engine's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alarm/WindowAbs.h"
#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/foundation/VisualProperties.h"
#include "controls/lists/AlarmEntries.h"
#include "controls/lists/RowTextPool.h"
#include "platform/guikit/CGUIAnimatable.h"

class Value;

namespace KPN {
namespace Controls {

class ListBoxHelper;
class ListPositions;

// The 196-byte alarm list record.
struct AlarmListRecord {
  static constexpr std::size_t kSize = 196;
  static constexpr std::size_t kMaskSize = 20;
  enum Flag : uint16_t {
    kTextColumn = 0x001,
    kNumberColumn = 0x002,
    kDateTimeColumn = 0x004,
    kStateColumn = 0x008,
    kReversed = 0x020,
    kDraggable = 0x040,
    kNoIdFilter = 0x080,
    kMinusOneWhenNone = 0x100,
    kHideIndicator = 0x200,
    kMarquee = 0x400,
  };
  enum Column : uint8_t { kDateTime = 0, kState = 1, kNumber = 2, kText = 3 };

  int32_t dateTimeFormatId = -1;
  uint16_t flags = 0;
  uint8_t selectionLook = 0;
  int32_t selectedAlarmTag = -1;
  int32_t helpAvailableTag = -1;
  int32_t scrollRangeTag = -1;
  int32_t scrollPositionTag = -1;
  uint32_t defaultBackground = 0;
  // errors and default, acknowledged, messages, warnings
  VisualProperties styles[4];
  uint16_t filterIdCount = 0;
  uint8_t lineHeight = 0;
  uint8_t linesPerEntry = 1;
  uint8_t columnOrder[4] = {0, 1, 2, 3};
  uint8_t errorClass = 0, warningClass = 0, messageClass = 0;
  int32_t filterNameTag = -1;
  int32_t filterNumberTag = -1;
  std::string numberMask;

  // Missing bytes read as 0. The number mask ends at its zero or after its
  // 20 bytes, whichever comes first.
  static AlarmListRecord Parse(const std::vector<uint8_t>& bytes);
};

// The number with its digits in the mask's "#" positions, filled from the
// right; missing digits are "0", other characters are copied.
std::string FormatNumberMask(uint32_t number, const std::string& mask);

// What the alarm list needs of the runtime around it.
class AlarmListEnvironment {
 public:
  virtual ~AlarmListEnvironment() = default;
  virtual Alarm::ServiceAbs* GetAlarmService() = 0;
  // The states shared by every alarm list; any may be null.
  virtual Value* GetPriorityOrderTag() = 0;
  virtual Value* GetHistoryTag() = 0;
  virtual Value* GetSystemHistoryTag() = 0;
  virtual Value* GetHoldTag() = 0;
  virtual Value* GetFilterTag() = 0;
  // The alarm configuration's priority order, set before a rebuild.
  virtual void SetPriorityOrder(bool on) = 0;
  virtual uint32_t GetMaxAlarmCount() = 0;
  virtual uint32_t GetAlarmIdCount() = 0;
  virtual std::string GetDateTimeFormat(int32_t id) = 0;
  // 0xFFFF: the alarm's definition has no help screen.
  virtual uint16_t GetAlarmHelpScreen(const Alarm::Alarm& entry) = 0;
  virtual bool GetCloseHelpOnAlarmRemoved() = 0;
  // Whether the row texts sit below the middle (system value 0x8B).
  virtual bool GetTextOffsetFlipped() = 0;
  virtual void ShowHelpScreen(uint16_t id, const Alarm::Alarm& entry) = 0;
  virtual void OpenScreenForAlarm(uint16_t id, const Alarm::Alarm& entry) = 0;
  virtual void CloseHelpOfAlarm(const Alarm::Alarm& entry) = 0;
};

class AlarmList : public ScreenControl, public CGUIAnimatable, public Alarm::WindowAbs {
 public:
  static constexpr int32_t kCellMargin = 4;
  // The marquee of the selected row's text moves this far each step.
  static constexpr eC_UInt kMarqueeStepMs = 50;
  static constexpr int32_t kMarqueeStepPixels = 2;
  static constexpr uint32_t kTwelveHourValue = 0x1000011;

  // header: the control property record; idFilter: one bit per alarm id.
  // positions may be null.
  AlarmList(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frameSettings,
            const AlarmListRecord& record, const std::vector<uint32_t>& idFilter, AlarmListEnvironment& environment,
            ListPositions* positions);
  ~AlarmList() override;

  // ---- operations of the alarm list functions ----
  void SelectFirst();
  void SelectLast();
  void SelectPrevious();
  void SelectNext();
  void PageUp();
  void PageDown();
  void AcknowledgeAndReselect();
  void AcknowledgeSelected();
  // -1 toggles, 0 off, other values on.
  void SetPriorityOrder(int32_t value);
  // kind 0 alarm history, 1 system history; -1 toggles, 0 off, other on.
  void ShowHistory(int kind, int32_t value);
  void SetHoldSelection(bool on);
  void ShowHelp();
  void Extend(uint16_t screenId);
  void ClearHistory();
  void HandOverFilter();
  void Activate();
  void Deactivate();

  bool IsHistoryMode() const { return m_history; }
  bool IsSystemHistoryMode() const { return m_systemHistory; }
  bool IsHoldSelection() const { return m_hold; }
  bool IsIdAdmitted(uint32_t id) const;
  bool IsAdmitted(const Alarm::Alarm& entry) const;
  const AlarmEntries& GetEntries() const { return m_entries; }
  AlarmEntries& EntriesForTest() { return m_entries; }
  // The entry a row shows; null past the end.
  const Alarm::Alarm* EntryOfRow(int32_t row) const;
  const Alarm::Alarm* GetSelectedEntry() const;
  ListBoxHelper* GetHelper() const { return m_helper.get(); }
  bool IsTextColumnShown() const { return (m_record.flags & AlarmListRecord::kTextColumn) != 0; }
  // Each shown column's kind and rectangle relative to a row.
  struct Column {
    uint8_t kind;
    CGUIRect rect;
  };
  const std::vector<Column>& GetColumns() const { return m_columns; }
  int32_t GetRowHeight() const { return m_rowHeight; }
  // The style a row's entry is drawn in: 0 errors and default, 1
  // acknowledged, 2 messages, 3 warnings.
  static int StyleOf(const Alarm::Alarm& entry);
  // The entry's text as its rows show it.
  std::string TextOf(const Alarm::Alarm& entry) const;
  void DrawRow(int32_t index, bool selected, const CGUIRect& row);
  // One step of the selected row's marquee; how far its text is moved left.
  void StepMarquee();
  int32_t GetMarqueeShift() const { return m_marqueeShift; }
  bool IsMarqueeRunning() const;

  // ---- the alarm window interface ----
  Alarm::ServiceAbs* GetService() override;
  void AssignDisplayClass(Alarm::Alarm& entry) override;
  bool Accepts(const Alarm::Alarm& entry) override { return IsAdmitted(entry); }
  bool IsHistoryView() override { return m_history || m_systemHistory; }
  bool ShowsProjectHistory() override { return m_history; }
  bool ShowsSystemHistory() override { return m_systemHistory; }
  bool RemoveEntry(const Alarm::Alarm& entry) override;
  bool RemoveAlarm(const Alarm::Alarm& entry, bool conditionWent) override;
  void InsertEntry(const Alarm::Alarm& entry) override;
  void AddEntry(const Alarm::Alarm& entry) override;
  void Clear(int first, int second) override;
  bool IsNumberSelected(std::uint16_t number) override { return IsIdAdmitted(number); }
  void EndUpdate(bool changed) override;
  int Update() override;
  int Redraw() override;
  void FilterChanged() override;
  void HoldUpdates() override { ++m_updateHolds; }
  void ReleaseUpdates() override;

  // ---- control ----
  eC_Bool DoDraw() override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x = -1, const eC_Value& y = -1) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  void DoAnimate(const eC_Value& times = eC_FromInt(1)) override;
  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnScreenActivated() override;
  void OnScreenLeft() override;

 private:
  class MarqueeTicker;
  bool DrawMarquee(const std::string& text, const CGUIRect& area, const VisualProperties& style, uint32_t colour,
                   int32_t row);
  bool AddAt(const Alarm::Alarm& entry, bool atSectionStart);
  void RebuildList();
  void ReselectAfterChange(bool remember);
  void ServePendingReselect();
  void PublishSelectedAlarm(bool remember);
  bool SelectRememberedAlarm();
  void SelectNewest();
  int32_t RowOfEntry(std::size_t index) const;
  bool ParentVisible() const;
  void Navigate(bool (ListBoxHelper::*step)());
  void SynchroniseFilter();
  void MeasureColumns(bool full);
  void FitTextColumn();
  void LayoutColumns();
  int32_t LineHeight() const;
  int32_t ShownColumnCount() const;
  bool Shown(uint8_t kind) const;
  void WriteTag(Value* tag, int64_t value);

  AlarmListRecord m_record;
  AlarmListEnvironment& m_environment;
  Alarm::ServiceAbs* m_service;
  std::vector<uint32_t> m_idFilter;
  std::string m_dateTimeFormat;
  Value* m_selectedAlarmTag = nullptr;
  Value* m_helpTag = nullptr;
  Value* m_filterNameTag = nullptr;
  Value* m_filterNumberTag = nullptr;
  Value* m_filterTag = nullptr;
  Value* m_twelveHourTag = nullptr;
  std::vector<Column> m_columns;
  AlarmEntries m_entries;
  std::unique_ptr<ListBoxHelper> m_helper;
  int32_t m_separatorWidth = 1;
  eC_Value m_frameWidth = 0;
  int32_t m_fontLineHeight = 0;
  int32_t m_rowHeight = 1;
  // Widths (16.16) of the state, number, date/time and text columns.
  eC_Value m_stateWidth = 0, m_numberWidth = 0, m_dateTimeWidth = 0, m_textWidth = 0;
  bool m_history = false, m_systemHistory = false, m_hold = false;
  bool m_reselectPending = false;
  bool m_haveRemembered = false;
  uint32_t m_rememberedTime = 0;
  uint16_t m_rememberedNumber = 0;
  uint8_t m_rememberedState = 0;
  RowTextPool m_rowTexts;
  std::unique_ptr<MarqueeTicker> m_marquee;
  int32_t m_marqueeRow = -1;
  int32_t m_marqueeShift = 0;
  bool m_marqueeNeeded = false;
  // While updates are held (a burst of alarms fed in one pass), the
  // reselection, the scroll tags and the redraw request that each change
  // asks for are done once, when the hold ends.
  uint32_t m_updateHolds = 0;
  bool m_heldReselect = false, m_heldScrollTags = false, m_heldInvalidate = false;
};

}  // namespace Controls
}  // namespace KPN
