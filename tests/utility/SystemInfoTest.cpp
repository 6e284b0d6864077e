/*
 * Checks the queries for disk space, memory, heap, host name and network addresses against the
 * running system, and the parsing of device model names against a table. Since live values differ
 * between machines, those tests compare with a second source or with bounds instead of fixed
 * numbers. Address texts and model names depend on their input alone and are compared exactly.
 */
#include "utility/DeviceModel.h"
#include "utility/SystemInfo.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace KPN::Utility;

TEST(SystemInfo, DiskSpaceOfTheNearestExistingFolder) {
  // mkdtemp replaces the X characters in place, so this has to be a writable array.
  char pattern[] = "/tmp/kvn-disk-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  uint64_t free = 0, total = 0, totalFree = 0;
  ASSERT_TRUE(QueryDiskSpace(dir, free, total, totalFree));
  EXPECT_GT(total, 0u);
  EXPECT_GE(totalFree, free);

  // None of the first three paths exists. The query has to climb to dir, across several levels and
  // with either kind of separator.
  const std::string notYet[] = {dir + "/file.txt", dir + "/a/b/c/", dir + "\\sub\\file.csv", dir};
  for (const std::string& path : notYet) {
    const uint64_t reported = GetFreeDiskSpace(path);
    EXPECT_GT(reported, 0u) << path;
    // Free space moves with other writers; it stays within a few megabytes.
    EXPECT_LT(reported > free ? reported - free : free - reported, 64u << 20) << path;
    EXPECT_EQ(GetTotalDiskSpace(path), total) << path;
  }
  EXPECT_GT(GetFreeDiskSpace("relative-name-that-does-not-exist"), 0u) << "the working folder";

  // Unlike GetFreeDiskSpace, this query does not climb: a missing folder fails and sets all three
  // numbers to 0.
  EXPECT_FALSE(QueryDiskSpace(dir + "/missing", free, total, totalFree));
  EXPECT_EQ(free + total + totalFree, 0u);
  EXPECT_EQ(GetFreeDiskSpace(""), 0u);
  rmdir(dir.c_str());
}

TEST(SystemInfo, Memory) {
  uint64_t totalPhysical = 0, totalVirtual = 0, availablePhysical = 0, availableVirtual = 0;
  GetTotalMemory(totalPhysical, totalVirtual);
  GetFreeMemory(availablePhysical, availableVirtual);
  EXPECT_GT(totalPhysical, 0u);
  EXPECT_LE(availablePhysical, totalPhysical);
  EXPECT_LE(availableVirtual, totalVirtual);
  const uint64_t available = GetAvailableMemory();
  EXPECT_GT(available, 0u);
  EXPECT_LE(available, std::max(availablePhysical, availableVirtual));
}

TEST(SystemInfo, OwnHeapHoldsTheLiveBlocks) {
  // The blocks stay alive until the end of the test, so at least 64 * 4096 + 1048576 = 1310720
  // bytes are in use.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 64; ++i) blocks.emplace_back(new char[4096]);
  blocks.emplace_back(new char[1 << 20]);
  EXPECT_GE(GetOwnHeapUsage(), 64u * 4096u + (1u << 20));
  // Process id 0 stands for the calling process.
  EXPECT_EQ(GetProcessHeapUsage(0), GetOwnHeapUsage());
  EXPECT_THROW(GetProcessHeapUsage(0x7FFFFFF0u), SnapshotFailed);
}

TEST(SystemInfo, HostName) {
  char expected[256] = {};
  // The last byte is held back and stays zero, because a name that was cut may come without a
  // terminator.
  gethostname(expected, sizeof expected - 1);
  EXPECT_EQ(GetHostName(), expected);
}

TEST(SystemInfo, AddressTextsOfTheTwoAdapters) {
  using wince::NetworkAdapter;
  // The highest byte is the first part: C0 A8 00 0A reads 192.168.0.10.
  const NetworkAdapter eth1{"eth0", true, 0xC0A8000Au};
  const NetworkAdapter eth2{"eth1", true, 0x0A000001u};
  const NetworkAdapter bare{"wlan0", false, 0};
  // A first adapter without an address shows as "---", a second one is left out, and a third is
  // never listed.
  struct Case {
    std::vector<NetworkAdapter> adapters;
    std::vector<std::string> texts;
  } cases[] = {
      {{}, {}},
      {{eth1}, {"192.168.0.10"}},
      {{eth1, eth2}, {"192.168.0.10", "10.0.0.1"}},
      {{bare, eth2}, {"---", "10.0.0.1"}},
      {{eth1, bare}, {"192.168.0.10"}},
      {{eth1, eth2, bare}, {"192.168.0.10", "10.0.0.1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(IpAddressTexts(c.adapters), c.texts);
  EXPECT_LE(GetIpAddresses().size(), 2u);
}

TEST(DeviceModel, ParsesFamilyAndNumber) {
  // The name is split at dashes and empty parts are skipped. Families are matched with case, so
  // "hk" falls into 4, the family of unknown names, while empty text gives 5. The number stops at
  // the first non-digit: "12a" gives 12. The compact name keeps the second part as written, hence
  // "HM0815" for 815.
  struct Case {
    const char* text;
    int32_t family, number;
    const char* compact;
  } cases[] = {
      {"HK-102", 0, 102, "HK102"},     {"HL-7", 1, 7, "HL7"},
      {"HM-0815-x", 2, 815, "HM0815"}, {"Desktop", 3, 0, "Desktop"},
      {"hk-102", 4, 102, "hk102"},     {"XY-12a", 4, 12, "XY12a"},
      {"--HK--5", 0, 5, "HK5"},        {"", 5, 0, ""},
  };
  for (const Case& c : cases) {
    DeviceModel model{std::string(c.text)};
    EXPECT_EQ(model.GetFamily(), c.family) << c.text;
    EXPECT_EQ(model.GetNumber(), c.number) << c.text;
    EXPECT_EQ(model.GetCompactName(), c.compact) << c.text;
    EXPECT_EQ(model.GetName(), c.text);
  }
  // A default model counts as Desktop, not as the empty name's family 5.
  EXPECT_EQ(DeviceModel().GetFamily(), 3);
}
