// The hyp tag tree: rights of profiles on nodes, the API key check, the
// reads, writes and subscriptions below a node.

#include "tests/web/WebTestValues.h"

#include "project/web/HypTagTree.h"
#include "tests/fixtures/ProjectWriter.h"

#include "platform/comm/DataModel/DataAbs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using WebInterface::HypProfile;
using WebInterface::HypTagNode;
using WebInterface::HypTagTree;

// Profile indexes are bit positions in each node's rights, so they must stay below the profile
// count given to AddNode, which is 2 in this fixture.
constexpr std::int32_t Op = 0, Guest = 1;

// The fixture writer derives the salt and the hash from the plain key, and only those two go into
// the profile. CheckApiKey therefore has to work from the salted hash.
HypProfile ProfileWithKey(const std::string& name, std::int32_t index, const std::string& key) {
  const Fixtures::WebProfile stored = Fixtures::WebProfile::WithKey(name, key, {});
  HypProfile profile;
  profile.index = index;
  profile.name = name;
  profile.salt = stored.salt;
  profile.keyHash = stored.key;
  return profile;
}

// 1 folder (op reads)
//   2 tag 10 (op reads and writes)
//   3 tag 11 (nobody reads)
//   4 folder (guest reads, op does not)
//     5 tag 12 (both read)
//   6 folder (op reads and writes)
// 7 tag 10 again, top level (op reads)
class HypTagTreeTest : public ::testing::Test {
 protected:
  HypTagTreeTest() {
    // The arguments are the tag or Folder, the node's id, its parent and the number of profiles.
    // Parents are added before their children and rights are set last, because a repeated record
    // for a node clears both its children and its rights.
    tree.AddNode(HypTagNode::Folder, 1, HypTagNode::NoParent, 2);
    tree.AddNode(10, 2, 1, 2);
    tree.AddNode(11, 3, 1, 2);
    tree.AddNode(HypTagNode::Folder, 4, 1, 2);
    tree.AddNode(12, 5, 4, 2);
    tree.AddNode(HypTagNode::Folder, 6, 1, 2);
    tree.AddNode(10, 7, HypTagNode::NoParent, 2);
    tree.SetRights(1, Op, true, false);
    tree.SetRights(2, Op, true, true);
    tree.SetRights(4, Guest, true, false);
    tree.SetRights(5, Op, true, false);
    tree.SetRights(5, Guest, true, false);
    tree.SetRights(6, Op, true, true);
    tree.SetRights(7, Op, true, false);
    tree.AddProfile(ProfileWithKey("op", Op, "k1"));
    tree.AddProfile(ProfileWithKey("guest", Guest, "guest-key"));
    // The values are installed after the nodes that name their tags, so the tree has to look a
    // value up by its tag when it is needed.
    speed = values.Number<std::uint32_t>(10, 4000000000u);
    values.Number<std::int16_t>(11, -3);
    level = values.Number<double>(12, 2.5);
  }

  // The ids GetValues reports, in order.
  std::vector<std::uint32_t> Read(std::uint32_t id, std::int32_t profile) {
    std::vector<std::uint32_t> ids;
    // All reads of one test share the reported set, so a node read once is left out of later reads
    // until the set is cleared.
    tree.GetValues(
        id, profile, [&](std::uint32_t node, const Value*) { ids.push_back(node); }, reported);
    return ids;
  }

  // Declared before the tree because members are destroyed in reverse order: the tree goes first,
  // while the values it refers to still exist.
  WebTest::InstalledValues values;
  HypTagTree tree;
  HypTagTree::ReportedIds reported;
  NumericValue<std::uint32_t>* speed = nullptr;
  NumericValue<double>* level = nullptr;
};

// A read checks the starting node and each folder on the way down, and a folder without the right
// hides everything below it. It does not look upwards, which is why op can read node 5 directly
// but not through folder 4.
TEST_F(HypTagTreeTest, ReadsReportWhatTheProfileMayReadDepthFirst) {
  struct Case {
    std::uint32_t id;
    std::int32_t profile;
    std::vector<std::uint32_t> reported;
  } cases[] = {
      {1, Op, {2}},                     // 3 unreadable, folder 4 hides 5 from op
      {5, Op, {5}},                     // on its own, 5 is readable
      {4, Guest, {5}}, {1, Guest, {}},  // guest may not read the top folder
      {1, -1, {}},                      // the empty profile has no right
      {1, 7, {}},                       // an index beyond the bits neither
      {99, Op, {}},                     // no such node
      {6, Op, {}},                      // a folder is never reported itself
  };
  for (const Case& c : cases) {
    // Without this, guest's read of folder 4 would come back empty, because op's read just before
    // it already reported node 5.
    reported.Clear();
    EXPECT_EQ(Read(c.id, c.profile), c.reported) << c.id << " as " << c.profile;
  }
}

// The set remembers node ids and not tags: nodes 2 and 7 both show tag 10, yet reading 2 does not
// silence 7.
TEST_F(HypTagTreeTest, EachNodeIsReportedOncePerReportedSet) {
  EXPECT_EQ(Read(1, Op), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(Read(2, Op), (std::vector<std::uint32_t>{}));
  // Another node of the same tag is a node of its own.
  EXPECT_EQ(Read(7, Op), (std::vector<std::uint32_t>{7}));
}

// A readable node whose tag has no value is still reported, with a null pointer, so callbacks have
// to handle null.
TEST_F(HypTagTreeTest, TheCallbackGetsTheTagsValueOrNull) {
  tree.AddNode(55, 8, HypTagNode::NoParent, 2);  // tag 55 has no value
  tree.SetRights(8, Op, true, false);
  std::map<std::uint32_t, const Value*> got;
  for (std::uint32_t id : {2u, 8u})
    tree.GetValues(
        id, Op, [&](std::uint32_t node, const Value* value) { got[node] = value; }, reported);
  EXPECT_EQ(got, (std::map<std::uint32_t, const Value*>{{2, speed}, {8, nullptr}}));
}

TEST_F(HypTagTreeTest, ANodeUnderSeveralParentsOrItselfIsWalkedOnce) {
  HypTagTree shaped;
  // Each level's two folders both list both folders of the next level: a
  // walk per path would take 2^40 steps.
  const std::uint32_t levels = 40;
  for (std::uint32_t level = 0; level < levels; ++level)
    for (std::uint32_t k = 0; k < 2; ++k) {
      const std::uint32_t id = 100 + 2 * level + k;
      shaped.AddNode(HypTagNode::Folder, id, HypTagNode::NoParent, 1);
      shaped.SetRights(id, 0, true, false);
    }
  // AddNode lists a node under the parent its record names; list the
  // second parent by a second record.
  for (std::uint32_t level = 1; level < levels; ++level)
    for (std::uint32_t k = 0; k < 2; ++k) {
      const std::uint32_t id = 100 + 2 * level + k;
      for (std::uint32_t parent : {100 + 2 * (level - 1), 100 + 2 * (level - 1) + 1}) {
        // Levels are handled from the top down, since each new record for a node empties its child
        // list. By the time children are listed under a node, its last record has been read. The
        // rights are set again after each record for the same reason.
        shaped.AddNode(HypTagNode::Folder, id, std::int32_t(parent), 1);
        shaped.SetRights(id, 0, true, false);
      }
    }
  shaped.AddNode(10, 99, 100 + 2 * (levels - 1), 1);
  shaped.SetRights(99, 0, true, false);
  // A record that names its own node as parent.
  shaped.AddNode(HypTagNode::Folder, 98, 98, 1);
  shaped.SetRights(98, 0, true, false);

  std::vector<std::uint32_t> ids;
  HypTagTree::ReportedIds seen;
  shaped.GetValues(
      100, 0, [&](std::uint32_t node, const Value*) { ids.push_back(node); }, seen);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{99}));
  unsigned visits = 0;
  // ForEach takes no profile, so rights play no part; with false it counts folders too. Here that
  // is 1 + 2 * 39 + 1 = 80 visits.
  shaped.ForEach(100, false, [&](std::uint32_t) { ++visits; });
  EXPECT_EQ(visits, 2 * levels - 1 + 1);  // 100 itself, both folders of every deeper level, 99
  ids.clear();
  shaped.GetValues(
      98, 0, [&](std::uint32_t node, const Value*) { ids.push_back(node); }, seen);
  // Folder 98 is its own child. The read has to end after one visit, and it reports nothing
  // because folders are not reported.
  EXPECT_TRUE(ids.empty());
}

// Each node is the only child of the one before it, and the sole tag lies at the bottom, 100000
// levels down. A walk that called itself once per level could exhaust the stack, so pending nodes
// have to be kept elsewhere.
TEST_F(HypTagTreeTest, ADeepChainIsWalkedWithoutRunningOutOfStack) {
  HypTagTree chain;
  const std::uint32_t depth = 100000;
  for (std::uint32_t id = 1; id <= depth; ++id) {
    chain.AddNode(id == depth ? 10 : HypTagNode::Folder, id, id == 1 ? HypTagNode::NoParent : std::int32_t(id - 1), 1);
    chain.SetRights(id, 0, true, false);
  }
  std::vector<std::uint32_t> ids;
  HypTagTree::ReportedIds seen;
  chain.GetValues(
      1, 0, [&](std::uint32_t node, const Value*) { ids.push_back(node); }, seen);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{depth}));
}

// The name and the key must belong to the same profile and match exactly: another profile's key, a
// different letter case or a trailing space is refused.
TEST_F(HypTagTreeTest, TheApiKeyMatchesOnlyItsProfile) {
  struct Case {
    std::string name, key;
    bool matches;
  } cases[] = {
      {"op", "k1", true},         {"guest", "guest-key", true},
      {"op", "guest-key", false}, {"op", "k2", false},
      {"op", "", false},          {"", "k1", false},
      {"Op", "k1", false},        {"nobody", "k1", false},
      {"op", "k1 ", false},
  };
  for (const Case& c : cases) {
    HypProfile profile;
    profile.name = "untouched";
    EXPECT_EQ(tree.CheckApiKey(c.name, c.key, profile), c.matches) << c.name << "/" << c.key;
    if (c.matches) {
      EXPECT_EQ(profile.name, c.name);
      EXPECT_EQ(profile.index, c.name == "op" ? Op : Guest);
    } else {
      // On failure the output profile is left alone. It keeps the index -1 it was created with,
      // which stands for no rights, so a caller that goes on with it gains nothing.
      EXPECT_EQ(profile.name, "untouched");
      EXPECT_EQ(profile.index, -1);
    }
  }
}

TEST_F(HypTagTreeTest, AProfileWithoutAStoredHashMatchesNoKey) {
  HypProfile bare;
  bare.index = 0;
  bare.name = "bare";
  // This profile is added with an index and a name but neither salt nor hash. The check must
  // answer false for it, whatever key is offered.
  tree.AddProfile(bare);
  HypProfile profile;
  EXPECT_FALSE(tree.CheckApiKey("bare", "anything", profile));
}

// A value is handed out only if the node is a tag and the write bit is set for this very profile.
// In all other cases, an unknown node included, the result is null.
TEST_F(HypTagTreeTest, OnlyTagNodesWithWriteRightAreWritable) {
  EXPECT_EQ(tree.GetWritableValue(2, Op), speed);
  EXPECT_EQ(tree.GetWritableValue(6, Op), nullptr);  // a folder, though writable
  EXPECT_EQ(tree.GetWritableValue(5, Op), nullptr);  // read only
  EXPECT_EQ(tree.GetWritableValue(2, Guest), nullptr);
  EXPECT_EQ(tree.GetWritableValue(99, Op), nullptr);
}

TEST_F(HypTagTreeTest, BinaryValuesAreDecodedByTheTagsType) {
  StringValue* text = values.Text(20, "old");
  values.Number<std::int64_t>(21);
  auto* limited = values.Add(22, std::make_unique<NumericValue<std::int16_t>>(0));
  // The limit of 100 lets the table below tell a value that decodes but is refused from one that
  // cannot be decoded.
  limited->SetUpperLimit(100);
  limited->EnableLimitCheck(true);
  for (std::uint32_t id : {20u, 21u, 22u}) {
    tree.AddNode(std::int32_t(id), id, HypTagNode::NoParent, 2);
    tree.SetRights(id, Op, true, true);
  }
  tree.AddNode(12, 23, HypTagNode::NoParent, 2);  // the double, no write right
  std::vector<std::string> written;
  // The hook runs once for each accepted write and sees the new value: it records "abc", not
  // "old". It also runs when the value stays the same, as with the 4000000000 written to tag 10.
  tree.SetWriteHook([&](Value& value) { written.push_back(value.ToString()); });

  using Bytes = std::vector<std::uint8_t>;
  // Written and Refused both move the position past the value, so a caller can go on with the next
  // one. Malformed leaves it at 0, except for a string whose length word was already read. A
  // string ends at 4 + 3 = 7, with the padding byte left unread. Bytes are checked before rights:
  // node 23 refuses eight bytes but calls six malformed.
  struct Case {
    std::uint32_t id;
    Bytes bytes;
    HypTagTree::BinaryWrite result;
    std::size_t position;  // after the call
  } cases[] = {
      {2, {0xEE, 0x6B, 0x28, 0x00}, HypTagTree::Written, 4},
      {2, {0xEE, 0x6B, 0x28}, HypTagTree::Malformed, 0},
      {20, {0, 0, 0, 3, 'a', 'b', 'c', 'x'}, HypTagTree::Written, 7},
      {20, {0, 0, 0, 5, 'a', 'b'}, HypTagTree::Malformed, 4},  // after the length word
      {20, {0, 0, 0}, HypTagTree::Malformed, 0},
      {21, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, HypTagTree::Written, 8},
      {23, {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}, HypTagTree::Refused, 8},
      {23, {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44}, HypTagTree::Malformed, 0},
      {22, {0, 0, 0, 50}, HypTagTree::Written, 4},
      {22, {0, 0, 0, 200}, HypTagTree::Refused, 4},  // beyond the tag's limit
      {6, {0, 0, 0, 1}, HypTagTree::Malformed, 0},   // a folder
      {99, {0, 0, 0, 1}, HypTagTree::Malformed, 0},
  };
  for (const Case& c : cases) {
    std::size_t position = 0;
    // The tag's own type decides how many bytes are read: tag 22 holds 16 bits but takes four
    // bytes, and the 64-bit tag 21 takes eight.
    EXPECT_EQ(tree.SetValueFromBinary(Op, c.id, position, c.bytes.data(), c.bytes.size()), c.result) << c.id;
    EXPECT_EQ(position, c.position) << c.id;
  }
  EXPECT_EQ(speed->GetUInt32(), 4000000000u);
  EXPECT_EQ(text->GetText(), "abc");
  EXPECT_EQ(written, (std::vector<std::string>{"4000000000", "abc", "-2", "50"}));
  // The refused write to node 23 must leave tag 12 at its old value.
  EXPECT_EQ(level->GetDouble(), 2.5);
  EXPECT_EQ(limited->GetInt16(), 50);
}

// Records each notification in order, repeats included, so a tag that was observed twice would
// show up as two entries.
class CountingObserver : public WebInterface::HypTagObserver {
 public:
  void OnDataChanged(DataModel::DataAbs* data) override { changed.push_back(data); }
  std::vector<DataModel::DataAbs*> changed;
};

// Unlike a read, subscribing does not stop at a folder the profile may not read: it passes through
// folder 4 and picks up node 5. Rights are checked for each tag, so node 3 is left out.
TEST_F(HypTagTreeTest, SubscribingAFolderWatchesEveryReadableTagBelowIt) {
  CountingObserver session;
  std::set<std::uint32_t> subscribed;
  HypProfile op;
  ASSERT_TRUE(tree.CheckApiKey("op", "k1", op));
  // 5 is readable by op although its folder 4 is not.
  EXPECT_TRUE(tree.SubscribeTree(1, &session, op, &subscribed));
  EXPECT_EQ(subscribed, (std::set<std::uint32_t>{2, 5}));
  // Subscribing again succeeds but must not attach the session a second time, or each change would
  // be reported twice.
  EXPECT_TRUE(tree.SubscribeTree(1, &session, op, &subscribed));
  EXPECT_EQ(speed->GetData()->GetObserverCount(), 1u);

  speed->Set(5u);
  EXPECT_EQ(session.changed, (std::vector<DataModel::DataAbs*>{speed->GetData()}));
  ASSERT_NE(tree.FindNodeByData(speed->GetData()), nullptr);
  EXPECT_EQ(tree.FindNodeByData(speed->GetData())->id, 2u);
  // Tag 30 has a value but no node shows it, so the search finds nothing.
  EXPECT_EQ(tree.FindNodeByData(values.Number<std::int8_t>(30)->GetData()), nullptr);

  // Only the part below folder 4 is released: node 5 leaves the set and its tag loses the
  // observer, while node 2 stays subscribed.
  tree.UnsubscribeTree(4, &subscribed, &session);
  EXPECT_EQ(subscribed, (std::set<std::uint32_t>{2}));
  EXPECT_EQ(level->GetData()->GetObserverCount(), 0u);
  tree.UnsubscribeTree(1, &subscribed, &session);
  EXPECT_TRUE(subscribed.empty());
  EXPECT_EQ(speed->GetData()->GetObserverCount(), 0u);
}

TEST_F(HypTagTreeTest, TheEmptyProfileSubscribesNothing) {
  CountingObserver session;
  std::set<std::uint32_t> subscribed;
  // A default profile has the index -1 and so no rights. The call still returns true, so the
  // result does not tell whether anything was subscribed; the set does.
  EXPECT_TRUE(tree.SubscribeTree(1, &session, HypProfile(), &subscribed));
  EXPECT_TRUE(subscribed.empty());
}

// The observer is attached to the tag's data, which nodes 2 and 7 share, while the subscribed set
// holds node ids. The observer may therefore be detached only when the last of these nodes leaves.
TEST_F(HypTagTreeTest, TwoNodesOfOneTagStayApart) {
  CountingObserver session;
  std::set<std::uint32_t> subscribed;
  HypProfile op;
  ASSERT_TRUE(tree.CheckApiKey("op", "k1", op));
  tree.Subscribe(2, &subscribed, op, &session);
  tree.Subscribe(7, &subscribed, op, &session);
  std::vector<std::uint32_t> nodes;
  for (const HypTagNode* node : tree.FindNodesByData(speed->GetData())) nodes.push_back(node->id);
  EXPECT_THAT(nodes, ::testing::UnorderedElementsAre(2u, 7u));
  // Leaving one node keeps the other watched.
  tree.Unsubscribe(2, &subscribed, &session);
  speed->Set(6u);
  // The change made after node 2 was left still arrives, because node 7 keeps the session
  // attached.
  EXPECT_FALSE(session.changed.empty());
  tree.Unsubscribe(7, &subscribed, &session);
  EXPECT_EQ(speed->GetData()->GetObserverCount(), 0u);
}

TEST_F(HypTagTreeTest, ALaterRecordReplacesTheNodeAndItsChildren) {
  HypTagTree loaded;
  loaded.AddNode(HypTagNode::Folder, 1, HypTagNode::NoParent, 1);
  loaded.AddNode(10, 2, 1, 1);
  // The second record for node 1 starts it afresh, so node 2, listed by the record before, is no
  // longer among its children.
  loaded.AddNode(HypTagNode::Folder, 1, HypTagNode::NoParent, 1);
  ASSERT_NE(loaded.FindNode(1), nullptr);
  EXPECT_TRUE(loaded.FindNode(1)->children.empty());
  // A child before its parent makes the parent an empty folder until then.
  loaded.AddNode(10, 4, 3, 1);
  ASSERT_NE(loaded.FindNode(3), nullptr);
  EXPECT_EQ(loaded.FindNode(3)->children, (std::vector<std::uint32_t>{4}));
  EXPECT_FALSE(loaded.SetRights(3, 0, true, true));  // no bits to set
  EXPECT_FALSE(loaded.SetRights(4, 1, true, true));  // no such profile bit
  EXPECT_TRUE(loaded.SetRights(4, 0, true, true));
}

}  // namespace

namespace {

// Ids anywhere in 32 bits: some far above the node count, some that the id
// table reaches only after they were added.
TEST(HypTagTreeIdsTest, NodesAreFoundAndReportedWhereverTheirIdsLie) {
  HypTagTree spread;
  const std::uint32_t root = 4000000000u;
  // The first four ids are added while the tree is almost empty, so they lie far above the node
  // count. The 2000 small ids then make the table grow past 2100 and perhaps further, and each
  // node must still be found.
  std::vector<std::uint32_t> tags = {0xFFFFFFFEu, 0x80000000u, 3000, 2100};
  for (std::uint32_t id = 0; id < 2000; ++id) tags.push_back(id);
  tags.push_back(2050);
  spread.AddNode(HypTagNode::Folder, root, HypTagNode::NoParent, 1);
  spread.SetRights(root, 0, true, false);
  for (std::uint32_t id : tags) {
    // The parent parameter is signed, so 4000000000 is passed as -294967296. The tree has to turn
    // it back into the same 32 bits and not take it for a node without a parent.
    spread.AddNode(10, id, std::int32_t(root), 1);
    ASSERT_TRUE(spread.SetRights(id, 0, true, false)) << id;
  }
  for (std::uint32_t id : tags) {
    ASSERT_NE(spread.FindNode(id), nullptr) << id;
    EXPECT_EQ(spread.FindNode(id)->id, id);
  }
  ASSERT_NE(spread.FindNode(root), nullptr);
  EXPECT_TRUE(spread.FindNode(root)->IsFolder());
  // These ids lie in gaps between or right beside existing ones, such as 0x7FFFFFFF next to
  // 0x80000000, so a lookup that landed on a neighbour would show.
  for (std::uint32_t missing : {2001u, 2999u, 3001u, 0xFFFFFFFDu, 0xFFFFFFFFu, 0x7FFFFFFFu})
    EXPECT_EQ(spread.FindNode(missing), nullptr) << missing;

  std::vector<std::uint32_t> ids;
  HypTagTree::ReportedIds seen;
  spread.GetValues(
      root, 0, [&](std::uint32_t node, const Value*) { ids.push_back(node); }, seen);
  // Children are reported in the order their records were added, not sorted by id.
  EXPECT_EQ(ids, tags);
  // The set also holds the folders that were walked, hence one more than the 2005 tags.
  EXPECT_EQ(seen.Size(), tags.size() + 1);
  ids.clear();
  spread.GetValues(
      3000, 0, [&](std::uint32_t node, const Value*) { ids.push_back(node); }, seen);
  EXPECT_TRUE(ids.empty());
  unsigned visits = 0;
  spread.ForEach(root, true, [&](std::uint32_t) { ++visits; });
  // With true the folder itself is not visited, so the count is that of the tags alone.
  EXPECT_EQ(visits, tags.size());
}

// Rights of many profiles, and a node's record read again, which replaces
// its rights and children.
TEST(HypTagTreeIdsTest, ReadRightsOfEveryProfileAndOfAReplacedRecord) {
  // With 70 profiles the rights of a node do not fit into one 64-bit word. Profiles 63 and 64 sit
  // on either side of that border, and 69 is the last valid index.
  HypTagTree tree;
  tree.AddNode(HypTagNode::Folder, 1, HypTagNode::NoParent, 70);
  tree.AddNode(10, 2, 1, 70);
  for (std::int32_t profile : {0, 63, 64, 69})
    for (std::uint32_t id : {1u, 2u}) ASSERT_TRUE(tree.SetRights(id, profile, true, false));
  // Takes the right away on the tag only. Profile 63 may still enter folder 1 but finds nothing to
  // report there.
  tree.SetRights(2, 63, false, false);
  const auto read = [&](std::uint32_t id, std::int32_t profile) {
    std::vector<std::uint32_t> ids;
    HypTagTree::ReportedIds seen;
    tree.GetValues(
        id, profile, [&](std::uint32_t node, const Value*) { ids.push_back(node); }, seen);
    return ids;
  };
  // The cases hold references to these two vectors, so they have to be named objects that outlive
  // the table.
  const std::vector<std::uint32_t> none, two = {2};
  struct Case {
    std::int32_t profile;
    const std::vector<std::uint32_t>& ids;
  } cases[] = {{0, two}, {63, none}, {64, two}, {69, two}, {1, none}, {65, none}, {70, none}, {-1, none}};
  for (const Case& c : cases) EXPECT_EQ(read(1, c.profile), c.ids) << c.profile;
  // The folder's record again: no rights, no children.
  tree.AddNode(HypTagNode::Folder, 1, HypTagNode::NoParent, 70);
  EXPECT_EQ(read(1, 0), none);
  tree.SetRights(1, 0, true, false);
  // Giving the right back does not bring the children back; only new records for them do.
  EXPECT_EQ(read(1, 0), none);
  // Node 2 keeps its own record and rights although no folder lists it any more, so it can still
  // be read directly.
  EXPECT_EQ(read(2, 0), two);
  // The tag's record again, as a folder holding a new tag.
  tree.AddNode(HypTagNode::Folder, 2, 1, 70);
  tree.AddNode(11, 3, 2, 70);
  tree.SetRights(2, 0, true, false);
  tree.SetRights(3, 0, true, false);
  // The new record lists node 2 under folder 1 again, now as a folder, so only its child 3 is
  // reported. Folder 1 kept the right set above, because a child's record does not reset its
  // parent.
  EXPECT_EQ(read(1, 0), (std::vector<std::uint32_t>{3}));
}

// Insert answers true only the first time an id is given. That must hold whether the id lies
// inside the range that Cover has set up or beyond it.
TEST(HypTagTreeIdsTest, ReportedIdsStayReportedWhenTheBitsGrow) {
  WebInterface::HypReportedIds reported;
  for (std::uint32_t id : {5u, 700u, 0xFFFFFFFFu, 64u, 63u}) EXPECT_TRUE(reported.Insert(id)) << id;
  EXPECT_FALSE(reported.Insert(700));
  // Now 63 and 64 lie inside the covered range and 700 still lies outside; both must be remembered
  // as already inserted.
  reported.Cover(128);
  EXPECT_FALSE(reported.Insert(64));
  EXPECT_FALSE(reported.Insert(700));
  // This brings 700 inside as well, while 0xFFFFFFFF stays outside, so the loop below checks both
  // kinds of storage.
  reported.Cover(1024);
  for (std::uint32_t id : {5u, 700u, 0xFFFFFFFFu, 64u, 63u}) {
    EXPECT_TRUE(reported.Contains(id)) << id;
    EXPECT_FALSE(reported.Insert(id)) << id;
  }
  // 1023 and 1024 are the last id inside the covered range and the first beyond it; neither may
  // appear as a side effect of growing.
  for (std::uint32_t id : {0u, 6u, 701u, 1023u, 1024u, 0xFFFFFFFEu}) EXPECT_FALSE(reported.Contains(id)) << id;
  // Repeated inserts and moved ids are not counted again: five ids went in, so the size is five.
  EXPECT_EQ(reported.Size(), 5u);
  // Asking for a smaller range than before must not lose the ids above it.
  reported.Cover(16);
  EXPECT_TRUE(reported.Contains(700));
}

}  // namespace
