#pragma once
// Detects the rising and falling edges of one request level. The level at
// construction counts as seen, so a request already set then is no edge.

#include <boost/function.hpp>

namespace Tag {
namespace CS {
namespace detail {

class RequestEdge {
 public:
  explicit RequestEdge(boost::function<bool()> getter) : m_getter(std::move(getter)), m_last(m_getter()) {}

  bool Rising() {
    const bool level = m_getter();
    if (level && !m_last) {
      m_last = true;
      return true;
    }
    return false;
  }
  bool Falling() {
    const bool level = m_getter();
    if (!level && m_last) {
      m_last = false;
      return true;
    }
    return false;
  }
  bool GetLast() const { return m_last; }

 private:
  boost::function<bool()> m_getter;
  bool m_last;
};

}  // namespace detail
}  // namespace CS
}  // namespace Tag
