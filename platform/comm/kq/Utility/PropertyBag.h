// Key/value sets that pass between the driver library and the manager:
// communication properties (text keys, values of any type) and tag
// addresses (text keys and text values, sorted, stored flat).
#pragma once

#include <boost/any.hpp>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kq {
namespace Core {
namespace TagAddress {
namespace detail {

struct Less {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

} // namespace detail
} // namespace TagAddress
} // namespace Core

namespace Utility {

// Text keys in text order, each value copied with the bag and asked for by
// its exact type.
template <typename Key, typename Compare = std::less<Key>>
class PropertyBag {
public:
    typedef std::map<Key, boost::any, Compare> Map;
    typedef typename Map::const_iterator const_iterator;

    template <typename T> void Set(const Key& key, const T& value) { m_Values[key] = value; }
    bool Has(const Key& key) const { return m_Values.count(key) != 0; }
    // Null when the key is absent or holds another type.
    template <typename T> const T* Find(const Key& key) const
    {
        auto it = m_Values.find(key);
        return it == m_Values.end() ? nullptr : boost::any_cast<T>(&it->second);
    }
    const boost::any* FindAny(const Key& key) const
    {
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

// A tag address: a flat sorted sequence of text pairs. The texts live in a
// pool that copies of the bag share, so the pointers stay valid as long as
// any copy does.
template <>
class PropertyBag<const char*, Core::TagAddress::detail::Less> {
public:
    typedef std::pair<const char*, const char*> Entry;
    typedef std::vector<Entry>::const_iterator const_iterator;

    PropertyBag() : m_Pool(std::make_shared<std::deque<std::string>>()) {}

    // Sets or replaces the value of a key.
    void Set(const std::string& key, const std::string& value)
    {
        const char* v = Intern(value);
        Core::TagAddress::detail::Less less;
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key.c_str(),
                                   [&](const Entry& e, const char* k) { return less(e.first, k); });
        if (it != m_Entries.end() && std::strcmp(it->first, key.c_str()) == 0) {
            it->second = v;
            return;
        }
        m_Entries.insert(it, Entry(Intern(key), v));
    }
    // Null when absent.
    const char* Find(const char* key) const
    {
        Core::TagAddress::detail::Less less;
        auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                   [&](const Entry& e, const char* k) { return less(e.first, k); });
        if (it != m_Entries.end() && std::strcmp(it->first, key) == 0)
            return it->second;
        return nullptr;
    }
    std::string Get(const char* key) const
    {
        const char* v = Find(key);
        return v ? std::string(v) : std::string();
    }
    std::size_t Size() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }

private:
    const char* Intern(const std::string& text)
    {
        m_Pool->push_back(text);
        return m_Pool->back().c_str();
    }

    std::vector<Entry> m_Entries;
    std::shared_ptr<std::deque<std::string>> m_Pool;
};

} // namespace Utility

typedef Utility::PropertyBag<const char*, Core::TagAddress::detail::Less> TagAddressBag;
typedef Utility::PropertyBag<std::string> CommunicationPropertyBag;

} // namespace kq
