/*
 * Shows alarms, or the alarm or system history, as rows of a list box and passes operator actions
 * on to the alarm service. The list registers as the service's window while its screen is active,
 * and the service then feeds entries into the list's store. A list engine handles selection and
 * scrolling and calls back for row drawing. After a change, the selection is set again and
 * published to tags, at once or at the next draw. The engine needs a row height, so columns are
 * measured and laid out before it is built.
 */
#include "controls/lists/AlarmList.h"

#include <algorithm>
#include <regex>

#include "alarm/ServiceAbs.h"
#include "alarm/ServiceBackend.h"
#include "controls/buttons/ValueActions.h"
#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/Layer.h"
#include "controls/foundation/StyleRecords.h"
#include "controls/foundation/Text.h"
#include "controls/foundation/TextObject.h"
#include "controls/lists/AlarmScreenCommand.h"
#include "controls/lists/ListBoxHelper.h"
#include "device/DateTime.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "project/file/ByteFields.h"
#include "project/values/Value.h"
#include "render/DrawRenderer.h"
#include "render/TextRenderer.h"
#include "sysmsg/SystemMessage.h"
#include "tags/store/ValueManager.h"
#include "utility/StringFunctions.h"

namespace KPN {
namespace Controls {

namespace {

const char* const kNoTextSpace = "No space for error text column available";
const char* const kNoHistoryMemory = "Failed to allocate the history memory !";
const eC_Value kOnePixel = eC_FromInt(1);

// The top byte of a colour is its alpha, so a colour counts as transparent only when that byte is
// zero.
bool Transparent(uint32_t colour) { return (colour >> 24) == 0; }
// Drops the 16 fraction bits of a fixed-point value, so 2.75 pixels become 2.
int32_t Pixels(eC_Value v) { return v >> 16; }

// The alarm list's rows for the list engine.
class AlarmListItemSource : public ListBoxItemProvider {
 public:
  // Holds a reference to the list and no rows of its own: the count is read from the list's store
  // at the time of the call, so the engine sees additions and removals without being told.
  AlarmListItemSource(AlarmList& list, bool marquee) : m_list(list), m_marquee(marquee) {}
  void DrawItem(int32_t index, bool selected, const CGUIRect& row) override { m_list.DrawRow(index, selected, row); }
  void DrawArrow(bool, const CGUIRect&) override {}
  int32_t GetItemCount() const override { return int32_t(m_list.GetEntries().Size()); }
  bool HasScrollingText() const override { return m_marquee; }

 private:
  AlarmList& m_list;
  bool m_marquee;
};

// An id of -1 means that no tag is configured. The result is null for it and also when there is no
// value store, so callers test the pointer before use.
Value* TagOf(int32_t id) {
  ValueManager* store = ValueManager::Instance();
  return store && id != -1 ? store->GetValue(uint32_t(id)) : nullptr;
}

// The widest and the tallest a text is in any of the fonts.
void Measure(const std::string& text, const AlarmListRecord& record, eC_Value& width, eC_Value& height) {
  width = height = 0;
  // Without a text renderer both results stay 0, and columns measured that way have no width.
  if (!Rnd::TextRenderer::Instance()) return;
  for (const VisualProperties& style : record.styles) {
    Rnd::Fixed w = 0, h = 0;
    Rnd::TextRenderer::GetTextSize(Rnd::Text(text.c_str()), w, h, static_cast<Rnd::FontId>(style.GetFont()));
    width = std::max<eC_Value>(width, w);
    height = std::max<eC_Value>(height, h);
  }
}

// Within one byte of the state a request switches to: -1 toggles.
bool Requested(int32_t value, bool current) { return value == -1 ? !current : value != 0; }

}  // namespace

// ---------------------------------------------------------------- record

AlarmListRecord AlarmListRecord::Parse(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> b(bytes);
  // A record shorter than kSize is padded with zeros, so the fixed offsets below stay inside the
  // buffer and absent fields read as 0.
  b.resize(std::max(b.size(), kSize), 0);
  const uint8_t* p = b.data();
  AlarmListRecord r;
  r.dateTimeFormatId = int32_t(DeSer::U32At(p, 0));
  r.flags = DeSer::U16At(p, 4);
  r.selectionLook = p[6];
  r.selectedAlarmTag = int32_t(DeSer::U32At(p, 8));
  r.helpAvailableTag = int32_t(DeSer::U32At(p, 12));
  r.scrollRangeTag = int32_t(DeSer::U32At(p, 16));
  r.scrollPositionTag = int32_t(DeSer::U32At(p, 20));
  r.defaultBackground = DeSer::U32At(p, 24);
  // The four styles take 32 bytes apiece from offset 28 and end at 156, where the next field
  // starts.
  for (int i = 0; i < 4; ++i) ConvertTextStyle(r.styles[i], p + 28 + 32 * i);
  r.filterIdCount = DeSer::U16At(p, 156);
  r.lineHeight = p[158];
  r.linesPerEntry = p[159];
  std::copy(p + 160, p + 164, r.columnOrder);
  // The mask keeps a display class within 0 to 3 whatever the byte holds.
  r.errorClass = p[164] & 3;
  r.warningClass = p[165] & 3;
  r.messageClass = p[166] & 3;
  r.filterNameTag = int32_t(DeSer::U32At(p, 168));
  r.filterNumberTag = int32_t(DeSer::U32At(p, 172));
  // A mask that fills its 20 bytes has no room for its zero: it ends there.
  const uint8_t* mask = p + 176;
  r.numberMask.assign(reinterpret_cast<const char*>(mask), std::size_t(std::find(mask, mask + kMaskSize, 0) - mask));
  return r;
}

// Replaces '#' signs from right to left with the decimal digits of the number and leaves other
// characters alone. Mask "A###" gives "A042" for 42. Spare places become 0, and digits that find
// no '#' are dropped: 12345 in "###" gives "345".
std::string FormatNumberMask(uint32_t number, const std::string& mask) {
  std::string out(mask);
  for (std::size_t i = out.size(); i-- > 0;) {
    if (out[i] != '#') continue;
    out[i] = char('0' + number % 10);
    number /= 10;
  }
  return out;
}

// ---------------------------------------------------------------- construction

// Steps the marquee on the kit timer apart from the list engine's motions.
class AlarmList::MarqueeTicker : public CGUIAnimatable {
 public:
  // The ticker keeps a bare reference to the list, so it must not outlive it; the list's
  // destructor destroys it early for that reason.
  explicit MarqueeTicker(AlarmList& list) : m_list(list) {}
  void DoAnimate(const eC_Value&) override { m_list.StepMarquee(); }

 private:
  AlarmList& m_list;
};

AlarmList::AlarmList(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frameSettings,
                     const AlarmListRecord& record, const std::vector<uint32_t>& idFilter,
                     AlarmListEnvironment& environment, ListPositions* positions)
    : ScreenControl(nullptr, owner, header, true, false, false),
      m_record(record),
      m_environment(environment),
      m_service(environment.GetAlarmService()),
      m_idFilter(idFilter) {
  // The filter tags are looked up and subscribed before SynchroniseFilter, which reads the name
  // tag and writes the other two.
  m_filterNameTag = TagOf(m_record.filterNameTag);
  m_filterNumberTag = TagOf(m_record.filterNumberTag);
  SubscribeTag(m_filterNameTag);
  SubscribeTag(m_filterNumberTag);
  m_filterTag = m_environment.GetFilterTag();
  SubscribeTag(m_filterTag);
  SynchroniseFilter();
  m_selectedAlarmTag = TagOf(m_record.selectedAlarmTag);
  m_helpTag = TagOf(m_record.helpAvailableTag);
  SetDisabled(false);

  const uint8_t frameKind = header ? header[kFrameKindOffset] : 0;
  // Raised frames have no separators, sunken ones have 2 pixel separators, and other kinds have 1
  // pixel.
  m_separatorWidth = frameKind == kFrameRaised ? 0 : (frameKind == kFrameSunken ? 2 : 1);
  if (Layer* frame = CreateFrameLayer(this, frameSettings, frameKind, 0).release()) {
    SetFrameLayer(frame);
    AddFrameLayer(frame);
    // Clears the 16 fraction bits, so the rows inside the frame start on a whole pixel.
    m_frameWidth = frame->GetBorderWidth() & ~0xFFFF;
  }
  m_dateTimeFormat = m_environment.GetDateTimeFormat(m_record.dateTimeFormatId);
  // Prepares the empty store. The engine does not exist yet, which is why Clear tests m_helper
  // before using it.
  Clear(0, 0);

  // The order matters: the text column gets what the measured columns leave over, and the layout
  // uses the resulting widths. The date format must be set before this, as the date sample is
  // built with it.
  MeasureColumns(true);
  FitTextColumn();
  LayoutColumns();
  const int32_t lines = std::max<int32_t>(1, m_record.linesPerEntry);
  // In pixels. Three lines of 20 with a separator of 1 give 61; a single-line row adds nothing,
  // because its separators are vertical.
  m_rowHeight = lines * LineHeight() + (lines > 1 ? m_separatorWidth : 0);
  // A row of no height would stall the engine's arithmetic.
  m_rowHeight = std::max(1, m_rowHeight);

  // A frame wider than the control would give a negative size, so the inner area stops at 0.
  const eC_Value width = std::max<eC_Value>(0, GetWidth() - 2 * m_frameWidth);
  const eC_Value height = std::max<eC_Value>(0, GetHeight() - 2 * m_frameWidth);
  // The engine receives the final row height and inner size here. A later change of the date
  // format lays out the columns again but leaves the row height as it is.
  m_helper.reset(new ListBoxHelper(*this, *this, *this, positions, m_frameWidth, width, height, eC_FromInt(m_rowHeight),
                                   new AlarmListItemSource(*this, (m_record.flags & AlarmListRecord::kMarquee) != 0),
                                   false));
  m_helper->SetScrollTags(m_record.scrollRangeTag, m_record.scrollPositionTag);
  m_helper->SetIndicatorHidden((m_record.flags & AlarmListRecord::kHideIndicator) != 0);

  m_twelveHourTag = TagOf(int32_t(kTwelveHourValue));
  SubscribeTag(m_twelveHourTag);
}

// The ticker goes first because its steps call into the list. The service then lets go of this
// window and the tags are unsubscribed before the engine, which those callbacks use, is destroyed.
AlarmList::~AlarmList() {
  StopAnimation();
  m_marquee.reset();
  Deactivate();
  UnsubscribeTag(m_twelveHourTag);
  UnsubscribeTag(m_filterTag);
  UnsubscribeTag(m_filterNumberTag);
  UnsubscribeTag(m_filterNameTag);
  m_helper.reset();
}

// ---------------------------------------------------------------- columns

bool AlarmList::Shown(uint8_t kind) const {
  // Indexed by column kind, so the order of this table must match the kind values and the widths
  // table in LayoutColumns.
  static const uint16_t flagOf[4] = {AlarmListRecord::kDateTimeColumn, AlarmListRecord::kStateColumn,
                                     AlarmListRecord::kNumberColumn, AlarmListRecord::kTextColumn};
  return kind < 4 && (m_record.flags & flagOf[kind]) != 0;
}

int32_t AlarmList::ShownColumnCount() const {
  int32_t count = 0;
  for (uint8_t kind = 0; kind < 4; ++kind) count += Shown(kind) ? 1 : 0;
  return count;
}

// With full set, measures the line height and the columns of fixed content as well; otherwise just
// the date column, the one that depends on the clock format. Widths are kept as maxima, so they
// grow but do not shrink when measured again.
void AlarmList::MeasureColumns(bool full) {
  eC_Value width = 0, height = 0;
  if (full) {
    Measure("0", m_record, width, height);
    // Taken from the sample "0" before the number mask is measured, since that call overwrites
    // height.
    m_fontLineHeight = std::max(m_fontLineHeight, Pixels(height));
    if (Shown(AlarmListRecord::kState)) m_stateWidth = std::max(m_stateWidth, width);
    if (Shown(AlarmListRecord::kNumber)) {
      Measure(FormatNumberMask(0, m_record.numberMask), m_record, width, height);
      m_numberWidth = std::max(m_numberWidth, width);
    }
  }
  if (Shown(AlarmListRecord::kDateTime)) {
    // Every digit is as wide as the widest one: measured once from a sample.
    std::string sample;
    // Formats a time merely to get the layout of the current format; replacing the digits makes
    // the width independent of the moment of measuring.
    Utility::DateTime().Format(sample, m_dateTimeFormat, false);
    sample = std::regex_replace(sample, std::regex("[0-9]"), "8");
    Measure(sample, m_record, width, height);
    m_dateTimeWidth = std::max(m_dateTimeWidth, width);
  }
}

// Gives the text column the width the others leave. Hidden columns were not measured and count as
// 0 in the sum.
void AlarmList::FitTextColumn() {
  if (!IsTextColumnShown()) return;
  const eC_Value available = GetWidth() - 2 * m_frameWidth;
  const eC_Value margin = eC_FromInt(kCellMargin);
  // With several lines per entry the text stands on lines of its own, so just its own two margins
  // are taken off. On a single line, the widths and margins of the other shown columns are taken
  // off too.
  eC_Value need = 2 * margin;
  if (m_record.linesPerEntry < 2 && ShownColumnCount() > 1)
    need = 2 * margin * ShownColumnCount() + m_dateTimeWidth + m_numberWidth + m_stateWidth;
  if (available < need) {
    // Clearing the flag in the list's own copy of the record hides the column everywhere, since
    // Shown reads that flag. It is not set again later, even if room returns.
    m_record.flags &= uint16_t(~AlarmListRecord::kTextColumn);
    SystemMessage::Error(kNoTextSpace, SystemMessage::ActionContinue);
    return;
  }
  m_textWidth = available - need;
}

// A configured height of 0 or 0xFF means that the height comes from the font, with 2 extra pixels
// for single-line entries. A font height of 20 then gives 22.
int32_t AlarmList::LineHeight() const {
  if (m_record.lineHeight != 0 && m_record.lineHeight != 0xFF) return m_record.lineHeight;
  return m_fontLineHeight + (m_record.linesPerEntry < 2 ? 2 : 0);
}

// Rebuilds the column rectangles relative to the top left corner of a row; DrawRow adds the row's
// position. Neighbouring columns are two margins apart, which leaves the middle of the gap for a
// separator.
void AlarmList::LayoutColumns() {
  m_columns.clear();
  const int32_t lineHeight = LineHeight();
  // 0xFF puts the text a tenth of the line height from the top, other settings centre it. With a
  // font height of 20 and a line of 22, that is 2 pixels against 1.
  const int32_t y = m_record.lineHeight == 0xFF ? lineHeight / 10 : (lineHeight - m_fontLineHeight) / 2;
  const bool multiLine = m_record.linesPerEntry > 1;
  const eC_Value widths[4] = {m_dateTimeWidth, m_stateWidth, m_numberWidth, m_textWidth};
  eC_Value x = eC_FromInt(kCellMargin);
  for (uint8_t kind : m_record.columnOrder) {
    // A value above 3 ends the column order; the entries after it are not looked at.
    if (kind > 3) break;
    if (!Shown(kind)) continue;
    const eC_Value w = widths[kind];
    if (multiLine && kind == AlarmListRecord::kText) {
      // If other columns are shown they use one line of the entry, so a three-line entry leaves
      // two for the text.
      const int32_t lines = m_record.linesPerEntry - (ShownColumnCount() > 1 ? 1 : 0);
      const eC_Value top = eC_FromInt(lineHeight + y);
      m_columns.push_back({kind, CGUIRect(eC_FromInt(kCellMargin), top, eC_FromInt(kCellMargin) + w,
                                          top + eC_FromInt(lines * m_fontLineHeight))});
      // Skips the step of x below, so columns that follow the text in the order close up to those
      // before it.
      continue;
    }
    m_columns.push_back({kind, CGUIRect(x, eC_FromInt(y), x + w, eC_FromInt(y + m_fontLineHeight))});
    x += w + eC_FromInt(2 * kCellMargin);
  }
}

// ---------------------------------------------------------------- entries

Alarm::ServiceAbs* AlarmList::GetService() { return m_service; }

// Sets the class configured for the severity. An entry of another severity keeps the class it came
// with.
void AlarmList::AssignDisplayClass(Alarm::Alarm& entry) {
  switch (entry.GetSeverity()) {
    case Alarm::Alarm::SeverityError: entry.SetDisplayClass(m_record.errorClass); break;
    case Alarm::Alarm::SeverityWarning: entry.SetDisplayClass(m_record.warningClass); break;
    case Alarm::Alarm::SeverityMessage: entry.SetDisplayClass(m_record.messageClass); break;
    default: break;
  }
}

// The filter is a bit set with 32 ids per word: id 37 is bit 5 of word 1. Ids beyond the end are
// refused, and an empty set admits none unless kNoIdFilter is set.
bool AlarmList::IsIdAdmitted(uint32_t id) const {
  if (m_record.flags & AlarmListRecord::kNoIdFilter) return true;
  if (m_idFilter.empty()) return false;
  const std::size_t word = id / 32;
  return word < m_idFilter.size() && ((m_idFilter[word] >> (id % 32)) & 1) != 0;
}

// Keeps the two kinds of entry apart: system entries appear in the system history alone, where the
// id filter does not apply to them, and alarms appear in the other modes.
bool AlarmList::IsAdmitted(const Alarm::Alarm& entry) const {
  if (entry.IsSystemEntry()) return m_systemHistory;
  if (m_systemHistory) return false;
  return IsIdAdmitted(entry.GetNumber());
}

bool AlarmList::AddAt(const Alarm::Alarm& entry, bool atSectionStart) {
  // Room is made before the insertion. A failure here is reported with the shutdown action and
  // nothing is added.
  if (!m_entries.Grow()) {
    SystemMessage::Error(kNoHistoryMemory, SystemMessage::ActionShutDown);
    return false;
  }
  // A false result also covers an entry that the text filter rejects, so callers must not take it
  // for a memory failure.
  if (m_service && !entry.PassesTextFilter(*m_service)) return false;
  m_entries.Insert(entry, atSectionStart);
  return true;
}

void AlarmList::AddEntry(const Alarm::Alarm& entry) { AddAt(entry, false); }

// Adds a new entry at the start of its section and moves the selection. A rejected entry leaves
// the selection alone, and during an update hold the reselection is just noted for ReleaseUpdates.
void AlarmList::InsertEntry(const Alarm::Alarm& entry) {
  if (!AddAt(entry, true)) return;
  if (m_updateHolds > 0)
    m_heldReselect = true;
  else
    ReselectAfterChange(false);
}

bool AlarmList::RemoveEntry(const Alarm::Alarm& entry) { return m_entries.RemoveInSection(entry); }

bool AlarmList::RemoveAlarm(const Alarm::Alarm& entry, bool conditionWent) {
  if (!m_entries.RemoveNewest(entry)) return false;
  // Help is closed only if the entry was in this list and its condition has gone, not when it is
  // removed for some other reason.
  if (conditionWent && m_environment.GetCloseHelpOnAlarmRemoved()) m_environment.CloseHelpOfAlarm(entry);
  return true;
}

// Empties the store and sets its order anew. Both arguments are ignored.
void AlarmList::Clear(int, int) {
  if (m_helper) m_helper->SelectFirstItem();
  const Value* priority = m_environment.GetPriorityOrderTag();
  // Sections by priority apply to the live list alone; the histories are kept in one run. The tag
  // is read here, so a changed order takes effect with the next Clear.
  const bool sectioned = priority && priority->GetBool() && !m_history && !m_systemHistory;
  const std::size_t capacity = std::size_t(m_environment.GetMaxAlarmCount()) + AlarmEntries::kGrowthStep;
  if (!m_entries.Clear(capacity, sectioned)) SystemMessage::Error(kNoHistoryMemory, SystemMessage::ActionShutDown);
  if (m_helper) m_helper->UpdateScrollTags();
}

void AlarmList::EndUpdate(bool changed) {
  if (!changed) return;
  if (m_updateHolds > 0) {
    // While updates are held the work is noted in flags, so a burst of changes costs one refresh
    // at the release.
    m_heldScrollTags = m_heldInvalidate = true;
    return;
  }
  if (m_helper) m_helper->UpdateScrollTags();
  InvalidateArea();
}

int AlarmList::Update() {
  if (m_updateHolds > 0)
    m_heldInvalidate = true;
  else
    InvalidateArea();
  return 0;
}

void AlarmList::ReleaseUpdates() {
  // Holds nest: with two of them, the first release just lowers the count and the second does the
  // work. A release without a hold does nothing.
  if (m_updateHolds == 0 || --m_updateHolds > 0) return;
  // The flags are copied and cleared before the work starts, so requests noted during it are kept
  // for a later release and not wiped.
  const bool reselect = m_heldReselect, scrollTags = m_heldScrollTags, invalidate = m_heldInvalidate;
  m_heldReselect = m_heldScrollTags = m_heldInvalidate = false;
  // The selection is settled first, so that the scroll tags and the redraw reflect it.
  if (reselect) ReselectAfterChange(false);
  if (scrollTags && m_helper) m_helper->UpdateScrollTags();
  if (invalidate) InvalidateArea();
}

int AlarmList::Redraw() {
  // Leaves the reselection to the next DoDraw instead of doing it here.
  m_reselectPending = true;
  if (m_helper) m_helper->UpdateScrollTags();
  InvalidateArea();
  return 0;
}

void AlarmList::FilterChanged() { SynchroniseFilter(); }

void AlarmList::RebuildList() {
  if (!m_service) return;
  // The histories are filled here from the service's backend, walked from its last entry to its
  // first. The live list is filled by the service itself, which Refresh asks to send its entries
  // again.
  if (m_history || m_systemHistory) {
    Clear(0, 0);
    Alarm::AlarmContainer& history = m_service->GetBackend()->GetEntries();
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
      // A copy, so the display class set for this list does not alter the service's own entry.
      Alarm::Alarm entry = *it;
      AssignDisplayClass(entry);
      if (!entry.IsShown(m_history, m_systemHistory)) continue;
      // Id and text filter are tested here for the alarm history. System entries skip this line
      // but still meet the text filter in AddAt.
      if (m_history && !(IsAdmitted(entry) && entry.PassesTextFilter(*m_service))) continue;
      AddEntry(entry);
    }
    ReselectAfterChange(false);
  } else {
    m_service->Refresh(0, 0);
  }
  m_reselectPending = true;
  if (m_helper) m_helper->UpdateScrollTags();
  InvalidateArea();
}

// ---------------------------------------------------------------- selection

const Alarm::Alarm* AlarmList::EntryOfRow(int32_t row) const {
  const int32_t count = int32_t(m_entries.Size());
  if (row < 0 || row >= count) return nullptr;
  const int32_t index = (m_record.flags & AlarmListRecord::kReversed) ? count - 1 - row : row;
  return &m_entries.At(std::size_t(index));
}

// The inverse of EntryOfRow, without a range check: the caller must pass an index that exists.
int32_t AlarmList::RowOfEntry(std::size_t index) const {
  const int32_t count = int32_t(m_entries.Size());
  return (m_record.flags & AlarmListRecord::kReversed) ? count - 1 - int32_t(index) : int32_t(index);
}

const Alarm::Alarm* AlarmList::GetSelectedEntry() const {
  return m_helper ? EntryOfRow(m_helper->GetSelectedIndex()) : nullptr;
}

bool AlarmList::ParentVisible() const {
  const CGUIObject* parent = GetParent();
  return !IsInvisible() && (!parent || !parent->IsInvisible());
}

// The service keeps the newest entries at the start of the list (of each
// section): the newest is entry 0.
void AlarmList::SelectNewest() {
  if (!m_helper) return;
  // An empty list selects -1, which means no row.
  m_helper->SelectItem(m_entries.Empty() ? -1 : RowOfEntry(0));
}

// Looks for the held alarm by time, number and state together, because the same number can occur
// many times in a history. An alarm that has changed state since no longer matches. The caller
// must have checked m_helper.
bool AlarmList::SelectRememberedAlarm() {
  if (!m_haveRemembered) return false;
  for (int32_t row = 0; row < int32_t(m_entries.Size()); ++row) {
    const Alarm::Alarm* e = EntryOfRow(row);
    if (e->GetTime() == m_rememberedTime && e->GetNumber() == m_rememberedNumber &&
        e->GetState() == m_rememberedState) {
      m_helper->SelectItem(row);
      return true;
    }
  }
  return false;
}

// Without hold, the selection jumps to the newest entry and is published. With hold, it stays on
// the remembered alarm, and finding that one ends the work without publishing.
void AlarmList::ReselectAfterChange(bool remember) {
  if (!m_helper) return;
  if (!m_hold) {
    SelectNewest();
    PublishSelectedAlarm(remember);
    return;
  }
  if (!m_entries.Empty() && SelectRememberedAlarm()) return;
  // The held alarm is gone, so the last row takes over: with kReversed that is entry 0, otherwise
  // the entry with the highest index.
  m_helper->SelectItem(m_entries.Empty() ? -1 : int32_t(m_entries.Size()) - 1);
  PublishSelectedAlarm(remember);
}

// Run by DoDraw before the rows are drawn, so that a selection left over from a longer list is
// corrected before it is used.
void AlarmList::ServePendingReselect() {
  if (!m_reselectPending || !m_helper) return;
  // Cleared first, so the request is served once even if the work below asks for another.
  m_reselectPending = false;
  if (m_hold) {
    ReselectAfterChange(true);
  } else if (m_helper->GetSelectedIndex() >= int32_t(m_entries.Size())) {
    SelectLast();
  } else if (ParentVisible()) {
    // Selecting the same index again lets the engine apply it to the changed list; the alarm on
    // that row may be another one, hence the publishing.
    m_helper->SelectItem(m_helper->GetSelectedIndex());
    PublishSelectedAlarm(false);
  }
}

// Sets the tag and also sends it to the communication. The history and hold tags are set directly
// and do not pass through here.
void AlarmList::WriteTag(Value* tag, int64_t value) {
  if (!tag) return;
  tag->Set(value);
  WriteToCommunication(*tag);
}

// Writes the number of the selected alarm and whether it has a help screen. With remember set and
// hold on, it also notes the alarm that SelectRememberedAlarm looks for later.
void AlarmList::PublishSelectedAlarm(bool remember) {
  const Alarm::Alarm* selected = GetSelectedEntry();
  if (m_selectedAlarmTag) {
    if (selected)
      WriteTag(m_selectedAlarmTag, int64_t(selected->GetNumber()));
    else if (m_record.flags & AlarmListRecord::kMinusOneWhenNone)
      WriteTag(m_selectedAlarmTag, -1);
  }
  if (m_helpTag) {
    const bool help = selected && ParentVisible() && m_environment.GetAlarmHelpScreen(*selected) != 0xFFFF;
    WriteTag(m_helpTag, help ? 1 : 0);
  }
  if (remember && m_hold && selected) {
    m_haveRemembered = true;
    m_rememberedTime = selected->GetTime();
    m_rememberedNumber = selected->GetNumber();
    m_rememberedState = selected->GetState();
  }
}

// The common path of the selection commands: does nothing while the list or its parent is
// invisible, otherwise makes the step and publishes the result. The selection reached becomes the
// held one if hold is on.
void AlarmList::Navigate(bool (ListBoxHelper::*step)()) {
  if (!m_helper || !ParentVisible()) return;
  ((*m_helper).*step)();
  PublishSelectedAlarm(true);
}

void AlarmList::SelectFirst() { Navigate(&ListBoxHelper::SelectFirstItem); }
void AlarmList::SelectLast() { Navigate(&ListBoxHelper::SelectLastItem); }
void AlarmList::SelectPrevious() { Navigate(&ListBoxHelper::SelectPreviousItem); }
void AlarmList::SelectNext() { Navigate(&ListBoxHelper::SelectNextItem); }
void AlarmList::PageUp() { Navigate(&ListBoxHelper::SelectPageUp); }
void AlarmList::PageDown() { Navigate(&ListBoxHelper::SelectPageDown); }

// ---------------------------------------------------------------- operations

void AlarmList::AcknowledgeSelected() {
  // The histories show past entries, so acknowledging is limited to the live list.
  if (m_history || m_systemHistory || !m_service) return;
  const Alarm::Alarm* selected = GetSelectedEntry();
  if (!selected || !m_service->AwaitsAcknowledge(*selected)) return;
  // A copy: acknowledging feeds the list, which may move the entry.
  const Alarm::Alarm entry = *selected;
  m_service->Acknowledge(entry);
}

void AlarmList::AcknowledgeAndReselect() {
  if (m_history || m_systemHistory || !m_service) return;
  m_service->AcknowledgeAll(true);
  ReselectAfterChange(true);
}

void AlarmList::SetPriorityOrder(int32_t value) {
  Value* tag = m_environment.GetPriorityOrderTag();
  const bool current = tag && tag->GetBool();
  const bool on = Requested(value, current);
  if (on == current) return;
  m_environment.SetPriorityOrder(on);
  // The tag must be set before RebuildList, because Clear reads it to choose between sections and
  // one run.
  if (tag) tag->Set(on);
  RebuildList();
}

// Kind 1 is the system history, other kinds the alarm history. Switching one on switches the other
// off; with both off the list shows live alarms. A request for the present state changes nothing
// and spares the rebuild.
void AlarmList::ShowHistory(int kind, int32_t value) {
  bool& mode = kind == 1 ? m_systemHistory : m_history;
  bool& other = kind == 1 ? m_history : m_systemHistory;
  const bool on = Requested(value, mode);
  if (on == mode) return;
  mode = on;
  if (on) other = false;
  if (Value* tag = m_environment.GetHistoryTag()) tag->Set(m_history);
  if (Value* tag = m_environment.GetSystemHistoryTag()) tag->Set(m_systemHistory);
  RebuildList();
}

void AlarmList::SetHoldSelection(bool on) {
  // Set before publishing, as PublishSelectedAlarm remembers an alarm only while hold is on.
  m_hold = on;
  if (Value* tag = m_environment.GetHoldTag()) tag->Set(on);
  if (on) PublishSelectedAlarm(true);
}

void AlarmList::ShowHelp() {
  const Alarm::Alarm* selected = GetSelectedEntry();
  if (!selected || !ParentVisible()) return;
  const uint16_t id = m_environment.GetAlarmHelpScreen(*selected);
  if (id == ShowAlarmScreenCommand::kNoScreen) return;
  // The callback captures the environment and not the list, so running the command does not depend
  // on this object.
  AlarmListEnvironment& environment = m_environment;
  CommandAction(std::make_shared<ShowAlarmScreenCommand>(id, *selected,
                                                         [&environment](uint16_t screen, const Alarm::Alarm& alarm) {
                                                           environment.ShowHelpScreen(screen, alarm);
                                                         }))
      .Execute();
}

// Works like ShowHelp, but the caller chooses the screen and the list need not be visible.
void AlarmList::Extend(uint16_t screenId) {
  const Alarm::Alarm* selected = GetSelectedEntry();
  if (!selected || screenId == ShowAlarmScreenCommand::kNoScreen) return;
  AlarmListEnvironment& environment = m_environment;
  CommandAction(std::make_shared<ShowAlarmScreenCommand>(screenId, *selected,
                                                         [&environment](uint16_t screen, const Alarm::Alarm& alarm) {
                                                           environment.OpenScreenForAlarm(screen, alarm);
                                                         }))
      .Execute();
}

void AlarmList::ClearHistory() {
  if (!m_service) return;
  if (m_systemHistory) {
    m_service->ClearSysHistory();
  } else {
    // The history of the alarms this list admits: one bit per alarm id.
    std::vector<uint8_t> mask;
    if (!(m_record.flags & AlarmListRecord::kNoIdFilter)) {
      const uint32_t count = m_environment.GetAlarmIdCount();
      // One byte more than count / 8 makes room for the remainder: 20 ids need 3 bytes, and id 10
      // is bit 2 of byte 1. With kNoIdFilter the mask stays empty.
      mask.assign(count / 8 + 1, 0);
      for (uint32_t id = 0; id < count; ++id)
        if (IsIdAdmitted(id)) mask[id / 8] = uint8_t(mask[id / 8] | (1u << (id % 8)));
    }
    m_service->ClearHistory(mask);
    // Loads the history again after clearing, so that RebuildList reads what is left of it.
    m_service->LoadHistory(true);
  }
  RebuildList();
}

void AlarmList::HandOverFilter() {
  if (!m_service) return;
  // The alarm service keeps no id set of its own: it asks the current
  // window (IsNumberSelected) whenever it needs to know. Refilling the
  // window applies the set.
  m_service->Refresh(0, 0);
}

void AlarmList::Activate() {
  if (!m_service) return;
  // If the service does not accept this list as its window, the shared tags stay untouched and
  // nothing is filled.
  if (!m_service->SetWindow(this)) return;
  // These tags come from the environment and may show another state, so they are set to the modes
  // of this list.
  if (Value* tag = m_environment.GetHistoryTag()) tag->Set(m_history);
  if (Value* tag = m_environment.GetSystemHistoryTag()) tag->Set(m_systemHistory);
  if (Value* tag = m_environment.GetHoldTag()) tag->Set(m_hold);
  RebuildList();
}

void AlarmList::Deactivate() {
  if (m_service) m_service->ResetWindow(this);
}

// Brings tags and service in line: whether the filter is active goes from the service to the tags,
// the filter text from the name tag to the service.
void AlarmList::SynchroniseFilter() {
  if (!m_service) return;
  const bool active = m_service->IsFilterActive();
  if (m_filterTag) m_filterTag->Set(active);
  WriteTag(m_filterNumberTag, active ? 1 : 0);
  if (m_filterNameTag) {
    const std::string text = m_filterNameTag->ToString();
    // Only a text that differs is handed over, so a call without a change does not set the filter
    // again.
    if (text != m_service->GetFilterText()) m_service->SetFilter(active, text);
  }
}

// ---------------------------------------------------------------- drawing

int AlarmList::StyleOf(const Alarm::Alarm& entry) {
  if (entry.GetStateCode() == 'X') return 1;
  switch (entry.GetSeverity()) {
    case Alarm::Alarm::SeverityWarning: return 3;
    case Alarm::Alarm::SeverityMessage: return 2;
    default: return 0;
  }
}

std::string AlarmList::TextOf(const Alarm::Alarm& entry) const {
  std::string text;
  if (entry.IsSystemEntry()) {
    try {
      // If no text can be found and the lookup throws, the row is drawn with an empty text and
      // drawing goes on.
      text = SystemMessage::GetText(static_cast<SystemMessage::ID>(entry.GetNumber()));
    } catch (const std::exception&) {
    }
  } else if (m_service) {
    text = m_service->GetText(entry);
  }
  const int lines = std::max<int>(1, m_record.linesPerEntry);
  if (lines == 1) return Utility::ReplaceControlChars(text);
  // The first lines keep their breaks; the rest is run into the last line.
  std::size_t cut = 0;
  // Moves cut behind the line break that precedes the last line. With 3 lines and "a\nb\nc\nd" it
  // goes from 0 to 2 to 4, so "a\nb\n" stays as it is and "c\nd" is put on one line. A text with
  // fewer breaks is returned unchanged.
  for (int i = 0; i < lines - 1 && cut != std::string::npos; ++i) {
    cut = text.find('\n', cut);
    if (cut != std::string::npos) ++cut;
  }
  if (cut == std::string::npos || cut >= text.size()) return text;
  return text.substr(0, cut) + Utility::ReplaceControlChars(text.substr(cut));
}

// Called by the engine for a row with its absolute rectangle. The background is filled first and
// the selection border drawn last, so that neither texts nor separators cover the border.
void AlarmList::DrawRow(int32_t index, bool selected, const CGUIRect& row) {
  const Alarm::Alarm* entry = EntryOfRow(index);
  if (!entry) return;
  const VisualProperties& style = m_record.styles[StyleOf(*entry)];
  uint32_t text = ApplyAlpha(style.GetTextColor());
  uint32_t background = style.GetBackgroundColor();
  // A style without a background of its own shows the list's default, also when the colours are
  // swapped below.
  if (Transparent(background)) background = m_record.defaultBackground;
  background = ApplyAlpha(background);
  if (m_record.selectionLook == 1 && selected) {
    std::swap(text, background);
    // After the swap the fill is the former text colour. If that is transparent, the text gets its
    // opaque complement instead: 0x00FFFFFF leads to 0xFF000000.
    if (Transparent(background)) text = ApplyAlpha(0xFF000000u | ~style.GetTextColor());
  }
  DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY2(), background);

  const Rnd::FontId font = static_cast<Rnd::FontId>(style.GetFont());
  eC_Value offset = 0;
  if (Rnd::TextRenderer::Instance()) {
    // Taken from the first style for rows of any style, so the texts are shifted by the same
    // amount even if the fonts differ.
    offset = eC_FromInt(Rnd::TextRenderer::GetFontMetric(static_cast<Rnd::FontId>(m_record.styles[0].GetFont())) / 2);
    if (m_environment.GetTextOffsetFlipped()) offset = -offset;
  }
  const bool multiLine = m_record.linesPerEntry > 1;
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    const Column& c = m_columns[i];
    const eC_Value x = row.GetX1() + c.rect.GetX1(), y = row.GetY1() + c.rect.GetY1();
    std::string shown;
    switch (c.kind) {
      case AlarmListRecord::kDateTime:
        Utility::DateTime(entry->GetTime()).Format(shown, m_dateTimeFormat, false);
        break;
      case AlarmListRecord::kState: shown = entry->GetStateChar(); break;
      case AlarmListRecord::kNumber: shown = FormatNumberMask(entry->GetNumber(), m_record.numberMask); break;
      default: {
        const CGUIRect area(x, y, x + c.rect.GetWidth(), y + c.rect.GetHeight());
        // The text column leaves shown empty and draws itself, either as a marquee or, if
        // DrawMarquee declines, as a normal text in its area.
        if (selected && DrawMarquee(TextOf(*entry), area, style, text, index)) break;
        m_rowTexts.Draw(area, TextOf(*entry), style, text);
        break;
      }
    }
    if (!shown.empty() && Rnd::TextRenderer::Instance())
      Rnd::TextRenderer::DrawText(x, y - offset, Rnd::Text(shown.c_str()), font, text);
    // With several lines, vertical separators belong to the first line of the entry only, since
    // the text runs across the full width beneath. Single-line separators are drawn in DoDraw for
    // the whole height of the list.
    if (multiLine && m_separatorWidth > 0 && i + 1 < m_columns.size() && c.kind != AlarmListRecord::kText) {
      const eC_Value lineX = x + c.rect.GetWidth() + eC_FromInt(kCellMargin);
      DrawRenderer::FillRect(lineX, row.GetY1(), lineX + eC_FromInt(m_separatorWidth),
                             row.GetY1() + eC_FromInt(LineHeight()), text);
    }
  }
  // Uses the pixels that the constructor added to the row height for this line.
  if (multiLine && m_separatorWidth > 0)
    DrawRenderer::FillRect(row.GetX1(), row.GetY2() - eC_FromInt(m_separatorWidth), row.GetX2(), row.GetY2(), text);
  if (m_record.selectionLook == 0 && selected) {
    // Look 0 marks the selection with lines at the top and bottom, 1 pixel thick. Entries of
    // several lines get a full border of 2 pixels.
    const eC_Value w = multiLine ? eC_FromInt(2) : kOnePixel;
    DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX2(), row.GetY1() + w, text);
    DrawRenderer::FillRect(row.GetX1(), row.GetY2() - w, row.GetX2(), row.GetY2(), text);
    if (multiLine) {
      DrawRenderer::FillRect(row.GetX1(), row.GetY1(), row.GetX1() + w, row.GetY2(), text);
      DrawRenderer::FillRect(row.GetX2() - w, row.GetY1(), row.GetX2(), row.GetY2(), text);
    }
  }
}

bool AlarmList::IsMarqueeRunning() const { return m_marquee && m_marquee->IsAnimating(); }

void AlarmList::StepMarquee() {
  if (!m_marqueeNeeded) {
    // The ticker is stopped and not destroyed, because this runs inside its own DoAnimate.
    // DrawMarquee starts it again when needed.
    if (m_marquee) m_marquee->StopAnimation();
    return;
  }
  m_marqueeShift += kMarqueeStepPixels;
  InvalidateArea();
}

// A selected single-line text wider than its column runs through it from
// right to left and starts again; others are drawn as they are.
bool AlarmList::DrawMarquee(const std::string& text, const CGUIRect& area, const VisualProperties& style,
                            uint32_t colour, int32_t row) {
  if (!(m_record.flags & AlarmListRecord::kMarquee) || m_record.linesPerEntry > 1 || !Rnd::TextRenderer::Instance())
    return false;
  const Rnd::FontId font = static_cast<Rnd::FontId>(style.GetFont());
  const int32_t width = Rnd::TextRenderer::GetTextWidth(font, Rnd::Text(text.c_str())) >> 16;
  const int32_t room = area.GetWidth() >> 16;
  // A newly selected row starts its run from the beginning and not at the shift of the previous
  // one.
  if (row != m_marqueeRow) {
    m_marqueeRow = row;
    m_marqueeShift = 0;
  }
  // StepMarquee reads this on the next tick and stops the timer if the text fits.
  m_marqueeNeeded = width > room;
  if (!m_marqueeNeeded) return false;
  // Past the end of the text by a gap, the run starts again.
  if (m_marqueeShift > width - room + 2 * kCellMargin) m_marqueeShift = 0;
  if (!m_marquee) m_marquee.reset(new MarqueeTicker(*this));
  if (!m_marquee->IsAnimating()) m_marquee->StartAnimation(kMarqueeStepMs);
  Rnd::Rect previous;
  // The text is drawn from a point left of its column, so it must be clipped to the column; the
  // earlier clip is put back afterwards for the remaining drawing.
  DrawRenderer::IntersectCliprect(area, previous);
  const eC_Value y = area.GetY1() + (area.GetHeight() - Rnd::TextRenderer::GetFontHeight(font)) / 2;
  Rnd::TextRenderer::DrawText(area.GetX1() - eC_FromInt(m_marqueeShift), y, Rnd::Text(text.c_str()), font, colour);
  DrawRenderer::SetCliprect(previous);
  return true;
}

eC_Bool AlarmList::DoDraw() {
  if (IsInvisible()) return false;
  // Reset for this pass and set again by DrawMarquee. If the selected row is not drawn, it stays
  // false and the ticker stops at its next step.
  m_marqueeNeeded = false;
  ServePendingReselect();
  const CGUIRect abs = GetAbsRect();
  uint32_t fill = m_record.defaultBackground;
  if (IsDisabled() && IsConditionStyleColour()) fill = GetConditionValue();
  DrawRenderer::FillRect(abs.GetX1(), abs.GetY1(), abs.GetX2(), abs.GetY2(), ApplyAlpha(fill));
  const CGUIRect list(abs.GetX1() + m_frameWidth, abs.GetY1() + m_frameWidth, abs.GetX2() - m_frameWidth,
                      abs.GetY2() - m_frameWidth);
  if (m_helper) {
    Rnd::Rect previous;
    // Partly visible rows at the edges must not paint over the frame, so drawing is clipped to the
    // area inside it.
    DrawRenderer::IntersectCliprect(list, previous);
    m_rowTexts.Restart();
    m_helper->Draw();
    // Single-line rows: one vertical separator between each pair of columns.
    if (m_record.linesPerEntry < 2 && m_separatorWidth > 0 && m_columns.size() >= 2) {
      const uint32_t ink = ApplyAlpha(m_record.styles[0].GetTextColor());
      for (std::size_t i = 0; i + 1 < m_columns.size(); ++i) {
        // Columns are two margins apart, so one margin past the right edge is the middle of the
        // gap.
        const eC_Value x = list.GetX1() + m_columns[i].rect.GetX2() + eC_FromInt(kCellMargin);
        DrawRenderer::FillRect(x, list.GetY1(), x + eC_FromInt(m_separatorWidth), list.GetY2(), ink);
      }
    }
    DrawRenderer::SetCliprect(previous);
  }
  DrawLayers();
  return true;
}

// ---------------------------------------------------------------- input

eC_Bool AlarmList::DoButtonDown(const eC_Value& x, const eC_Value& y) {
  return m_helper && m_helper->DoButtonDown(x, y);
}

eC_Bool AlarmList::DoDrag(const eC_Value&, const eC_Value& dy, const eC_Value&, const eC_Value& y) {
  // Dragging needs kDraggable in the record; without it the drag counts as not handled.
  return m_helper && (m_record.flags & AlarmListRecord::kDraggable) && m_helper->DoDrag(dy, y);
}

eC_Bool AlarmList::DoClick(const eC_Value& x, const eC_Value& y) {
  if (!m_helper) return false;
  m_helper->DoClick(x, y);
  // The engine gets the release together with the click, so a press begun in DoButtonDown is ended
  // before the new selection is published.
  m_helper->DoButtonUp(x, y);
  PublishSelectedAlarm(true);
  return true;
}

eC_Bool AlarmList::DoButtonUp(const eC_Value& x, const eC_Value& y) { return m_helper && m_helper->DoButtonUp(x, y); }

void AlarmList::DoAnimate(const eC_Value&) {
  if (m_helper) m_helper->Animate();
}

// Compares the changed data with the tags the list knows and then passes it to the base class in
// any case.
void AlarmList::OnTagChanged(DataModel::DataAbs* data) {
  if (Value* position = TagOf(m_record.scrollPositionTag))
    if (m_helper && Concerns(position, data)) m_helper->OnScrollTagChanged(position);
  if (m_twelveHourTag && Concerns(m_twelveHourTag, data)) {
    // The 12 or 24 hour format changes the length of the date text. The date column is measured
    // again, the text column takes the new rest and the rectangles are rebuilt before the redraw.
    MeasureColumns(false);
    FitTextColumn();
    LayoutColumns();
    InvalidateArea();
  }
  if (m_filterNameTag && Concerns(m_filterNameTag, data)) SynchroniseFilter();
  if (m_filterTag && Concerns(m_filterTag, data)) WriteTag(m_filterNumberTag, m_filterTag->GetInt64());
  ScreenControl::OnTagChanged(data);
}

void AlarmList::OnScreenActivated() {
  // Comes first because it fills the list; the selection below is made among those entries.
  Activate();
  if (!m_helper) return;
  // Drops the old index, which belonged to the earlier contents, before the newest or the held
  // alarm is selected.
  m_helper->SetSelectedIndex(-1);
  ReselectAfterChange(true);
  m_helper->UpdateScrollTags();
}

void AlarmList::OnScreenLeft() {
  // The service stops feeding the list before its position is saved.
  Deactivate();
  if (m_helper) m_helper->SavePosition();
}

}  // namespace Controls
}  // namespace KPN
