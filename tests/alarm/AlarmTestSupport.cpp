/*
 * Gives the alarm tests a throwaway device directory, an in-memory store of alarm tags and a
 * window that logs its calls. A DeviceDir must exist before the tested code looks up its
 * directory. Nested ones must end in reverse order, as each puts back the setting it found.
 */
#include "AlarmTestSupport.h"

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace AlarmTest {

DeviceDir::DeviceDir() {
  // mkdtemp overwrites the X characters in place, so this must be a writable array.
  char pattern[] = "/tmp/alarmtest.XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
  const char* previous = std::getenv("KAVENO_DEVICE_DIR");
  // Kept apart from the text so that a variable that was set but empty is restored as empty, not
  // removed.
  m_hadPrevious = previous != nullptr;
  // Copied, because the setenv below may invalidate the pointer from getenv.
  if (previous) m_previous = previous;
  ::setenv("KAVENO_DEVICE_DIR", m_path.c_str(), 1);
}

DeviceDir::~DeviceDir() {
  if (m_hadPrevious)
    ::setenv("KAVENO_DEVICE_DIR", m_previous.c_str(), 1);
  else
    ::unsetenv("KAVENO_DEVICE_DIR");
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  boost::system::error_code ignored;
  boost::filesystem::remove_all(m_path, ignored);
}

// Alarm 3, for example, gets tag id 5003, text id 103 and second word 13.
TagStore::TagStore(std::uint32_t alarmCount) {
  for (std::uint32_t k = 0; k < alarmCount; ++k) {
    std::unique_ptr<BitValue> bit(new BitValue(false));
    bit->alarmNumber = static_cast<std::uint16_t>(k);
    bit->textId = 100 + k;
    bit->definitionWord2 = 10 + k;
    m_values[Base + k] = std::move(bit);
  }
}

Value* TagStore::GetValue(std::uint32_t tagId) const {
  const auto it = m_values.find(tagId);
  return it == m_values.end() ? nullptr : it->second.get();
}

// Tags are fixed by the constructor, so an unexpected write fails loudly.
void TagStore::SetValue(std::uint32_t tagId, KPN::Utility::OptionalOwner<Value>&&) {
  throw std::logic_error("TagStore::SetValue " + std::to_string(tagId));
}

void TagStore::Configure(std::uint32_t number, bool logged, bool ack, bool kept, bool formatted,
                         std::uint8_t severity) {
  // Throws std::out_of_range for a number that was never created or has been removed.
  BitValue& bit = Alarm(number);
  bit.definitionFlags[0] = logged;
  bit.definitionFlags[1] = ack;
  bit.definitionFlags[2] = kept;
  bit.definitionFlags[3] = formatted;
  bit.severity = severity;
}

// Only logs the call; rows keeps the entry.
bool RecordingWindow::RemoveEntry(const Alarm::Alarm& entry) {
  calls.push_back("RemoveEntry " + std::to_string(entry.GetNumber()));
  return true;
}

bool RecordingWindow::RemoveAlarm(const Alarm::Alarm& entry, bool) {
  calls.push_back("RemoveAlarm " + std::to_string(entry.GetNumber()));
  return true;
}

void RecordingWindow::InsertEntry(const Alarm::Alarm& entry) {
  calls.push_back("InsertEntry " + std::to_string(entry.GetNumber()));
  // Added before the callback runs, so onInsert already finds the entry in rows.
  rows.push_back(entry);
  if (onInsert) onInsert(entry);
}

void RecordingWindow::AddEntry(const Alarm::Alarm& entry) {
  calls.push_back("AddEntry " + std::to_string(entry.GetNumber()));
  rows.push_back(entry);
}

void RecordingWindow::Clear(int, int) {
  calls.push_back("Clear");
  rows.clear();
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace AlarmTest
