// Key/value sets that pass between the driver library and the manager:
// communication properties (text keys, values of any type) and tag
// addresses (text keys and text values, sorted, stored flat).
#pragma once

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kq {
namespace Core {
namespace TagAddress {
namespace detail {

struct Less {
  bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

}  // namespace detail
}  // namespace TagAddress
}  // namespace Core

namespace Utility {

// Text keys in text order, each value copied with the bag and asked for by
// its exact type.
template <typename Key, typename Compare = std::less<Key>>
class PropertyBag {
 public:
  typedef std::map<Key, boost::any, Compare> Map;
  typedef typename Map::const_iterator const_iterator;

  template <typename T>
  void Set(const Key& key, const T& value) {
    m_Values[key] = value;
  }
  bool Has(const Key& key) const { return m_Values.count(key) != 0; }
  // Null when the key is absent or holds another type.
  template <typename T>
  const T* Find(const Key& key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : boost::any_cast<T>(&it->second);
  }
  const boost::any* FindAny(const Key& key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : &it->second;
  }
  std::size_t Size() const { return m_Values.size(); }
  bool Empty() const { return m_Values.empty(); }
  const_iterator begin() const { return m_Values.begin(); }
  const_iterator end() const { return m_Values.end(); }

 private:
  Map m_Values;
};

// A tag address: a flat sorted sequence of text pairs. The texts live in
// one buffer that copies of the bag share, so the pointers stay valid as
// long as any copy does. A bag writes only into a buffer it holds alone: a
// shared or full buffer is copied first and the bag's own pointers moved
// to the copy, while the other copies keep the old one.
template <>
class PropertyBag<const char*, Core::TagAddress::detail::Less> {
 public:
  typedef std::pair<const char*, const char*> Entry;
  typedef std::vector<Entry>::const_iterator const_iterator;

  // Sets or replaces the value of a key.
  void Set(std::string_view key, std::string_view value) {
    if (m_Entries.empty()) {
      // The first entry of a bag filled afresh (one per tag at a load).
      Reserve(key.size() + 1 + value.size() + 1);
      const char* k = Append(key);
      m_Entries.emplace_back(k, Append(value));
      return;
    }
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                               [](const Entry& e, std::string_view k) { return Compare(e.first, k) < 0; });
    const bool found = it != m_Entries.end() && Compare(it->first, key) == 0;
    const std::size_t index = static_cast<std::size_t>(it - m_Entries.begin());
    Reserve(value.size() + 1 + (found ? 0 : key.size() + 1));
    const char* v = Append(value);
    if (found) {
      m_Entries[index].second = v;
      return;
    }
    m_Entries.insert(m_Entries.begin() + static_cast<std::ptrdiff_t>(index), Entry(Append(key), v));
  }
  // Null when absent.
  const char* Find(const char* key) const {
    Core::TagAddress::detail::Less less;
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                               [&](const Entry& e, const char* k) { return less(e.first, k); });
    if (it != m_Entries.end() && std::strcmp(it->first, key) == 0) return it->second;
    return nullptr;
  }
  std::string Get(const char* key) const {
    const char* v = Find(key);
    return v ? std::string(v) : std::string();
  }
  std::size_t Size() const { return m_Entries.size(); }
  bool Empty() const { return m_Entries.empty(); }
  const_iterator begin() const { return m_Entries.begin(); }
  const_iterator end() const { return m_Entries.end(); }
  // Removes every entry. A text buffer that no copy shares is kept for
  // the next texts; a shared one stays with the copies.
  void Clear() {
    m_Entries.clear();
    if (m_Texts && m_Texts.use_count() != 1) {
      m_Texts.reset();
      m_Capacity = 0;
    }
    m_Used = 0;
  }

 private:
  // Makes room for `bytes` more in a buffer of the bag's own.
  void Reserve(std::size_t bytes) {
    if (m_Texts && m_Texts.use_count() == 1 && m_Used + bytes <= m_Capacity) return;
    // A bag whose texts were moved away starts afresh.
    if (!m_Texts) m_Used = 0;
    const std::size_t capacity = std::max<std::size_t>(2 * (m_Used + bytes), 32);
    boost::shared_ptr<char[]> texts = boost::make_shared_noinit<char[]>(capacity);
    if (m_Used) std::memcpy(texts.get(), m_Texts.get(), m_Used);
    for (Entry& e : m_Entries) {
      e.first = texts.get() + (e.first - m_Texts.get());
      e.second = texts.get() + (e.second - m_Texts.get());
    }
    m_Texts = texts;
    m_Capacity = capacity;
  }
  const char* Append(std::string_view text) {
    char* at = m_Texts.get() + m_Used;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at[text.size()] = 0;
    m_Used += text.size() + 1;
    return at;
  }
  // The order of Less between a stored key and a key to set.
  static int Compare(const char* stored, std::string_view key) {
    const int c = key.empty() ? 0 : std::strncmp(stored, key.data(), key.size());
    if (c != 0) return c;
    return stored[key.size()] == 0 ? 0 : 1;
  }

  std::vector<Entry> m_Entries;
  boost::shared_ptr<char[]> m_Texts;
  std::size_t m_Used = 0;
  std::size_t m_Capacity = 0;
};

}  // namespace Utility

typedef Utility::PropertyBag<const char*, Core::TagAddress::detail::Less> TagAddressBag;
typedef Utility::PropertyBag<std::string> CommunicationPropertyBag;

namespace Utility {

// Calls `fn(key, text)` for each entry of a communication's bag that holds
// text (as the settings of comm.ini come), in key order; the others are
// passed over.
template <typename Fn>
void ForEachText(const CommunicationPropertyBag& bag, Fn fn) {
  for (const auto& entry : bag) {
    if (const std::string* value = boost::any_cast<std::string>(&entry.second)) fn(entry.first, *value);
  }
}

}  // namespace Utility

}  // namespace kq
