#include "project/web/HypTagTree.h"

#include "project/values/BoolValue.h"
#include "utility/ByteOrder.h"

#include "project/web/ApiKeyCache.h"

#include "project/values/Value.h"
#include "project/values/ValueStoreAbs.h"

#include "platform/comm/DataModel/DataAbs.h"

#include <boost/container/small_vector.hpp>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace WebInterface {

namespace {
using KPN::Utility::ReadBe32;
using KPN::Utility::ReadBe64;

constexpr int KeyIterations = 100;

// Writes the decoded bytes into the value through its typed set operation;
// false when the value refuses them (its limits, a type without wire form).
bool Store(Value& value, int type, const std::uint8_t* p) {
  switch (type) {
    case DataModel::TypeFloat: {
      const std::uint32_t bits = ReadBe32(p);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return value.Set(f);
    }
    case DataModel::TypeDouble: {
      const std::uint64_t bits = ReadBe64(p);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return value.Set(d);
    }
    case DataModel::TypeInt64: return value.Set(std::int64_t(ReadBe64(p)));
    case DataModel::TypeUInt64: return value.Set(std::uint64_t(ReadBe64(p)));
    case BitValue::DataType:
    case DataModel::TypeInt8:
    case DataModel::TypeInt16:
    case DataModel::TypeInt32: return value.Set(int(std::int32_t(ReadBe32(p))));
    case DataModel::TypeBool:
    case DataModel::TypeUInt8:
    case DataModel::TypeUInt16:
    case DataModel::TypeUInt32: return value.Set(static_cast<unsigned int>(ReadBe32(p)));
    default: return false;
  }
}

}  // namespace

bool HypReportedIds::Insert(std::uint32_t id) {
  if (id / 64 < m_bits.size()) {
    std::uint64_t& word = m_bits[id / 64];
    const std::uint64_t bit = std::uint64_t(1) << (id % 64);
    if (word & bit) return false;
    word |= bit;
  } else if (!m_others.insert(id).second) {
    return false;
  }
  ++m_size;
  return true;
}

bool HypReportedIds::Contains(std::uint32_t id) const {
  if (id / 64 < m_bits.size()) return (m_bits[id / 64] >> (id % 64)) & 1;
  return m_others.count(id) != 0;
}

void HypReportedIds::Clear() {
  std::fill(m_bits.begin(), m_bits.end(), 0);
  m_others.clear();
  m_size = 0;
}

void HypReportedIds::Cover(std::size_t ids) {
  const std::size_t words = (ids + 63) / 64;
  if (words <= m_bits.size()) return;
  m_bits.resize(words, 0);
  // Ids reported before the bits reached them move into the bits.
  for (auto id = m_others.begin(); id != m_others.end() && *id / 64 < words;) {
    m_bits[*id / 64] |= std::uint64_t(1) << (*id % 64);
    id = m_others.erase(id);
  }
}

HypTagTree::HypTagTree() : m_keyCache(new ApiKeyCache) {}

HypTagTree::~HypTagTree() = default;

void HypTagTree::AddNode(std::int32_t tagId, std::uint32_t id, std::int32_t parentId, std::size_t profileCount) {
  Slot(id) = HypTagNode(tagId, id, parentId, profileCount);
  if (id < m_table.size()) m_table[id] = Entry{m_table[id].node, tagId, false, 0, 0};
  // A node that names itself as its parent would make the tree a loop.
  if (parentId == HypTagNode::NoParent || std::uint32_t(parentId) == id) return;
  // A parent whose record comes later is an empty folder until then.
  HypTagNode& parent = Slot(std::uint32_t(parentId));
  parent.id = std::uint32_t(parentId);
  parent.children.push_back(id);
  if (std::uint32_t(parentId) < m_table.size()) m_table[std::uint32_t(parentId)].hasChildren = true;
}

HypTagTree::Entry HypTagTree::EntryOf(HypTagNode& node) {
  Entry entry;
  entry.node = &node;
  entry.tagId = node.tagId;
  entry.hasChildren = !node.children.empty();
  for (std::int32_t profile = 0; profile < EntryProfiles; ++profile)
    if (node.MayRead(profile)) entry.readable |= std::uint64_t(1) << profile;
  for (std::int32_t profile = 0; profile < EntryProfiles; ++profile)
    if (node.MayWrite(profile)) entry.writable |= std::uint64_t(1) << profile;
  return entry;
}

HypTagNode& HypTagTree::Slot(std::uint32_t id) {
  const auto entry = m_nodes.try_emplace(id);
  HypTagNode* node = &entry.first->second;
  if (!entry.second) return *node;
  // The table grows by doubling while the ids stay below about twice the
  // node count; an id far above (ids are 32 bits) goes to the hash map.
  const std::size_t limit = 2 * m_nodes.size() + 1024;
  if (id >= m_table.size() && id < limit) {
    m_table.resize(std::max<std::size_t>(std::size_t(id) + 1, std::min(limit, 2 * m_table.size())));
    for (auto other = m_far.begin(); other != m_far.end();) {
      if (other->first < m_table.size()) {
        m_table[other->first] = EntryOf(*other->second);
        other = m_far.erase(other);
      } else {
        ++other;
      }
    }
  }
  if (id < m_table.size())
    m_table[id] = EntryOf(*node);
  else
    m_far[id] = node;
  return *node;
}

void HypTagTree::AddProfile(const HypProfile& profile) {
  m_profiles[profile.name] = profile;
  m_keyCache->Clear();
}

bool HypTagTree::SetRights(std::uint32_t id, std::int32_t profile, bool read, bool write) {
  const auto node = m_nodes.find(id);
  if (node == m_nodes.end() || profile < 0 || std::size_t(profile) >= node->second.readRights.size()) return false;
  node->second.readRights[std::size_t(profile)] = read;
  node->second.writeRights[std::size_t(profile)] = write;
  if (id < m_table.size() && profile < EntryProfiles) {
    const std::uint64_t bit = std::uint64_t(1) << profile;
    m_table[id].readable = read ? m_table[id].readable | bit : m_table[id].readable & ~bit;
    m_table[id].writable = write ? m_table[id].writable | bit : m_table[id].writable & ~bit;
  }
  return true;
}

const HypTagNode* HypTagTree::FindNode(std::uint32_t id) const {
  if (id < m_table.size()) return m_table[id].node;
  if (m_far.empty()) return nullptr;
  const auto node = m_far.find(id);
  return node == m_far.end() ? nullptr : node->second;
}

bool HypTagTree::FindProfile(const std::string& name, HypProfile& profile) const {
  const auto found = m_profiles.find(name);
  if (found == m_profiles.end()) return false;
  profile = found->second;
  return true;
}

bool HypTagTree::CheckApiKey(const std::string& name, const std::string& key, HypProfile& profile) const {
  if (key.empty() || name.empty()) return false;
  const auto found = m_profiles.find(name);
  if (found == m_profiles.end()) return false;
  const HypProfile& candidate = found->second;
  // Taken from the cache only while the profile is still the one the key
  // was checked against.
  if (m_keyCache->Confirms(name, key, candidate)) {
    profile = candidate;
    return true;
  }
  // A profile without a stored hash matches no key (a zero-length
  // derivation would compare equal to anything).
  const std::size_t hashLength = candidate.keyHash.size();
  if (hashLength == 0 || hashLength > std::size_t(std::numeric_limits<int>::max()) ||
      key.size() > std::size_t(std::numeric_limits<int>::max()) ||
      candidate.salt.size() > std::size_t(std::numeric_limits<int>::max()))
    return false;
  std::vector<std::uint8_t> derived(hashLength);
  if (PKCS5_PBKDF2_HMAC_SHA1(key.data(), int(key.size()), candidate.salt.data(), int(candidate.salt.size()),
                             KeyIterations, int(hashLength), derived.data()) != 1)
    return false;
  const bool equal = CRYPTO_memcmp(derived.data(), candidate.keyHash.data(), hashLength) == 0;
  OPENSSL_cleanse(derived.data(), derived.size());
  if (!equal) return false;
  m_keyCache->Remember(name, key, candidate);
  profile = candidate;
  return true;
}

Value* HypTagTree::TagValue(const HypTagNode& node) const { return TagValue(node.tagId); }

Value* HypTagTree::TagValue(std::int32_t tagId) const {
  if (tagId == HypTagNode::Folder) return nullptr;
  ValueStoreAbs* store = ValueStoreAbs::Installed();
  return store ? store->GetValue(std::uint32_t(tagId)) : nullptr;
}

void HypTagTree::GetValues(std::uint32_t id, std::int32_t profile, const ValueCallback& callback,
                           ReportedIds& reported) const {
  // Depth first with a stack of our own: a project may nest deeper than
  // the thread's stack would take. A node already in the reported set had
  // its subtree walked with the same profile, so it is not walked again
  // (a node listed under several parents would otherwise be walked once
  // per path).
  reported.Cover(m_table.size());
  // The values found go to the callback a few at a time, in walk order:
  // each is asked for its memory as it is found, so that reading one does
  // not wait for its memory while the next ones could already be on
  // their way (a walk of many tags is otherwise mostly such waits).
  constexpr std::size_t Batch = 16;
  std::pair<std::uint32_t, Value*> found[Batch];
  std::size_t count = 0;
  const auto flush = [&] {
    for (std::size_t i = 0; i < count; ++i) callback(found[i].first, found[i].second);
    count = 0;
  };
  const auto add = [&](std::uint32_t nodeId, Value* value) {
    if (value) {
      __builtin_prefetch(value);
    }
    found[count++] = {nodeId, value};
    if (count == Batch) flush();
  };
  boost::container::small_vector<std::uint32_t, 32> pending(1, id);
  while (!pending.empty()) {
    const std::uint32_t current = pending.back();
    pending.pop_back();
    // A tag node in the table is read from its entry alone.
    if (current < m_table.size()) {
      const Entry& entry = m_table[current];
      const bool mayRead = profile >= 0 && profile < EntryProfiles ? ((entry.readable >> profile) & 1) != 0
                                                                   : entry.node && entry.node->MayRead(profile);
      if (!entry.node || !mayRead || !reported.Insert(current)) continue;
      if (entry.tagId != HypTagNode::Folder && callback) add(current, TagValue(entry.tagId));
      if (entry.hasChildren) pending.insert(pending.end(), entry.node->children.rbegin(), entry.node->children.rend());
      continue;
    }
    const HypTagNode* node = FindNode(current);
    if (!node || !node->MayRead(profile) || !reported.Insert(current)) continue;
    if (!node->IsFolder() && callback) add(current, TagValue(*node));
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
  flush();
}

Value* HypTagTree::GetWritableValue(std::uint32_t id, std::int32_t profile) const {
  // A node in the table is answered from its entry alone.
  if (id < m_table.size() && profile >= 0 && profile < EntryProfiles) {
    const Entry& entry = m_table[id];
    if (!entry.node || !((entry.writable >> profile) & 1)) return nullptr;
    return TagValue(entry.tagId);
  }
  const HypTagNode* node = FindNode(id);
  if (!node || !node->MayWrite(profile)) return nullptr;
  return TagValue(*node);
}

HypTagTree::BinaryWrite HypTagTree::SetValueFromBinary(std::int32_t profile, std::uint32_t id, std::size_t& position,
                                                       const std::uint8_t* buffer, std::size_t length) const {
  const HypTagNode* node = FindNode(id);
  if (!node || node->IsFolder()) return Malformed;
  Value* value = TagValue(*node);
  if (!value || position > length) return Malformed;
  const bool allowed = node->MayWrite(profile);
  const int type = value->GetDataType();
  bool stored = false;
  if (type == DataModel::TypeString) {
    if (length - position < 4) return Malformed;
    const std::uint32_t count = ReadBe32(buffer + position);
    position += 4;
    if (length - position < count) return Malformed;
    const std::string text(reinterpret_cast<const char*>(buffer + position), count);
    position += count;
    stored = allowed && value->Set(text);
  } else {
    const std::size_t size =
        (type == DataModel::TypeDouble || type == DataModel::TypeInt64 || type == DataModel::TypeUInt64) ? 8 : 4;
    if (length - position < size) return Malformed;
    const std::uint8_t* bytes = buffer + position;
    position += size;
    stored = allowed && Store(*value, type, bytes);
  }
  // A write the value refused (its limits) is reported as refused, not as
  // written.
  if (!stored) return Refused;
  ValueWritten(*value);
  return Written;
}

void HypTagTree::ValueWritten(Value& value) const {
  if (m_writeHook) m_writeHook(value);
}

void HypTagTree::ForEach(std::uint32_t id, bool tagNodesOnly, const boost::function<void(std::uint32_t)>& f) const {
  HypReportedIds visited;
  visited.Cover(m_table.size());
  std::vector<std::uint32_t> pending(1, id);
  while (!pending.empty()) {
    const std::uint32_t current = pending.back();
    pending.pop_back();
    const HypTagNode* node = FindNode(current);
    if (!node || !visited.Insert(current)) continue;
    if (!(tagNodesOnly && node->IsFolder())) f(current);
    pending.insert(pending.end(), node->children.rbegin(), node->children.rend());
  }
}

void HypTagTree::Subscribe(std::uint32_t id, std::set<std::uint32_t>* subscribed, const HypProfile& profile,
                           HypTagObserver* observer) {
  const HypTagNode* node = FindNode(id);
  if (!node || !node->MayRead(profile.index) || !subscribed || subscribed->count(id)) return;
  Value* value = TagValue(*node);
  DataModel::DataAbs* data = value ? value->GetData() : nullptr;
  if (!data) return;
  {
    std::lock_guard<std::mutex> lock(m_subscriptionsLock);
    const auto range = m_subscriptions.equal_range(data);
    if (std::none_of(range.first, range.second, [&](const auto& entry) { return entry.second == node; }))
      m_subscriptions.emplace(data, node);
  }
  // Not under the map's lock: a notification holds the data object's lock
  // and then looks the map up.
  data->AddObserver(observer);
  subscribed->insert(id);
}

void HypTagTree::Unsubscribe(std::uint32_t id, std::set<std::uint32_t>* subscribed, HypTagObserver* observer) const {
  if (!subscribed || !subscribed->erase(id)) return;
  const HypTagNode* node = FindNode(id);
  Value* value = node ? TagValue(*node) : nullptr;
  DataModel::DataAbs* data = value ? value->GetData() : nullptr;
  if (!data) return;
  data->RemoveObserver(observer);
  // Removing takes every entry of the observer from the data object: the
  // other nodes of the same tag that the caller still watches keep theirs.
  for (std::uint32_t other : *subscribed) {
    const HypTagNode* otherNode = FindNode(other);
    Value* otherValue = otherNode ? TagValue(*otherNode) : nullptr;
    if (otherValue && otherValue->GetData() == data) data->AddObserver(observer);
  }
}

bool HypTagTree::SubscribeTree(std::uint32_t id, HypTagObserver* observer, const HypProfile& profile,
                               std::set<std::uint32_t>* subscribed) {
  ForEach(id, true, [&](std::uint32_t node) { Subscribe(node, subscribed, profile, observer); });
  return true;
}

void HypTagTree::UnsubscribeTree(std::uint32_t id, std::set<std::uint32_t>* subscribed, HypTagObserver* observer) {
  ForEach(id, true, [&](std::uint32_t node) { Unsubscribe(node, subscribed, observer); });
}

const HypTagNode* HypTagTree::FindNodeByData(const DataModel::DataAbs* data) const {
  std::lock_guard<std::mutex> lock(m_subscriptionsLock);
  const auto found = m_subscriptions.find(data);
  return found == m_subscriptions.end() ? nullptr : found->second;
}

std::vector<const HypTagNode*> HypTagTree::FindNodesByData(const DataModel::DataAbs* data) const {
  std::lock_guard<std::mutex> lock(m_subscriptionsLock);
  std::vector<const HypTagNode*> nodes;
  const auto range = m_subscriptions.equal_range(data);
  for (auto entry = range.first; entry != range.second; ++entry) nodes.push_back(entry->second);
  return nodes;
}

}  // namespace WebInterface
