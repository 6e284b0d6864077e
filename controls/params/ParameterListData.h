// The project's parameter entries (one tag value each, with an ID, a
// description text and a group) and the per-list state that every control
// showing the same list shares: its rows, sort mode and filter, and the
// state values that sort and filter buttons show. Filled once while the
// project is read; GUI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ConversionTable;
class DisplayableValue;
class FontStyleTable;
class UpdateObserver;
class Value;

namespace DataModel {
class DataAbs;
}

namespace KPN {
namespace Utility {
class FileStream;
}
namespace Controls {

class Button;
class Control;
class ListBoxHelper;

struct ParameterCondition {
  Value* value;
  bool invert;
  bool IsMet() const;
};

class ParameterEntry {
 public:
  static constexpr std::size_t kRecordSize = 60;
  static constexpr uint32_t kNoText = 0xFFFF;
  // At most this many conditions of each kind fit a record.
  static constexpr uint8_t kMaxConditions = 4;

  ParameterEntry();
  ~ParameterEntry();
  // One 60-byte record; unknown tags give no condition and a formatter
  // without value.
  static std::unique_ptr<ParameterEntry> FromRecord(const uint8_t* record, const ConversionTable* conversions,
                                                    const FontStyleTable* styles);

  bool IsVisible() const;
  bool IsLocked() const;
  bool UsesValueTag(const DataModel::DataAbs* data) const;
  bool HasEditConditionOnTag(const DataModel::DataAbs* data) const;
  bool HasVisibilityConditionOnTag(const DataModel::DataAbs* data) const;
  // The value's tag and every condition tag.
  std::vector<Value*> Tags() const;

  std::deque<ParameterCondition> editConditions;
  std::deque<ParameterCondition> visibilityConditions;
  std::unique_ptr<DisplayableValue> formatter;
  // The same value shown with its unit.
  std::unique_ptr<DisplayableValue> formatterWithUnit;
  uint16_t fontStyle = 0;
  uint32_t id = 0;
  uint32_t descriptionTextId = kNoText;
  uint16_t groupId = 0;
  uint16_t imageIndex = 0;
  bool filteredOut = false;
};

// What the data needs of a control that shows a list.
class ParameterListView {
 public:
  virtual ~ParameterListView() = default;
  virtual uint32_t GetListId() const = 0;
  virtual const std::vector<uint16_t>& GetGroupIds() const = 0;
  virtual ListBoxHelper* GetListHelper() = 0;
  virtual bool UpdateSelectedRow(bool editor) = 0;
  virtual void InvalidateList() = 0;
  // The filter text; null when the control has none.
  virtual Value* GetFilterTextValue() const = 0;
  // Writes the filter-state tag, when the control has one.
  virtual void WriteFilterState(bool on) = 0;
  virtual void SubscribeValue(Value* value) = 0;
  virtual void UnsubscribeValue(Value* value) = 0;
};

class ParameterListData {
 public:
  enum SortBits : uint8_t { kSortById = 0x20, kSortByDescription = 0x40, kDescending = 0x80 };
  struct Row {
    uint16_t entry;
    uint8_t visible;
    uint8_t reserved;
  };
  // Export results: nothing could be opened; a write failed.
  static constexpr int64_t kNotOpened = 0, kWriteFailed = -1;

  ParameterListData();
  ~ParameterListData();
  ParameterListData(const ParameterListData&) = delete;
  ParameterListData& operator=(const ParameterListData&) = delete;

  // The entry section: its record count at header byte 266, its file
  // offset at 268. Always true: a short section keeps what was read.
  bool Load(Utility::FileStream& stream, const uint8_t* header, const ConversionTable* conversions,
            const FontStyleTable* styles);
  void AddEntry(std::unique_ptr<ParameterEntry> entry);
  std::size_t GetEntryCount() const { return m_entries.size(); }
  // Where descriptions come from (the runner's texts by default).
  void SetTextSource(std::function<std::string(uint32_t)> source) { m_texts = std::move(source); }
  std::string GetDescription(const ParameterEntry& entry) const;

  void AddList(uint32_t listId);
  void Attach(uint32_t listId);
  void Detach(uint32_t listId);
  bool HasList(uint32_t listId) const { return m_states.count(listId) != 0; }
  bool SetSortFlags(uint32_t listId, uint8_t flags);
  uint8_t GetSortFlags(uint32_t listId) const;
  bool BuildRows(ParameterListView& control, uint32_t listId, bool rebuild);
  void ClearRows(uint32_t listId, bool force);
  void UpdateVisibility(uint32_t listId);
  uint32_t GetRowCount(uint32_t listId) const;
  uint32_t GetVisibleCount(uint32_t listId) const;
  ParameterEntry* GetEntry(uint32_t listId, uint32_t row) const;
  // The entry of the (target - start)-th visible row from row start on;
  // next: the row after it.
  ParameterEntry* FindVisibleEntry(uint32_t listId, int32_t start, int32_t target, int32_t* next = nullptr) const;

  void SortById(ParameterListView& control);
  void SortByDescription(ParameterListView& control);
  // -1 toggles, 0 clears, anything else sets.
  void SetDescending(ParameterListView& control, int16_t mode);
  bool IsFilterOn(uint32_t listId) const;
  // 1 on, 2 the current state again, anything else off; the new state.
  bool UpdateFilter(ParameterListView* control, int mode);
  uint32_t ApplyFilter(ParameterListView& control, const std::string& filter);
  // Bytes written; kNotOpened or kWriteFailed.
  int64_t ExportCsv(ParameterListView& control, const std::string& path, char separator, bool showId,
                    bool showDescription, bool showValue, bool header, bool includeHidden) const;

  void SubscribeRows(ParameterListView& control, uint32_t listId);
  void UnsubscribeRows(ParameterListView& control, uint32_t listId);
  bool AnyVisibilityConditionOnTag(uint32_t listId, const DataModel::DataAbs* data) const;

  // The state values that sort and filter buttons show, made on first
  // request; null for a list without state.
  Value* GetSortByIdValue(uint32_t listId);
  Value* GetSortByDescriptionValue(uint32_t listId);
  Value* GetDescendingValue(uint32_t listId);
  Value* GetFilterValue(uint32_t listId);
  // kind: 0 sort by ID, 1 by description, 2 descending, 3 filter on. The
  // button shows the value at once, also before the list exists.
  void BindButton(uint32_t listId, Button& button, int kind);

 private:
  struct ListState;
  ListState* Find(uint32_t listId);
  const ListState* Find(uint32_t listId) const;
  Value* StateValue(uint32_t listId, int kind, bool create);
  uint8_t StateBit(uint32_t listId, int kind) const;
  void SetStateValue(uint32_t listId, int kind, uint8_t bit);
  void InsertRow(ListState& state, uint16_t entryIndex);
  void SortBy(ParameterListView& control, bool byId);

  std::vector<std::unique_ptr<ParameterEntry>> m_entries;
  std::unordered_map<uint32_t, std::unique_ptr<ListState>> m_states;
  // Per list id: the four state values (sort by ID, by description,
  // descending, filter on).
  std::map<uint32_t, std::unique_ptr<Value>> m_values[4];
  std::function<std::string(uint32_t)> m_texts;
};

// 1234 with "##-###" is "01-234": each # takes the next digit from the
// right (0 when none is left); other characters stay.
std::string FormatParameterId(uint32_t id, const std::string& mask);

}  // namespace Controls
}  // namespace KPN
