#include "tags/store/TagNameTable.h"

#include "utility/FileStream.h"

#include <gtest/gtest.h>

#include <boost/endian/conversion.hpp>

#include <cstdlib>
#include <fstream>
#include <map>

namespace {

class TagNameTableTest : public ::testing::Test {
protected:
    TagNameTable Table(std::vector<TagNameTable::Node> nodes)
    {
        TagNameTable table([this](std::int32_t id) -> const std::string& { return texts[id]; });
        table.SetNodes(std::move(nodes));
        return table;
    }

    std::map<std::int32_t, std::string> texts{{1, "A"}, {2, "B"}, {3, "C"}, {4, ""}};
};

TEST_F(TagNameTableTest, ComposesDottedNamesWithArrayIndex)
{
    auto table = Table({{0, 1, 0xFFFFFFFF}, {3, 2, 0}});
    EXPECT_EQ(table.GetFullName(1, true), "A.B[3]");
    EXPECT_EQ(table.GetFullName(1, false), "A.B");
    EXPECT_EQ(table.GetFullName(0, false), "A");
    EXPECT_EQ(table.GetFullName(-1, true), "");
}

TEST_F(TagNameTableTest, EdgeCases)
{
    auto table = Table({{0, -1, 3}, {0, 4, 3}, {5, 3, 1}});
    EXPECT_EQ(table.GetParentPath(0), ""); // parent == node count
    EXPECT_EQ(table.GetName(0), "");        // no name id
    EXPECT_EQ(table.GetParentPath(2), "");  // the only ancestor has an empty name
    EXPECT_EQ(table.GetName(7), "");
    EXPECT_EQ(table.GetIndexText(true, 7), "");
    EXPECT_EQ(table.GetIndexText(true, 2), "[5]");
    EXPECT_EQ(table.GetParentPath(-5), "");
}

TEST_F(TagNameTableTest, ACycleOfParentsEndsTheWalk)
{
    auto table = Table({{0, 1, 1}, {0, 2, 0}});
    EXPECT_EQ(table.GetParentPath(0), "A.B.");
    auto self = Table({{0, 3, 0}});
    EXPECT_EQ(self.GetParentPath(0), "C.");
}

TEST_F(TagNameTableTest, LoadsLittleEndianNodesFromTheFile)
{
    char pattern[] = "/tmp/kaveno-names-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string path = std::string(pattern) + "/names.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out << "xxxx"; // the table starts at offset 4
        const std::int32_t words[] = {0, 1, -1, 3, 2, 0};
        for (std::int32_t w : words) {
            unsigned char bytes[4];
            boost::endian::store_little_s32(bytes, w);
            out.write(reinterpret_cast<const char*>(bytes), 4);
        }
    }
    KPN::Utility::FileStream stream;
    ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
    TagNameTable table([this](std::int32_t id) -> const std::string& { return texts[id]; });
    EXPECT_TRUE(table.Load(stream, 0, 0)); // count 0: nothing read
    EXPECT_EQ(table.GetNodeCount(), 0u);
    EXPECT_TRUE(table.Load(stream, 4, 2));
    EXPECT_EQ(table.GetFullName(1, true), "A.B[3]");
    EXPECT_FALSE(table.Load(stream, 4, 3)); // only two nodes in the file
    stream.Close();
    std::system(("rm -rf '" + std::string(pattern) + "'").c_str());
}

}  // namespace
