/*
 * Checks how TagNameTable composes a tag's full name by walking from a node through its parents,
 * and how the table is filled from a file. A node holds an array index, a text id and the number
 * of its parent node, with 0xFFFFFFFF for none. The texts come from a callback into the fixture's
 * map. The later tests load the same two nodes from a small file, first directly and then through
 * LoadServices into the installed table.
 */
#include "tags/store/TagNameTable.h"

#include "project/file/SectionReader.h"
#include "project/values/NumericValue.h"
#include "tags/module/LoadServices.h"
#include "tags/store/ValueManager.h"
#include "utility/FileStream.h"

#include <gtest/gtest.h>

#include <boost/endian/conversion.hpp>

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

class TagNameTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // An empty dir means that no directory was made, so there is nothing to remove.
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
  }

  // A file of 4 bytes and then the nodes {0, A, none} and {3, B, 0};
  // its path.
  std::string WriteNodeFile() {
    // A writable array rather than a string literal, because mkdtemp replaces the X characters in
    // place.
    char pattern[] = "/tmp/kaveno-names-XXXXXX";
    if (!::mkdtemp(pattern)) return std::string();
    dir = pattern;
    std::ofstream out(dir + "/names.bin", std::ios::binary);
    // Filler that puts the nodes at offset 4, so a load that ignored its offset would read wrong
    // nodes.
    out << "xxxx";
    const std::int32_t words[] = {0, 1, -1, 3, 2, 0};
    for (std::int32_t w : words) {
      unsigned char bytes[4];
      // Written byte by byte in little-endian order, so the file is the same on any host; -1
      // becomes 0xFFFFFFFF.
      boost::endian::store_little_s32(bytes, w);
      out.write(reinterpret_cast<const char*>(bytes), 4);
    }
    return dir + "/names.bin";
  }

  TagNameTable Table(std::vector<TagNameTable::Node> nodes) {
    // The callback returns a reference into texts, so the table must not be used after the
    // fixture. An id not in the map would be added with an empty text.
    TagNameTable table([this](std::int32_t id) -> const std::string& { return texts[id]; });
    table.SetNodes(std::move(nodes));
    return table;
  }

  std::map<std::int32_t, std::string> texts{{1, "A"}, {2, "B"}, {3, "C"}, {4, ""}};
  std::string dir;
};

TEST_F(TagNameTableTest, ComposesDottedNamesWithArrayIndex) {
  auto table = Table({{0, 1, 0xFFFFFFFF}, {3, 2, 0}});
  // Node 1 has text B, index 3 and parent 0, so the walk puts "A." in front and the flag adds
  // "[3]".
  EXPECT_EQ(table.GetFullName(1, true), "A.B[3]");
  EXPECT_EQ(table.GetFullName(1, false), "A.B");
  EXPECT_EQ(table.GetFullName(0, false), "A");
  EXPECT_EQ(table.GetFullName(-1, true), "");
  // Indexes at the ends of their range are shown whole.
  auto ends = Table({{0, 1, 0xFFFFFFFF}, {-2147483647 - 1, 2, 0}, {2147483647, 3, 1}});
  EXPECT_EQ(ends.GetFullName(1, true), "A.B[-2147483648]");
  // The index of the named node is the one shown; that of its parent B is left out.
  EXPECT_EQ(ends.GetFullName(2, true), "A.B.C[2147483647]");
}

TEST_F(TagNameTableTest, EdgeCases) {
  // There are three nodes, so parent 3 is one past the last and counts as no parent. Node 2 has
  // node 1 as its parent, whose text id 4 is empty, and the path must then be empty too, not a
  // lone dot.
  auto table = Table({{0, -1, 3}, {0, 4, 3}, {5, 3, 1}});
  EXPECT_EQ(table.GetParentPath(0), "");  // parent == node count
  EXPECT_EQ(table.GetName(0), "");        // no name id
  EXPECT_EQ(table.GetParentPath(2), "");  // the only ancestor has an empty name
  EXPECT_EQ(table.GetName(7), "");
  EXPECT_EQ(table.GetIndexText(true, 7), "");
  EXPECT_EQ(table.GetIndexText(true, 2), "[5]");
  EXPECT_EQ(table.GetParentPath(-5), "");
}

TEST_F(TagNameTableTest, ACycleOfParentsEndsTheWalk) {
  auto table = Table({{0, 1, 1}, {0, 2, 0}});
  // From node 0 the walk takes B from node 1, then A from node 0 itself, and stops there: two
  // nodes, two parts. The node below that is its own parent gives its name once.
  EXPECT_EQ(table.GetParentPath(0), "A.B.");
  auto self = Table({{0, 3, 0}});
  EXPECT_EQ(self.GetParentPath(0), "C.");
}

TEST_F(TagNameTableTest, NamesATagByItsValueHeader) {
  auto table = Table({{0, 1, 0xFFFFFFFF}, {3, 2, 0}});
  struct Case {
    const char* what;
    std::int32_t node;
    bool arrayElement;
    const char* expected;
  } const cases[] = {
      {"plain tag", 0, false, "A"}, {"structure member", 1, false, "A.B"},   {"array element", 1, true, "A.B[3]"},
      {"no node", -1, true, ""},    {"node beyond the table", 2, false, ""},
  };
  for (const Case& c : cases) {
    NumericValue<int> value(0);
    // The node number and the array flag are what the name depends on here; the table has two
    // nodes, so node 2 is already outside.
    value.Init(0, c.node, c.arrayElement, false, false);
    EXPECT_EQ(table.GetFullName(value), c.expected) << c.what;
  }
  // A value that was never given a record has no name.
  EXPECT_EQ(table.GetFullName(NumericValue<int>(0)), "");
}

TEST_F(TagNameTableTest, ALongChainOfParentsIsWalkedWhole) {
  std::vector<TagNameTable::Node> chain;
  chain.push_back({0, 1, 0xFFFFFFFF});
  // Each node points to the one before it, so node 999 has 999 ancestors and a fixed limit on the
  // depth would shorten the name.
  for (std::uint32_t i = 1; i < 1000; ++i) chain.push_back({0, 2, i - 1});
  auto table = Table(chain);
  std::string expected = "A";
  for (int i = 1; i < 1000; ++i) expected += ".B";
  EXPECT_EQ(table.GetFullName(999, false), expected);
}

TEST_F(TagNameTableTest, LoadsLittleEndianNodesFromTheFile) {
  const std::string path = WriteNodeFile();
  KPN::Utility::FileStream stream;
  ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
  TagNameTable table([this](std::int32_t id) -> const std::string& { return texts[id]; });
  EXPECT_TRUE(table.Load(stream, 0, 0));  // count 0: nothing read
  EXPECT_EQ(table.GetNodeCount(), 0u);
  EXPECT_TRUE(table.Load(stream, 4, 2));
  EXPECT_EQ(table.GetFullName(1, true), "A.B[3]");
  // A node takes 12 bytes: three from offset 4 would end at byte 40, but the file has 28.
  EXPECT_FALSE(table.Load(stream, 4, 3));  // only two nodes in the file
  stream.Close();
}

// The project load fills the process's table, which the facade installs;
// without one it only checks that the table lies inside the file.
class LoadServicesNames : public TagNameTableTest {
 protected:
  void SetUp() override { ASSERT_TRUE(stream.Open(WriteNodeFile(), KPN::Utility::FileStream::ModeRead)); }
  void TearDown() override {
    // The installed tables are locals of the tests and are gone by now, so the pointer to them
    // must be cleared. The base class runs last and removes the directory after the stream is
    // closed.
    TagNameTable::Install(nullptr);
    stream.Close();
    TagNameTableTest::TearDown();
  }

  KPN::Utility::FileStream stream;
};

TEST_F(LoadServicesNames, FillsTheInstalledTable) {
  TagNameTable table([this](std::int32_t id) -> const std::string& { return texts[id]; });
  TagNameTable::Install(&table);
  // The limit is the length of the file: 4 filler bytes and two nodes of 12.
  KPN::DeSer::SectionReader reader(stream, 4 + 24);
  Tag::LoadServices services(ValueManager::Instance(), nullptr, nullptr);
  EXPECT_TRUE(services.LoadTagNameTable(reader, 4, 0));
  EXPECT_EQ(table.GetNodeCount(), 0u);
  EXPECT_TRUE(services.LoadTagNameTable(reader, 4, 2));
  EXPECT_EQ(table.GetFullName(1, true), "A.B[3]");
  // Instance() was called for the services above; destroying the manager keeps it from being
  // carried into the next test.
  ValueManager::Destroy();
}

TEST_F(LoadServicesNames, ATableBeyondTheFileFailsTheLoad) {
  TagNameTable table;
  TagNameTable::Install(&table);
  KPN::DeSer::SectionReader reader(stream, 4 + 24);
  Tag::LoadServices services(ValueManager::Instance(), nullptr, nullptr);
  EXPECT_THROW(services.LoadTagNameTable(reader, 4, 3), KPN::DeSer::ProjectFileError);
  // Here the offset itself lies far outside the 28 bytes, whereas in the call above the count is
  // too large.
  EXPECT_THROW(services.LoadTagNameTable(reader, 0xFFFFFFF0u, 1), KPN::DeSer::ProjectFileError);
  // Without a table only the bounds are checked.
  TagNameTable::Install(nullptr);
  EXPECT_TRUE(services.LoadTagNameTable(reader, 4, 2));
  EXPECT_THROW(services.LoadTagNameTable(reader, 4, 3), KPN::DeSer::ProjectFileError);
  // Neither the failed loads nor the one made without an installed table put nodes into this
  // table.
  EXPECT_EQ(table.GetNodeCount(), 0u);
  ValueManager::Destroy();
}

}  // namespace
