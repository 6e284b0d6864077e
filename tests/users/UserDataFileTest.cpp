// The user data file's header after failed or interrupted changes: the
// entry count and the next id never part, and a file where they did is set
// right from its entries when it is opened.
#include "tests/fixtures/KillAtRandom.h"
#include "tests/users/UsersFixture.h"
#include "users/GroupTable.h"
#include "users/User.h"
#include "users/UserDataBase.h"
#include "users/UserDataFile.h"

#include <fstream>
#include <iterator>

namespace {

using namespace UsersTest;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t Le(const std::vector<uint8_t>& b, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

// A header whose count and next id parted (as a kill between two separate
// writes of them left it) is set from the entries: the next user created
// gets the id after the last entry and overwrites nobody.
TEST_F(Users, ACountAndNextIdThatPartedAreSetFromTheEntries) {
  struct Case {
    uint16_t count;
    uint32_t nextId;
  };
  // The file holds four whole entries.
  for (const Case c : {Case{4, 3}, Case{3, 4}, Case{9, 2}}) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.nextId));
    std::vector<uint8_t> bytes = pwm.Build();
    bytes[36] = uint8_t(c.count);
    bytes[37] = 0;
    for (int i = 0; i < 4; ++i) bytes[44 + i] = uint8_t(c.nextId >> (8 * i));
    Write(env.dir + "data/plant.pwm", bytes);
    Write(env.GetProjectFilePath(), section.BuildStandalone());
    ASSERT_TRUE(StartUserManagement(env));
    const std::vector<uint8_t> repaired = FileBytes(Stored());
    EXPECT_EQ(4u, Le(repaired, 36, 2));
    EXPECT_EQ(4u, Le(repaired, 44, 4));
    EXPECT_EQ(4u, UserDataBase::Instance().GetUserCount());
    ASSERT_TRUE(Service::Instance().CheckLogin("boss", "secret"));
    ASSERT_TRUE(UserDataBase::Instance().CreateUser("carl", "pw1", GroupTable::Instance().GetGroup(1), nullptr, true));
    EXPECT_EQ(4u, UserDataBase::Instance().FindUser("carl")->id);
    Service::Shutdown();
    UserDataFile::Instance().Reset();
    ASSERT_TRUE(StartUserManagement(env));
    for (const char* name : {"boss", "anna", "dyn", "newbie", "carl"})
      EXPECT_NE(nullptr, UserDataBase::Instance().FindUser(name)) << name;
    Service::Shutdown();
    UserDataFile::Instance().Reset();
  }
}

// A removal renumbers the entries after the removed one in place: a file
// cut short of the entries its count names (damaged after it was opened) is
// left alone, and the removal fails, instead of renumbering past its end.
TEST_F(Users, ARemovalFromAFileShorterThanItsCountLeavesItAlone) {
  Start();
  std::vector<uint8_t> bytes = FileBytes(Stored());
  ASSERT_EQ(4u, Le(bytes, 36, 2));
  const std::size_t entry = (bytes.size() - Le(bytes, 32, 4)) / 4;
  bytes.resize(bytes.size() - entry - entry / 2);
  Write(Stored(), bytes);
  std::vector<std::pair<uint32_t, uint32_t>> renumbered;
  EXPECT_FALSE(UserDataFile::Instance().RemoveEntry(*UserDataBase::Instance().FindUser("boss"), renumbered));
  EXPECT_TRUE(renumbered.empty());
  EXPECT_EQ(bytes, FileBytes(Stored()));
}

// A creation killed at any moment leaves the header's count and next id
// equal and naming whole entries that carry their own numbers.
TEST_F(Users, ACreationKilledAtAnyMomentKeepsCountAndNextIdTogether) {
  Start();
  const std::vector<uint8_t> before = FileBytes(Stored());
  UserDataFile& file = UserDataFile::Instance();
  const std::size_t entry = file.GetEntrySize(), data = file.GetDataOffset();
  ASSERT_TRUE(TestSupport::KillAtRandom(
      30,
      [&](int) {
        User user;
        user.id = file.GetNextId();
        user.name = "u" + std::to_string(user.id);
        user.SetHistoryDepth(file.GetHistoryDepth());
        file.WriteEntry(user);
      },
      [&](int round) {
        file.Reset();
        ASSERT_TRUE(file.Open(env)) << round;
        const std::vector<uint8_t> bytes = FileBytes(Stored());
        const uint32_t count = Le(bytes, 36, 2);
        EXPECT_EQ(count, Le(bytes, 44, 4)) << round;
        ASSERT_GE(bytes.size(), data + count * entry) << round;
        for (uint32_t k = 0; k < count; ++k) EXPECT_EQ(k, Le(bytes, data + k * entry, 4)) << round << ": entry " << k;
        EXPECT_TRUE(std::equal(before.begin() + 48, before.end(), bytes.begin() + 48)) << round;
      },
      5000));
}

}  // namespace
