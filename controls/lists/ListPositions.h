// The selection and scroll offset of each list while the operator is on
// another screen, keyed by the list's screen-object index, with the two
// switches that decide whether positions are remembered and restored.
#pragma once

#include <cstdint>
#include <map>

namespace KPN {
namespace Controls {

class ListPositions {
 public:
  struct Entry {
    int32_t selectedIndex;
    int32_t offset;
  };
  void Set(int32_t key, Entry entry) { m_entries[key] = entry; }
  const Entry* Find(int32_t key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
  }
  virtual ~ListPositions() = default;
  // Whether positions are written when a list's screen is left, and taken
  // back when it is shown; the screen changes may decide them instead.
  virtual bool GetRemember() const { return m_remember; }
  virtual bool GetRestore() const { return m_restore; }
  void SetRemember(bool on) { m_remember = on; }
  void SetRestore(bool on) { m_restore = on; }

 private:
  std::map<int32_t, Entry> m_entries;
  bool m_remember = false;
  bool m_restore = false;
};

}  // namespace Controls
}  // namespace KPN
