// The memory of API keys already found matching: it confirms a key only for
// the very profile it was checked against, stays within its size, and the
// tag tree forgets it when its profiles change.

#include "project/web/ApiKeyCache.h"
#include "project/web/HypTagTree.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using WebInterface::ApiKeyCache;
using WebInterface::HypProfile;
using WebInterface::HypTagTree;

// The fixture derives salt and hash from the key just as it does for a project file, so the
// profile holds what a loaded one would. The empty list means no rights, which key checks here
// don't need.
HypProfile ProfileWithKey(const std::string& name, std::int32_t index, const std::string& key) {
  const Fixtures::WebProfile stored = Fixtures::WebProfile::WithKey(name, key, {});
  HypProfile profile;
  profile.index = index;
  profile.name = name;
  profile.salt = stored.salt;
  profile.keyHash = stored.key;
  return profile;
}

TEST(ApiKeyCacheTest, ConfirmsOnlyTheNameKeyAndProfileItRemembered) {
  const HypProfile op = ProfileWithKey("op", 0, "k1");
  ApiKeyCache cache;
  cache.Remember("op", "k1", op);

  HypProfile otherIndex = op;
  otherIndex.index = 1;
  HypProfile otherSalt = op;
  otherSalt.salt[0] ^= 1;
  HypProfile otherHash = op;
  // One bit in a late byte is flipped, so a comparison that looked just at the start of the hash
  // would be caught.
  otherHash.keyHash[15] ^= 1;
  struct Case {
    const char* what;
    std::string name, key;
    // The rows refer to the profiles above instead of copying them, so those must outlive the
    // table.
    const HypProfile& profile;
    bool confirmed;
  } cases[] = {
      {"as remembered", "op", "k1", op, true},
      {"another key", "op", "k2", op, false},
      {"a longer key", "op", "k1 ", op, false},
      {"a key that is a prefix", "op", "k", op, false},
      {"another name", "Op", "k1", op, false},
      // The name's end must not move into the key.
      {"name and key split elsewhere", "o", "pk1", op, false},
      {"the profile at another index", "op", "k1", otherIndex, false},
      {"the profile with another salt", "op", "k1", otherSalt, false},
      {"the profile with another hash", "op", "k1", otherHash, false},
  };
  // The first row shows that the entry is there; the refusals after it then come from the
  // differing name, key or profile and not from an empty cache.
  for (const Case& c : cases) EXPECT_EQ(cache.Confirms(c.name, c.key, c.profile), c.confirmed) << c.what;
}

TEST(ApiKeyCacheTest, StaysWithinItsSizeAndMakesRoomWithTheEntryUsedLongestAgo) {
  const HypProfile op = ProfileWithKey("op", 0, "k1");
  ApiKeyCache cache(4);
  for (int i = 0; i < 4; ++i) cache.Remember("op", "key" + std::to_string(i), op);
  EXPECT_TRUE(cache.Confirms("op", "key0", op));  // key1 is now the oldest
  // A fifth entry in a cache of four pushes one out. The confirmation above renewed key0, so key1
  // goes; ordering by insertion alone would have dropped key0.
  cache.Remember("op", "key4", op);
  EXPECT_EQ(cache.Size(), 4u);
  EXPECT_FALSE(cache.Confirms("op", "key1", op));
  for (const char* kept : {"key0", "key2", "key3", "key4"}) EXPECT_TRUE(cache.Confirms("op", kept, op)) << kept;

  // Remembering a key again takes no second entry.
  cache.Remember("op", "key4", op);
  // The count stays at four through 95 further keys, which leaves key96 to key99 held.
  for (int i = 5; i < 100; ++i) cache.Remember("op", "key" + std::to_string(i), op);
  EXPECT_EQ(cache.Size(), 4u);

  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
  // key99 was the last one remembered, so its refusal can come from Clear alone and not from
  // eviction.
  EXPECT_FALSE(cache.Confirms("op", "key99", op));

  // A size of zero turns remembering off: Remember must cope with having no entry to evict and
  // still store nothing.
  ApiKeyCache none(0);
  none.Remember("op", "k1", op);
  EXPECT_EQ(none.Size(), 0u);
  EXPECT_FALSE(none.Confirms("op", "k1", op));
}

class ApiKeyTreeTest : public ::testing::Test {
 protected:
  ApiKeyTreeTest() {
    tree.AddProfile(ProfileWithKey("op", 0, "k1"));
    tree.AddProfile(ProfileWithKey("guest", 1, "guest-key"));
  }

  bool Check(const std::string& name, const std::string& key) {
    HypProfile profile;
    const bool matched = tree.CheckApiKey(name, key, profile);
    // The index has to agree with the result: 0 for op, 1 for guest, and -1 after a refusal, so a
    // refused caller is never handed a profile.
    EXPECT_EQ(profile.index, matched ? (name == "op" ? 0 : 1) : -1) << name << "/" << key;
    return matched;
  }

  HypTagTree tree;
};

TEST_F(ApiKeyTreeTest, AKeyOnceMatchedLeavesEveryOtherKeyRefused) {
  // Later rounds repeat the checks once both right keys have matched, so remembered answers are
  // held to the same results as the first ones. The key k1 stays wrong for guest although it is
  // right for op.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(Check("op", "k1"));
    EXPECT_FALSE(Check("op", "k2"));
    EXPECT_FALSE(Check("op", "k1 "));
    EXPECT_FALSE(Check("guest", "k1"));
    EXPECT_FALSE(Check("nobody", "k1"));
    EXPECT_TRUE(Check("guest", "guest-key"));
  }
}

TEST_F(ApiKeyTreeTest, AChangedOrRevokedProfileRefusesTheKeyItMatchedBefore) {
  ASSERT_TRUE(Check("op", "k1"));
  ASSERT_TRUE(Check("guest", "guest-key"));

  // A new key for the profile: the old one stops working at once.
  tree.AddProfile(ProfileWithKey("op", 0, "k9"));
  EXPECT_FALSE(Check("op", "k1"));
  EXPECT_TRUE(Check("op", "k9"));

  // A profile left without a hash is revoked: no key matches it.
  HypProfile revoked;
  revoked.index = 1;
  revoked.name = "guest";
  tree.AddProfile(revoked);
  EXPECT_FALSE(Check("guest", "guest-key"));
}

TEST_F(ApiKeyTreeTest, ThreadsCheckingAtOnceGetTheRightAnswers) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  // The thread number is captured by value because the loop goes on changing it while earlier
  // threads run.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        HypProfile profile;
        const bool good = (i + t) % 2 == 0;
        // Wrong keys run from k2 to k51 and never equal k1. Right and wrong keys alternate, and
        // neighbouring threads start on opposite ones. Mismatches are counted in an atomic and
        // judged after the join.
        if (tree.CheckApiKey("op", good ? "k1" : "k" + std::to_string(i + 2), profile) != good) ++wrong;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
