// Helpers of the alarm tests: a private device directory, a small tag store
// with alarm tags, and a recording alarm list window.
#pragma once

#include "alarm/Alarm.h"
#include "alarm/WindowAbs.h"
#include "project/values/BoolValue.h"
#include "project/values/NumericValue.h"
#include "project/values/ValueStoreAbs.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <functional>
#include <vector>

namespace AlarmTest {

// Points KAVENO_DEVICE_DIR at a fresh temporary folder for its lifetime.
class DeviceDir {
 public:
  DeviceDir();
  ~DeviceDir();
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::string m_previous;
  bool m_hadPrevious;
};

// A tag store of alarm tags (ids base .. base+count-1) and watched tags.
class TagStore : public ValueStoreAbs {
 public:
  static constexpr std::uint32_t Base = 5000;

  explicit TagStore(std::uint32_t alarmCount);
  Value* GetValue(std::uint32_t tagId) const override;
  void SetValue(std::uint32_t tagId, KPN::Utility::OptionalOwner<Value>&& value) override;

  BitValue& Alarm(std::uint32_t number) { return *static_cast<BitValue*>(m_values.at(Base + number).get()); }
  // Options: user-logged, needs acknowledge, kept in history, value formatted.
  void Configure(std::uint32_t number, bool logged, bool ack, bool kept, bool formatted = false,
                 std::uint8_t severity = 0);
  void Watch(std::uint32_t number, Value* watched) { Alarm(number).referencedValue = watched; }
  void Remove(std::uint32_t number) { m_values.erase(Base + number); }

 private:
  std::map<std::uint32_t, std::unique_ptr<Value>> m_values;
};

// A window that accepts everything and records what the back-end does.
class RecordingWindow : public Alarm::WindowAbs {
 public:
  Alarm::ServiceAbs* service = nullptr;
  bool historyView = false;
  bool project = false;
  bool system = false;
  std::vector<std::string> calls;
  std::vector<Alarm::Alarm> rows;
  // Called with each inserted entry.
  std::function<void(const Alarm::Alarm&)> onInsert;

  Alarm::ServiceAbs* GetService() override { return service; }
  void AssignDisplayClass(Alarm::Alarm& entry) override { entry.SetDisplayClass(entry.GetSeverity()); }
  bool Accepts(const Alarm::Alarm&) override { return true; }
  bool IsHistoryView() override { return historyView; }
  bool ShowsProjectHistory() override { return project; }
  bool ShowsSystemHistory() override { return system; }
  bool RemoveEntry(const Alarm::Alarm&) override;
  bool RemoveAlarm(const Alarm::Alarm& entry, bool) override;
  void InsertEntry(const Alarm::Alarm& entry) override;
  void AddEntry(const Alarm::Alarm& entry) override;
  void Clear(int, int) override;
  bool IsNumberSelected(std::uint16_t) override { return true; }
  void EndUpdate(bool changed) override { calls.push_back(changed ? "EndUpdate(1)" : "EndUpdate(0)"); }
  int Update() override { return 0; }
  int Redraw() override { return 7; }
  void FilterChanged() override { calls.push_back("FilterChanged"); }
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

}  // namespace AlarmTest
