#pragma once
// One data list per communication index: the tags of a kind (bit tags,
// string tags, subscriptions) sorted by the communication they belong to.

#include "platform/comm/kq/Core/DataList.h"

#include <cstddef>
#include <vector>

class Value;

namespace Tag {

class CommunicationDataLists {
 public:
  // Exactly count lists; new ones empty, surplus ones dropped.
  void Resize(std::size_t count) { m_lists.resize(count); }
  // Null values and values of no communication are skipped; an index
  // beyond the lists throws std::out_of_range.
  void Append(Value* value);
  void Prepend(Value* value);
  void ClearAll();

  std::size_t GetCount() const { return m_lists.size(); }
  // Throws std::out_of_range beyond the lists.
  const kq::Core::DataList& Get(std::size_t index) const;

 private:
  kq::Core::DataList* ListOf(Value* value);

  std::vector<kq::Core::DataList> m_lists;
};

}  // namespace Tag
