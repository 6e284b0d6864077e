// The names a user or group list shows, sorted the way the project asks:
// 1 or more ascending, 0 descending, negative in the order added. Letters
// compare without case; a shorter name that is a prefix comes first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Usermanagement {

class NameList {
 public:
  explicit NameList(int32_t sortMode) : m_mode(sortMode) {}
  virtual ~NameList() {}

  void Add(const std::string& name) { m_names.push_back(name); }
  std::size_t Count() const { return m_names.size(); }
  // The empty name outside the list (a negative index included).
  const std::string& At(int64_t index) const;
  void Sort();
  // The order Sort would give a and b in ascending mode.
  static bool Less(const std::string& a, const std::string& b);

 private:
  int32_t m_mode;
  std::vector<std::string> m_names;
};

}  // namespace Usermanagement
