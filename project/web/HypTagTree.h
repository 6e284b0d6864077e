#pragma once
// The web interface's own view of the project's tags: nodes addressed by
// 32-bit hyp tag ids, each naming one tag (a tag node) or grouping others
// (a folder node), with one read and one write right per access profile;
// the profiles with their salted API key hashes; and the data objects that
// hyp sessions watch. The JSON tag interface, the hyp WebSocket protocol and
// the MQTT client all read and write tags through it.
//
// The project load fills it once (AddNode, AddProfile, SetRights); nodes,
// rights and profiles never change afterwards and are read without a lock
// from every web thread. Only the subscription map grows, under its own lock.

#include "platform/comm/DataModel/ObserverAbs.h"

#include <boost/function.hpp>
#include <boost/unordered_map.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class Value;

namespace WebInterface {

class ApiKeyCache;

struct HypTagNode {
  static constexpr std::int32_t Folder = -1;
  static constexpr std::int32_t NoParent = -1;

  HypTagNode() = default;
  HypTagNode(std::int32_t tag, std::uint32_t nodeId, std::int32_t parent, std::size_t profileCount)
      : tagId(tag), id(nodeId), parentId(parent), readRights(profileCount, false), writeRights(profileCount, false) {}

  bool IsFolder() const { return tagId == Folder; }
  // An index below 0 or beyond the bits means no right.
  bool MayRead(std::int32_t profile) const { return Has(readRights, profile); }
  bool MayWrite(std::int32_t profile) const { return Has(writeRights, profile); }

  // The tag of the tag model whose value the node shows; Folder for a folder.
  std::int32_t tagId = Folder;
  std::uint32_t id = 0xFFFFFFFF;
  std::int32_t parentId = NoParent;
  std::vector<bool> readRights;
  std::vector<bool> writeRights;
  // In the order in which the project lists them.
  std::vector<std::uint32_t> children;

 private:
  static bool Has(const std::vector<bool>& rights, std::int32_t profile) {
    return profile >= 0 && std::size_t(profile) < rights.size() && rights[std::size_t(profile)];
  }
};

// An access profile. Copied by value into every JSON request and hyp session
// that logs in with it; an empty profile (index -1) has no right anywhere.
// The API key itself is stored nowhere, only its derived hash.
struct HypProfile {
  std::int32_t index = -1;
  std::string name;
  std::vector<std::uint8_t> salt;
  std::vector<std::uint8_t> keyHash;
};

// What a hyp session is to the tag tree: a data-model observer whose change
// notification carries the changed data object. It arrives on the thread
// that changed the tag, with the data object's lock held: a lock taken here
// must never be held while tag values are read (reading takes the data
// objects' locks), or the two threads wait for each other.
class HypTagObserver : public DataModel::ObserverAbs {
 public:
  virtual void OnDataChanged(DataModel::DataAbs* data) = 0;

  void OnValueChanged(DataModel::DataAbs* data) final { OnDataChanged(data); }
  void OnBeginUpdate(DataModel::DataAbs*) override {}
  void OnEndUpdate(DataModel::DataAbs*) override {}
};

// The ids one reply has reported so far: a bit per id for the ids the tree
// keeps in its table (the project numbers its nodes from 0 upwards), an
// ordered set for any others. A reply of its own each, never shared
// between threads.
class HypReportedIds {
 public:
  // True when the id was not reported before (and is now).
  bool Insert(std::uint32_t id);
  bool Contains(std::uint32_t id) const;
  std::size_t Size() const { return m_size; }
  // Nothing reported; the room for bits stays.
  void Clear();

  // Makes room for a bit per id below the count; ids already reported
  // stay reported.
  void Cover(std::size_t ids);

 private:
  std::vector<std::uint64_t> m_bits;
  std::set<std::uint32_t> m_others;
  std::size_t m_size = 0;
};

class HypTagTree {
 public:
  // Receives each value GetValues reports: the hyp tag id and the tag's
  // value, null when the tag has none.
  using ValueCallback = boost::function<void(std::uint32_t, const Value*)>;
  // Takes a value that a client has just changed to where it belongs (the
  // PLC behind the tag).
  using WriteHook = boost::function<void(Value&)>;

  using ReportedIds = HypReportedIds;

  // Results of SetValueFromBinary.
  enum BinaryWrite { Written = 0, Refused = 1, Malformed = 2 };

  HypTagTree();
  ~HypTagTree();
  HypTagTree(const HypTagTree&) = delete;
  HypTagTree& operator=(const HypTagTree&) = delete;

  // Building, while the project loads. A node's record replaces every field
  // of a node of the same id, its children included; a node is appended
  // to its parent's children (a parent not yet read is made empty).
  void AddNode(std::int32_t tagId, std::uint32_t id, std::int32_t parentId, std::size_t profileCount);
  // A profile of an existing name is replaced; the keys remembered as
  // matching are forgotten.
  void AddProfile(const HypProfile& profile);
  // False when the node or the profile's bits do not exist.
  bool SetRights(std::uint32_t id, std::int32_t profile, bool read, bool write);
  void SetWriteHook(const WriteHook& hook) { m_writeHook = hook; }

  const std::map<std::uint32_t, HypTagNode>& GetNodes() const { return m_nodes; }
  const boost::unordered_map<std::string, HypProfile>& GetProfiles() const { return m_profiles; }

  const HypTagNode* FindNode(std::uint32_t id) const;
  // Exact, case-sensitive name; fills the profile only when found.
  bool FindProfile(const std::string& name, HypProfile& profile) const;
  // Derives the key with PBKDF2-HMAC-SHA1 (100 iterations, the profile's
  // salt) and compares it with the profile's hash in constant time. Fills
  // the profile only when the key matches; an empty key or name never does.
  // A name and key that matched are remembered (under a keyed digest, see
  // ApiKeyCache) while the profile stays as it was, so a client sending its
  // key with every request is derived once; a wrong key always is.
  bool CheckApiKey(const std::string& name, const std::string& key, HypProfile& profile) const;

  // Reports the node and every node below it that the profile may read,
  // depth first, each id once per reported set. A folder the profile may
  // not read hides its whole subtree.
  void GetValues(std::uint32_t id, std::int32_t profile, const ValueCallback& callback, ReportedIds& reported) const;
  // The value of a tag node the profile may write; null for folders.
  Value* GetWritableValue(std::uint32_t id, std::int32_t profile) const;
  // Decodes the value of the node at position (big-endian, by the tag's
  // type) and writes it when the profile may. Written or Refused consume
  // the value's bytes; Malformed leaves the position at the failing read.
  BinaryWrite SetValueFromBinary(std::int32_t profile, std::uint32_t id, std::size_t& position,
                                 const std::uint8_t* buffer, std::size_t length) const;
  // Hands a value a client has changed to the write hook.
  void ValueWritten(Value& value) const;

  // The id and every id below it, each once; rights are not looked at.
  void ForEach(std::uint32_t id, bool tagNodesOnly, const boost::function<void(std::uint32_t)>& f) const;

  // Watches the tag of a node the profile may read, once per caller set.
  void Subscribe(std::uint32_t id, std::set<std::uint32_t>* subscribed, const HypProfile& profile,
                 HypTagObserver* observer);
  void Unsubscribe(std::uint32_t id, std::set<std::uint32_t>* subscribed, HypTagObserver* observer) const;
  // Every tag node below the id that the profile may read, whatever the
  // rights of the folders on the way; always true.
  bool SubscribeTree(std::uint32_t id, HypTagObserver* observer, const HypProfile& profile,
                     std::set<std::uint32_t>* subscribed);
  void UnsubscribeTree(std::uint32_t id, std::set<std::uint32_t>* subscribed, HypTagObserver* observer);

  // The node subscribed for a changed data object, or null. Several nodes
  // may name one tag: FindNodesByData gives all of them, and a session
  // keeps those in its own subscribed set.
  const HypTagNode* FindNodeByData(const DataModel::DataAbs* data) const;
  std::vector<const HypTagNode*> FindNodesByData(const DataModel::DataAbs* data) const;

 private:
  Value* TagValue(const HypTagNode& node) const;
  Value* TagValue(std::int32_t tagId) const;
  // The node of the id, made empty when new, and entered into the index.
  HypTagNode& Slot(std::uint32_t id);

  // What a read of a node in the table needs, kept beside its pointer so
  // that a walk over many tags reads the table in order instead of every
  // node: the tag, whether the node has children, and the read rights of
  // the first 64 profiles (of later ones the node is asked), and their
  // write rights, which a write of many tags reads the same way.
  struct Entry {
    HypTagNode* node = nullptr;
    std::int32_t tagId = HypTagNode::Folder;
    bool hasChildren = false;
    std::uint64_t readable = 0;
    std::uint64_t writable = 0;
  };
  static constexpr std::int32_t EntryProfiles = 64;
  static Entry EntryOf(HypTagNode& node);

  std::map<std::uint32_t, HypTagNode> m_nodes;
  // The index FindNode looks in: a table by id for the ids below about
  // twice the node count, a hash map for those above. Both point into
  // m_nodes, whose elements never move.
  std::vector<Entry> m_table;
  boost::unordered_map<std::uint32_t, HypTagNode*> m_far;
  boost::unordered_map<std::string, HypProfile> m_profiles;
  // Data object to the nodes subscribed for it; entries are never removed.
  std::multimap<const DataModel::DataAbs*, const HypTagNode*> m_subscriptions;
  mutable std::mutex m_subscriptionsLock;
  WriteHook m_writeHook;
  std::unique_ptr<ApiKeyCache> m_keyCache;
};

}  // namespace WebInterface
