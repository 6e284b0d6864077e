/*
 * Reads parameter entries from fixed-size records and keeps, for each list id, the sorted rows
 * that its controls share. Load() fills m_entries, and a row is just an index into that vector, so
 * entries are appended and never removed or reordered. A list needs AddList() before BuildRows()
 * can pick the entries of a control's groups, sort them in and count the visible ones. Sorting
 * changes the list's flags and rebuilds its rows, while filtering marks entries and recounts. Both
 * mirror their state into small values in m_values, which buttons show and which can exist before
 * the list does.
 */
#include "controls/params/ParameterListData.h"

#include <algorithm>
#include <cstdio>

#include "controls/buttons/Button.h"
#include "controls/buttons/FormattedValueSource.h"
#include "controls/buttons/ValueActions.h"
#include "controls/lists/ListBoxHelper.h"
#include "project/file/ByteFields.h"
#include "project/format/DisplayableValue.h"
#include "project/tables/FontStyleTable.h"
#include "project/values/NumericValue.h"
#include "project/values/Value.h"
#include "project/values/ValueText.h"
#include "render/RunnerGUIImpl.h"
#include "tags/store/ValueManager.h"
#include "utility/FileFunctions.h"
#include "utility/FileStream.h"
#include "utility/PathFunctions.h"
#include "utility/ReplacingFileStream.h"
#include "utility/StringFunctions.h"

namespace KPN {
namespace Controls {

namespace {

// The display mode of the value with its unit (value, space, unit).
const uint8_t kWithUnit = 4;

Value* LookUp(uint32_t tagId) {
  ValueManager* store = ValueManager::Instance();
  return store ? store->GetValue(tagId) : nullptr;
}

// Both null checks count: without them a null `data` would match a value whose GetData() is null
// as well.
bool Refers(const Value* value, const DataModel::DataAbs* data) { return value && data && value->GetData() == data; }

bool AnyOn(const std::deque<ParameterCondition>& conditions, const DataModel::DataAbs* data) {
  return std::any_of(conditions.begin(), conditions.end(),
                     [data](const ParameterCondition& c) { return Refers(c.value, data); });
}

// True for an empty deque, so an entry without conditions is not locked, and just the filter can
// hide it.
bool AllMet(const std::deque<ParameterCondition>& conditions) {
  return std::all_of(conditions.begin(), conditions.end(), [](const ParameterCondition& c) { return c.IsMet(); });
}

}  // namespace

// With invert set, a tag at 0 meets the condition and a tag at 1 does not. A null value fails it
// whatever invert says.
bool ParameterCondition::IsMet() const { return value && (value->GetBool() != invert); }

// Defined here because the header merely forward-declares DisplayableValue, and destroying the
// unique_ptr members needs the complete type.
ParameterEntry::ParameterEntry() = default;
ParameterEntry::~ParameterEntry() = default;

// The caller must pass kRecordSize readable bytes. Edit condition tag ids lie at 8..23, visibility
// condition tag ids at 24..39, the flag bytes of both at 40..43, and the two counts at 44 and 45.
std::unique_ptr<ParameterEntry> ParameterEntry::FromRecord(const uint8_t* r, const ConversionTable* conversions,
                                                           const FontStyleTable* styles) {
  std::unique_ptr<ParameterEntry> e(new ParameterEntry);
  // A record claims at most four conditions of a kind: it has room for no
  // more, and a larger count would read beyond it.
  const uint8_t editCount = std::min<uint8_t>(r[44], kMaxConditions);
  const uint8_t visibilityCount = std::min<uint8_t>(r[45], kMaxConditions);
  // Slot i of both kinds shares flag byte 40 + i: bit 0x80 inverts the visibility condition, bit
  // 0x40 the edit condition. For i = 2 the visibility tag id is at 24 + 8 = 32 and its flag in
  // byte 42. A tag that is not found drops its condition, which then restricts nothing.
  for (uint8_t i = 0; i < visibilityCount; ++i)
    if (Value* v = LookUp(DeSer::U32At(r, 24 + 4 * i))) e->visibilityConditions.push_back({v, (r[40 + i] & 0x80) != 0});
  for (uint8_t i = 0; i < editCount; ++i)
    if (Value* v = LookUp(DeSer::U32At(r, 8 + 4 * i))) e->editConditions.push_back({v, (r[40 + i] & 0x40) != 0});
  e->fontStyle = DeSer::U16At(r, 0);
  const uint32_t tagId = DeSer::U32At(r, 4);
  const uint16_t conversion = DeSer::U16At(r, 46);
  e->formatter.reset(new DisplayableValue(tagId, r[2], conversions, conversion, 0));
  e->formatterWithUnit.reset(new DisplayableValue(tagId, r[2], conversions, conversion, kWithUnit));
  // A style index outside the table leaves the password mode unset. Both formatters get the same
  // flags, so the text with unit is masked like the one without.
  if (styles && e->fontStyle < styles->GetIndexCount()) {
    const bool password = styles->GetStyleBit3(e->fontStyle), fixedMask = styles->GetStyleBit4(e->fontStyle);
    e->formatter->SetPasswordMode(password, fixedMask);
    e->formatterWithUnit->SetPasswordMode(password, fixedMask);
  }
  e->id = DeSer::U32At(r, 48);
  e->descriptionTextId = DeSer::U32At(r, 52);
  e->groupId = DeSer::U16At(r, 56);
  e->imageIndex = DeSer::U16At(r, 58);
  return e;
}

// Evaluated from the tags on each call; Row::visible holds the answer of the last
// UpdateVisibility().
bool ParameterEntry::IsVisible() const { return !filteredOut && AllMet(visibilityConditions); }
bool ParameterEntry::IsLocked() const { return !AllMet(editConditions); }

bool ParameterEntry::UsesValueTag(const DataModel::DataAbs* data) const {
  return formatter && Refers(formatter->GetValue(), data);
}
bool ParameterEntry::HasEditConditionOnTag(const DataModel::DataAbs* data) const { return AnyOn(editConditions, data); }
bool ParameterEntry::HasVisibilityConditionOnTag(const DataModel::DataAbs* data) const {
  return AnyOn(visibilityConditions, data);
}

// Duplicates stay in: a tag that is both the value and a condition appears twice.
// formatterWithUnit adds nothing, as it shows the same tag.
std::vector<Value*> ParameterEntry::Tags() const {
  std::vector<Value*> tags;
  if (formatter && formatter->GetValue()) tags.push_back(formatter->GetValue());
  for (const auto* list : {&editConditions, &visibilityConditions})
    for (const ParameterCondition& c : *list) tags.push_back(c.value);
  return tags;
}

// While attachedControls is above zero, an unforced ClearRows() keeps the rows. visibleCount is as
// old as the last UpdateVisibility() and does not follow the tags by itself.
struct ParameterListData::ListState {
  int16_t attachedControls = 0;
  std::deque<Row> rows;
  uint16_t visibleCount = 0;
  uint8_t sortFlags = 0;
};

// The default source asks for the runner at each call, not here, so this object may be built
// before the runner exists. Without a runner or a text the description is empty.
ParameterListData::ParameterListData()
    : m_texts([](uint32_t id) {
        RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
        const std::string* text = runner ? runner->GetText(id) : nullptr;
        return text ? *text : std::string();
      }) {}

ParameterListData::~ParameterListData() = default;

bool ParameterListData::Load(Utility::FileStream& stream, const uint8_t* header, const ConversionTable* conversions,
                             const FontStyleTable* styles) {
  const uint16_t count = DeSer::U16At(header, 266);
  if (count == 0 || !stream.Seek(DeSer::U32At(header, 268))) return true;
  m_entries.reserve(count);
  uint8_t record[ParameterEntry::kRecordSize];
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t read = 0;
    // A record cut short is dropped whole; the entries before it stay.
    if (!stream.Read(record, sizeof record, &read) || read != sizeof record) break;
    AddEntry(ParameterEntry::FromRecord(record, conversions, styles));
  }
  return true;
}

// The limit keeps each index within the uint16_t of Row::entry: with 0xFFFF entries the last index
// is 0xFFFE.
void ParameterListData::AddEntry(std::unique_ptr<ParameterEntry> entry) {
  if (entry && m_entries.size() < 0xFFFF) m_entries.push_back(std::move(entry));
}

// The text is fetched anew on each call, so sorting, filtering and export work with what the
// source returns at that moment.
std::string ParameterListData::GetDescription(const ParameterEntry& entry) const {
  if (entry.descriptionTextId == ParameterEntry::kNoText || !m_texts) return std::string();
  return m_texts(entry.descriptionTextId);
}

ParameterListData::ListState* ParameterListData::Find(uint32_t listId) {
  auto it = m_states.find(listId);
  return it == m_states.end() ? nullptr : it->second.get();
}
const ParameterListData::ListState* ParameterListData::Find(uint32_t listId) const {
  auto it = m_states.find(listId);
  return it == m_states.end() ? nullptr : it->second.get();
}

// A second call for the same id keeps the existing rows, flags and attach count.
void ParameterListData::AddList(uint32_t listId) {
  if (!Find(listId)) m_states[listId].reset(new ListState);
}

void ParameterListData::Attach(uint32_t listId) {
  if (ListState* s = Find(listId)) ++s->attachedControls;
}

void ParameterListData::Detach(uint32_t listId) {
  if (ListState* s = Find(listId)) --s->attachedControls;
}

// Stores the flags without reordering existing rows; they take effect at the next BuildRows() that
// fills the list.
bool ParameterListData::SetSortFlags(uint32_t listId, uint8_t flags) {
  ListState* s = Find(listId);
  if (!s) return false;
  s->sortFlags = flags;
  // Buttons already bound show the list's state as it is now.
  for (int kind = 0; kind < 3; ++kind) SetStateValue(listId, kind, StateBit(listId, kind));
  return true;
}

uint8_t ParameterListData::GetSortFlags(uint32_t listId) const {
  const ListState* s = Find(listId);
  return s ? s->sortFlags : 0;
}

// Finds the place by a linear search, so the rows already present must be in the order of the
// current flags. With IDs 10 and 30 ascending, 20 stops at 30 and goes before it; with 30 and 10
// descending it stops at 10. When both sort bits are set, the ID wins.
void ParameterListData::InsertRow(ListState& state, uint16_t entryIndex) {
  const ParameterEntry& e = *m_entries[entryIndex];
  const uint8_t flags = state.sortFlags;
  const bool descending = (flags & kDescending) != 0;
  auto position = state.rows.end();
  if (flags & kSortById) {
    position = std::find_if(state.rows.begin(), state.rows.end(), [&](const Row& r) {
      const uint32_t other = m_entries[r.entry]->id;
      return descending ? other < e.id : other >= e.id;
    });
  } else {
    const std::string text = (flags & kSortByDescription) ? GetDescription(e) : std::string();
    position = std::find_if(state.rows.begin(), state.rows.end(), [&](const Row& r) {
      const std::string other = GetDescription(*m_entries[r.entry]);
      return descending ? other < text : text < other;
    });
  }
  // If the search found no row, position is the end and the row is appended. The row starts as
  // visible and uncounted, so UpdateVisibility() has to follow.
  state.rows.insert(position, Row{entryIndex, 1, 0});
}

// With rebuild false, rows that another control of the list has already built are kept, and
// neither selection nor display is touched. Returns false if AddList() was not called for the id.
bool ParameterListData::BuildRows(ParameterListView& control, uint32_t listId, bool rebuild) {
  ListState* s = Find(listId);
  if (!s) return false;
  if (rebuild) {
    // Forced, because controls are normally attached during a rebuild and an unforced clear would
    // leave the old rows in place, doubling them below.
    ClearRows(listId, true);
  } else if (!s->rows.empty()) {
    return true;
  }
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    for (uint16_t group : control.GetGroupIds())
      if (m_entries[i]->groupId == group) InsertRow(*s, uint16_t(i));
  // The count must be right before the control selects a row and redraws.
  UpdateVisibility(listId);
  if (ListBoxHelper* helper = control.GetListHelper()) helper->SelectFirstItem();
  control.UpdateSelectedRow(false);
  control.InvalidateList();
  return true;
}

// An unforced call frees the rows once no control is attached, so Detach() has to come first.
// Flags and state values survive.
void ParameterListData::ClearRows(uint32_t listId, bool force) {
  ListState* s = Find(listId);
  if (!s || (!force && s->attachedControls > 0)) return;
  s->rows.clear();
  s->visibleCount = 0;
}

void ParameterListData::UpdateVisibility(uint32_t listId) {
  ListState* s = Find(listId);
  if (!s) return;
  s->visibleCount = 0;
  for (Row& r : s->rows) {
    r.visible = m_entries[r.entry]->IsVisible() ? 1 : 0;
    if (r.visible) ++s->visibleCount;
  }
}

uint32_t ParameterListData::GetRowCount(uint32_t listId) const {
  const ListState* s = Find(listId);
  return s ? uint32_t(s->rows.size()) : 0;
}

uint32_t ParameterListData::GetVisibleCount(uint32_t listId) const {
  const ListState* s = Find(listId);
  return s ? s->visibleCount : 0;
}

ParameterEntry* ParameterListData::GetEntry(uint32_t listId, uint32_t row) const {
  const ListState* s = Find(listId);
  if (!s || row >= s->rows.size()) return nullptr;
  const uint16_t entry = s->rows[row].entry;
  return entry < m_entries.size() ? m_entries[entry].get() : nullptr;
}

// Counts by IsVisible() as of now, not by the stored Row::visible. With start 2 and target 5 it
// passes over three visible rows from row 2 on and returns the fourth; hidden rows do not count.
// `next` is written only when an entry is found.
ParameterEntry* ParameterListData::FindVisibleEntry(uint32_t listId, int32_t start, int32_t target,
                                                    int32_t* next) const {
  const ListState* s = Find(listId);
  if (!s || start < 0 || target < start) return nullptr;
  int32_t wanted = target - start;
  for (std::size_t i = std::size_t(start); i < s->rows.size(); ++i) {
    ParameterEntry* e = m_entries[s->rows[i].entry].get();
    if (!e->IsVisible()) continue;
    if (wanted-- == 0) {
      if (next) *next = int32_t(i + 1);
      return e;
    }
  }
  return nullptr;
}

uint8_t ParameterListData::StateBit(uint32_t listId, int kind) const {
  static const uint8_t bits[3] = {kSortById, kSortByDescription, kDescending};
  // The filter has no bit in sortFlags, so it is answered before the table of three is indexed.
  if (kind == 3) return IsFilterOn(listId) ? 1 : 0;
  return (GetSortFlags(listId) & bits[kind]) ? 1 : 0;
}

// No method here erases a state value, so the returned pointer stays good as long as this object
// lives.
Value* ParameterListData::StateValue(uint32_t listId, int kind, bool create) {
  auto it = m_values[kind].find(listId);
  if (it != m_values[kind].end()) return it->second.get();
  if (!create) return nullptr;
  // A new filter value starts at 0, since the value itself is the only record of the filter state.
  // The other kinds start from the list's flags, which read as 0 for an unknown list.
  std::unique_ptr<Value> value(new NumericValue<uint8_t>(kind == 3 ? 0 : StateBit(listId, kind)));
  value->SetInternal(true);
  Value* raw = value.get();
  m_values[kind][listId] = std::move(value);
  return raw;
}

// Does nothing if the value was never requested; StateValue() picks up the current flags if it is
// created later. An equal value is not set again.
void ParameterListData::SetStateValue(uint32_t listId, int kind, uint8_t bit) {
  if (Value* v = StateValue(listId, kind, false))
    if (v->GetInt64() != bit) v->Set(bit);
}

Value* ParameterListData::GetSortByIdValue(uint32_t listId) {
  return HasList(listId) ? StateValue(listId, 0, true) : nullptr;
}
Value* ParameterListData::GetSortByDescriptionValue(uint32_t listId) {
  return HasList(listId) ? StateValue(listId, 1, true) : nullptr;
}
Value* ParameterListData::GetDescendingValue(uint32_t listId) {
  return HasList(listId) ? StateValue(listId, 2, true) : nullptr;
}
Value* ParameterListData::GetFilterValue(uint32_t listId) {
  return HasList(listId) ? StateValue(listId, 3, true) : nullptr;
}

// The kind indexes the four maps of m_values, hence the range check. A button bound before
// AddList() shows 0 until the list's state is written.
void ParameterListData::BindButton(uint32_t listId, Button& button, int kind) {
  if (kind < 0 || kind > 3) return;
  // The value exists from the first binding on, list or not, so that no
  // request has to wait for a list while its button's screen may go.
  Value* value = StateValue(listId, kind, true);
  button.ReplaceValueSource(new FormattedValueSource(std::unique_ptr<DisplayableValue>(
      new DisplayableValue(value, 0, nullptr, ValueFormatter::NoConversion, kWithUnit))));
  button.SetValueHandler(new TagValueBinding(button, TagValueBinding::kNoMask));
  button.OnValueChanged();
}

void ParameterListData::SortById(ParameterListView& control) { SortBy(control, true); }
void ParameterListData::SortByDescription(ParameterListView& control) { SortBy(control, false); }

// Swaps one sort key for the other and leaves the direction alone: flags 0xA0 (ID, descending)
// become (0xA0 | 0x40) & ~0x20 = 0xC0 for the description.
void ParameterListData::SortBy(ParameterListView& control, bool byId) {
  const uint32_t listId = control.GetListId();
  ListState* s = Find(listId);
  if (!s) return;
  const uint8_t on = byId ? kSortById : kSortByDescription, off = byId ? kSortByDescription : kSortById;
  s->sortFlags = uint8_t((s->sortFlags | on) & ~off);
  // The old key is cleared first, so that the two values do not both read 1 in between.
  SetStateValue(listId, byId ? 1 : 0, 0);
  SetStateValue(listId, byId ? 0 : 1, 1);
  BuildRows(control, listId, true);
}

void ParameterListData::SetDescending(ParameterListView& control, int16_t mode) {
  const uint32_t listId = control.GetListId();
  ListState* s = Find(listId);
  if (!s) return;
  const bool current = (s->sortFlags & kDescending) != 0;
  const bool wanted = mode == -1 ? !current : mode != 0;
  // Without a change there is no rebuild, which would move the selection to the first row.
  if (wanted == current) return;
  s->sortFlags = uint8_t(wanted ? (s->sortFlags | kDescending) : (s->sortFlags & ~kDescending));
  SetStateValue(listId, 2, wanted ? 1 : 0);
  BuildRows(control, listId, true);
}

bool ParameterListData::IsFilterOn(uint32_t listId) const {
  auto it = m_values[3].find(listId);
  return it != m_values[3].end() && it->second->GetBool();
}

bool ParameterListData::UpdateFilter(ParameterListView* control, int mode) {
  if (!control) return false;
  const uint32_t listId = control->GetListId();
  const bool current = IsFilterOn(listId);
  const bool on = mode == 2 ? current : mode == 1;
  // Nothing is filtered and nothing should be, so rows, selection and the filter-state tag stay
  // untouched.
  if (!on && !current) return true;
  Value* textValue = control->GetFilterTextValue();
  // Switching off passes an empty filter, which ApplyFilter() takes as clearing all marks. A
  // control without filter text does the same while the state still becomes on.
  const std::string filter = on && textValue ? ValueToString(*textValue) : std::string();
  control->WriteFilterState(on);
  ApplyFilter(*control, filter);
  // The state is kept also when no key shows it: otherwise a toggle could
  // never switch the filter off again, and a list shown anew would forget it.
  if (HasList(listId)) StateValue(listId, 3, true);
  // Has to follow the creation above, because SetStateValue() does not create a value.
  SetStateValue(listId, 3, on ? 1 : 0);
  return on;
}

// Marks the entries themselves, not the rows, so the marks outlast a rebuild of the rows. Returns
// how many rows the filter removed.
uint32_t ParameterListData::ApplyFilter(ParameterListView& control, const std::string& filter) {
  const uint32_t listId = control.GetListId();
  ListState* s = Find(listId);
  if (!s) return 0;
  ListBoxHelper* helper = control.GetListHelper();
  const int32_t selected = helper ? helper->GetSelectedIndex() : -1;
  uint32_t filtered = 0;
  int32_t newSelection = -1;
  for (std::size_t i = 0; i < s->rows.size(); ++i) {
    ParameterEntry& e = *m_entries[s->rows[i].entry];
    if (filter.empty()) {
      e.filteredOut = false;
    } else {
      const std::string text = GetDescription(e);
      // An entry without a description cannot match and is hidden by any non-empty filter.
      e.filteredOut = text.empty() || !Utility::ContainsIgnoringCase(text, filter);
    }
    if (e.filteredOut) {
      ++filtered;
    } else if (int32_t(i) == selected) {
      // The selection moves up by the rows filtered out before it: if rows 1 and 2 drop out, a
      // selection at 4 becomes 4 - 2 = 2.
      newSelection = int32_t(i) - int32_t(filtered);
    }
  }
  UpdateVisibility(listId);
  control.InvalidateList();
  // Both -1 (selected row gone or none) and 0 end at the first item.
  if (helper && newSelection > 0) {
    helper->SelectItem(newSelection);
  } else {
    if (helper) helper->SelectFirstItem();
    control.UpdateSelectedRow(false);
  }
  return filtered;
}

int64_t ParameterListData::ExportCsv(ParameterListView& control, const std::string& path, char separator, bool showId,
                                     bool showDescription, bool showValue, bool header, bool includeHidden) const {
  const uint32_t listId = control.GetListId();
  const uint32_t rowCount = GetRowCount(listId);
  // An export over an older one replaces it only when complete.
  Utility::ReplacingFileStream file(Utility::NativeFileName(path));
  if (!file.IsOpen()) return kNotOpened;
  auto writeLine = [&](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i) file << separator;
      file << cells[i];
    }
    file << '\n';
  };
  if (header) {
    std::vector<std::string> titles;
    if (showId) titles.push_back("ID");
    if (showDescription) titles.push_back("Description");
    if (showValue) titles.push_back("Value");
    writeLine(titles);
  }
  // Testing the stream in the loop condition ends the export at the first failed write.
  for (uint32_t row = 0; file && row < rowCount; ++row) {
    ParameterEntry* e = GetEntry(listId, row);
    if (!e || (!includeHidden && !e->IsVisible())) continue;
    std::vector<std::string> cells;
    if (showId) cells.push_back(std::to_string(e->id));
    if (showDescription) cells.push_back(Utility::ReplaceControlChars(GetDescription(*e)));
    if (showValue) {
      std::string text;
      // An entry without a formatter still adds an empty cell, so the columns stay aligned.
      if (e->formatter) e->formatter->GetDisplayText(text);
      cells.push_back(Utility::ReplaceControlChars(text));
    }
    writeLine(cells);
  }
  const uint64_t written = file.Written();
  return file.Commit() ? int64_t(written) : kWriteFailed;
}

// Subscribes once per row and tag, so a tag used by several rows is passed several times.
void ParameterListData::SubscribeRows(ParameterListView& control, uint32_t listId) {
  const ListState* s = Find(listId);
  if (!s) return;
  for (const Row& r : s->rows)
    for (Value* tag : m_entries[r.entry]->Tags()) control.SubscribeValue(tag);
}

// Walks the rows as they are now. To match SubscribeRows() call for call, it must run before the
// rows are cleared or rebuilt.
void ParameterListData::UnsubscribeRows(ParameterListView& control, uint32_t listId) {
  const ListState* s = Find(listId);
  if (!s) return;
  for (const Row& r : s->rows)
    for (Value* tag : m_entries[r.entry]->Tags()) control.UnsubscribeValue(tag);
}

bool ParameterListData::AnyVisibilityConditionOnTag(uint32_t listId, const DataModel::DataAbs* data) const {
  const ListState* s = Find(listId);
  if (!s) return false;
  return std::any_of(s->rows.begin(), s->rows.end(),
                     [&](const Row& r) { return m_entries[r.entry]->HasVisibilityConditionOnTag(data); });
}

// The mask sets the width, and digits that find no # are lost: 12345 with "##-##" gives "23-45".
std::string FormatParameterId(uint32_t id, const std::string& mask) {
  std::string result = mask;
  const std::string digits = std::to_string(id);
  std::size_t next = digits.size();
  for (std::size_t i = result.size(); i-- > 0;) {
    if (result[i] != '#') continue;
    result[i] = next > 0 ? digits[--next] : '0';
  }
  return result;
}

}  // namespace Controls
}  // namespace KPN
