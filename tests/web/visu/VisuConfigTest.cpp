// The reader of the visualisation table over files the fixture writer makes.
#include "tests/fixtures/VisuConfigWriter.h"
#include "web/visu/VisuConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using namespace WebInterface;
using Fixtures::VisuConfigWriter;
using Fixtures::VisuRecord;

// The digest starts value-initialised to zeros and only byte 19 is set, so passing 1 is enough to
// make a record whose page asks for a login.
VisuRecord Record(const std::string& name, const std::string& key, std::uint8_t digestByte = 0) {
  VisuRecord r{name, "Group", key, {}};
  r.digest[19] = digestByte;
  return r;
}

// Takes a by value and returns it extended, so calls can be nested and the caller's vectors stay
// as they were.
std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Keys are compared with their case: "/Line1" and "/line1" are two pages. Four records therefore
// leave three entries, and "Second" replaces "First" under the key they share.
TEST(VisuConfig, ChainsLaterDuplicatesWinAndLoginFollowsTheDigest) {
  VisuConfigWriter writer;
  writer.Add(Record("Main", "/"));
  writer.Add(Record("Line", "/Line1"));
  writer.Add(Record("First", "/line1"));
  writer.Add(Record("Second", "/line1", 1));
  VisuConfigMap map;
  ASSERT_TRUE(ReadVisuConfigBytes(writer.Bytes(), map));
  ASSERT_EQ(3u, map.size());
  EXPECT_EQ("Main", map["/"].name);
  EXPECT_FALSE(map["/"].requiresLogin);
  EXPECT_EQ("Line", map["/Line1"].name);
  EXPECT_EQ("Second", map["/line1"].name);
  EXPECT_EQ("Group", map["/line1"].group);
  EXPECT_TRUE(map["/line1"].requiresLogin);
}

TEST(VisuConfig, RecordsInAnyOrderAndAByteOrderMark) {
  const VisuRecord first = Record("First", "/a"), middle = Record("Middle", "/b"), last = Record("Last", "/c");
  // A record's size does not depend on its next value, so measuring with 0 gives the offsets
  // needed for the real chain.
  const std::uint32_t sizeFirst = std::uint32_t(VisuConfigWriter::RecordBytes(first, 0).size());
  const std::uint32_t sizeMiddle = std::uint32_t(VisuConfigWriter::RecordBytes(middle, 0).size());
  // In the file: first, middle, last; in the chain: first, last, middle.
  const std::vector<std::uint8_t> file =
      Join(Join(VisuConfigWriter::RecordBytes(first, sizeFirst + sizeMiddle), VisuConfigWriter::RecordBytes(middle, 0)),
           VisuConfigWriter::RecordBytes(last, sizeFirst));
  // The same offsets must work with and without the three mark bytes, so next values count from
  // the first record and not from the start of the file.
  for (const std::vector<std::uint8_t>& bom :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0xEF, 0xBB, 0xBF}}) {
    VisuConfigMap map;
    ASSERT_TRUE(ReadVisuConfigBytes(Join(bom, file), map)) << bom.size();
    EXPECT_EQ(3u, map.size());
    EXPECT_EQ("Middle", map["/b"].name);
  }
}

// A failed read returns false but does not clear the map: a caller finds the records stored before
// the fault.
TEST(VisuConfig, BadFilesFailAndKeepWhatWasRead) {
  const VisuRecord a = Record("A", "/a"), b = Record("B", "/b");
  const std::uint32_t sizeA = std::uint32_t(VisuConfigWriter::RecordBytes(a, 0).size());
  const VisuRecord longName = Record(std::string(256, 'n'), "/x");
  // One byte short, the last text would run past the end of the data, so the record is refused
  // whole and nothing is kept.
  std::vector<std::uint8_t> cut = VisuConfigWriter::RecordBytes(a, 0);
  cut.pop_back();
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // A record is stored before its next value is judged, so A counts in the last three cases. In
    // the one where B's next is sizeA, B's own start, both are kept and the read fails instead of
    // looping.
    std::size_t kept;
  } cases[] = {
      {"empty", {}, 0},
      {"cut header", std::vector<std::uint8_t>(20, 0), 0},
      {"cut texts", cut, 0},
      {"name of 256", VisuConfigWriter::RecordBytes(longName, 0), 0},
      {"next inside its own record", VisuConfigWriter::RecordBytes(a, 4), 1},
      {"second points at itself",
       Join(VisuConfigWriter::RecordBytes(a, sizeA), VisuConfigWriter::RecordBytes(b, sizeA)), 2},
      {"next beyond the end", VisuConfigWriter::RecordBytes(a, 5000), 1},
  };
  for (const auto& c : cases) {
    VisuConfigMap map;
    EXPECT_FALSE(ReadVisuConfigBytes(c.bytes, map)) << c.what;
    EXPECT_EQ(c.kept, map.size()) << c.what;
  }
}

TEST(VisuConfig, ReadsAFileAndConsumesThePath) {
  const std::string path = ::testing::TempDir() + "visu_config_test.cnf";
  VisuConfigWriter writer;
  writer.Add(Record("Main", "/"));
  ASSERT_TRUE(writer.WriteTo(path));
  // The reader empties the string it is given, so it gets a copy and path remains usable for the
  // removal and the second read.
  std::string argument = path;
  VisuConfigMap map;
  EXPECT_TRUE(ReadVisuConfig(argument, map));
  EXPECT_TRUE(argument.empty());
  EXPECT_EQ(1u, map.size());
  std::remove(path.c_str());
  std::string missing = path;
  EXPECT_FALSE(ReadVisuConfig(missing, map));
}

}  // namespace
