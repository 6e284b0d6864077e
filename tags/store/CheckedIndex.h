#pragma once
// Range-checked element access with the runtime's fixed error text.

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace Tag {

template <class T>
T& CheckedAt(std::vector<T>& list, std::size_t index) {
  if (index >= list.size()) throw std::out_of_range("invalid vector<T> subscript");
  return list[index];
}

template <class T>
const T& CheckedAt(const std::vector<T>& list, std::size_t index) {
  if (index >= list.size()) throw std::out_of_range("invalid vector<T> subscript");
  return list[index];
}

}  // namespace Tag
