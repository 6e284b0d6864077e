#include "recipe/RecipeFile.h"

#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/TestValueStore.h"
#include "tests/recipe/RecipeTestSupport.h"

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "tags/comm/AssignAndSyncWriteAbs.h"
#include "tags/comm/CommunicationAccess.h"
#include "utility/FileStream.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

using Recipe::RecipeFile;

namespace {

// Applies the values in place of a PLC write.
class ApplyingWrite : public Tag::AssignAndSyncWriteAbs {
 public:
  bool AssignAndSyncWrite(ValueFormatter&, const std::string&) override { return false; }
  bool UpdateTags(Tag::AssignCommandAbs& command) override {
    ++calls;
    return command.Apply();
  }
  int calls = 0;
};

class RecipeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_messages = RecipeTest::RecordMessages();
    m_store.InsertBucket(0, 1, 10);
    m_store.SetValue(1, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<int>(0)));
    m_store.SetValue(2, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<float>(0)));
    m_store.SetValue(3, KPN::Utility::OptionalOwner<Value>::Own(new StringValue(8, DataModel::StrEncoding::Utf8)));
    m_store.SetValue(4, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<double>(0)));
    ValueStoreAbs::Install(&m_store);

    Fixtures::RecipeElementFileSpec spec;
    spec.entryCount = 3;
    spec.maxNameLength = 8;
    spec.elements = {{"a", 1, 5, 255, 1},  {"b", 2, 11, 255, 2},   {"c", 3, 13, 255, 3},
                     {"d", 4, 12, 255, 4}, {"gone", 9, 5, 255, 5}, {"none", 0xFFFFFFFFu, 5, 255, 6}};
    // Widths 1, 8, 11, 14, 8, 25, 0 plus a TAB each; titles "*", "R" padded
    // to 8, "a", "b", "c", "d" and an empty one.
    spec.dataLineLength = 2 + 9 + 12 + 15 + 9 + 26 + 1;
    spec.headerLineLength = 2 + 9 + 2 * 4 + 1;
    Fixtures::WriteBytes(m_dir.File("R.ref"), Fixtures::RecipeElementFileBytes(spec));
    ASSERT_TRUE(m_file.ReadElementFile(m_dir.File("R.ref"), Recipe::ReferenceElementFile));
    m_file.BuildColumns(true);
  }
  void TearDown() override {
    ValueStoreAbs::Install(nullptr);
    Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(nullptr);
  }
  Value& Tag(std::uint32_t id) { return *m_store.GetValue(id); }
  std::string DataFile() {
    const std::string path = m_dir.File("R.tab");
    Fixtures::WriteRecipeDataFile(path, {});
    EXPECT_TRUE(m_file.CreateDataFile(path));
    return path;
  }

  boost::shared_ptr<RecipeTest::Recorder> m_messages;
  Fixtures::TestValueStore m_store;
  RecipeTest::TempDir m_dir;
  RecipeFile m_file;
};

TEST_F(RecipeFileTest, ColumnsFollowTheTagsPresentInTheProcess) {
  // The element without a tag is left out; the one whose tag is missing
  // gets an empty, zero-width column.
  ASSERT_EQ(7u, m_file.GetColumnCount());
  EXPECT_EQ((std::vector<std::uint32_t>{1, 8, 11, 14, 8, 25, 0}), m_file.ColumnWidths(true));
  EXPECT_EQ("", m_file.Column(6).GetTitle());
  EXPECT_FALSE(m_file.Column(6).IsTagBound());
  EXPECT_TRUE(m_file.Column(4).IsString());
  EXPECT_EQ(m_file.GetExpectedDataFileSize(), 2u * m_file.GetHeaderLineLength() + 3u * 2u * m_file.GetDataLineLength());
}

TEST_F(RecipeFileTest, CreatedDataFileHasTheHeaderAndOneFixedLinePerEntry) {
  const std::string path = DataFile();
  const auto lines = Fixtures::ReadRecipeDataFile(path);
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("*\tR       \ta\tb\tc\td\t\t", lines[0]);
  EXPECT_EQ(" \t        \t          0\t 0.0000000e+00\t        \t 0.00000000000000000e+000\t\t", lines[1]);
  EXPECT_EQ(m_file.GetExpectedDataFileSize(), Fixtures::ReadBytes(path).size() - 2);
}

TEST_F(RecipeFileTest, SavedEntryIsWrittenInPlaceAndReadsBackIntoTheTags) {
  const std::string path = DataFile();
  Tag(1).Set(-42);
  Tag(2).Set(1234.568f);
  static_cast<StringValue&>(Tag(3)).SetText("x\ty");
  Tag(4).Set(0.5);
  m_file.SetAllValues(false);
  m_file.SetName("Mix\r\nA_too_long");
  m_file.SetProtection(true);
  {
    KPN::Utility::FileStream stream;
    ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeModify));
    ASSERT_TRUE(m_file.WriteEntry(stream, 1));
    ASSERT_TRUE(stream.Close());
  }
  const auto lines = Fixtures::ReadRecipeDataFile(path);
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("*\tMix  A_t\t        -42\t 1.2345680e+03\tx y     \t 5.00000000000000000e-001\t\t", lines[2]);
  EXPECT_EQ(lines[1].size(), lines[2].size());
  EXPECT_TRUE(m_file.CheckLineLayout(lines[2], true));

  Tag(1).Set(0);
  Tag(2).Set(0.0f);
  Tag(4).Set(0.0);
  RecipeFile other;
  ASSERT_TRUE(other.ReadElementFile(m_dir.File("R.ref"), Recipe::ReferenceElementFile));
  other.BuildColumns(true);
  KPN::Utility::FileStream stream;
  ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
  ASSERT_TRUE(other.ReadEntry(stream, 1, RecipeFile::AllColumns));
  std::string name;
  ASSERT_TRUE(other.GetEntryName(name, true));
  EXPECT_EQ("Mix  A_t", name);
  EXPECT_TRUE(other.GetProtection());
  EXPECT_TRUE(other.AnyDiffersFromTags());

  auto write = boost::make_shared<ApplyingWrite>();
  Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(write);
  ASSERT_TRUE(other.WriteValuesToTags());
  EXPECT_EQ(1, write->calls);
  EXPECT_EQ(-42, Tag(1).GetInt32());
  EXPECT_FLOAT_EQ(1234.568f, Tag(2).GetFloat());
  EXPECT_EQ("x y", Tag(3).ToString());
  EXPECT_DOUBLE_EQ(0.5, Tag(4).GetDouble());
  EXPECT_FALSE(other.AnyDiffersFromTags());
}

TEST_F(RecipeFileTest, CellsThatDoNotParseTakeTheirDefaultAndOnlyTheLastColumnMayLackItsTab) {
  const std::string path = m_dir.File("R.tab");
  Fixtures::WriteRecipeDataFile(path, {"head", " \tok\tabc\t1.5\tq\t2\t", " \tno tabs at all"});
  KPN::Utility::FileStream stream;
  ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
  std::string header;
  ASSERT_TRUE(stream.ReadLine(header));
  ASSERT_TRUE(m_file.ReadEntry(stream, -1, RecipeFile::AllColumns));
  EXPECT_EQ(0, m_file.Column(2).GetValue()->GetInt32());
  EXPECT_DOUBLE_EQ(1.5, m_file.Column(3).GetValue()->GetDouble());
  EXPECT_DOUBLE_EQ(2.0, m_file.Column(5).GetValue()->GetDouble());
  EXPECT_FALSE(m_file.ReadEntry(stream, -1, RecipeFile::AllColumns));
}

TEST_F(RecipeFileTest, CopyNamesFollowTheRoomOfTheNameColumn) {
  struct Case {
    std::uint16_t maxLength;
    const char* expected;
  } cases[] = {{12, "07_Mix"}, {3, "07"}, {1, ""}};
  for (const Case& c : cases) {
    Fixtures::RecipeElementFileSpec spec;
    spec.entryCount = 100;
    spec.maxNameLength = c.maxLength;
    Fixtures::WriteBytes(m_dir.File("C.ref"), Fixtures::RecipeElementFileBytes(spec));
    RecipeFile copy;
    ASSERT_TRUE(copy.ReadElementFile(m_dir.File("C.ref"), Recipe::ReferenceElementFile));
    copy.BuildColumns(true);
    copy.SetName("Mix");
    copy.MakeCopyName(true, 7);
    std::string name;
    copy.GetEntryName(name, true);
    EXPECT_EQ(c.expected, name) << c.maxLength;
  }
}

TEST(RecipeTypes, ElementsOfDifferentLayoutsFitByTypeCode) {
  auto keyed = [](std::uint32_t type) {
    Recipe::RecipeElement e;
    e.key[0] = 1;
    e.dataType = type;
    return e;
  };
  auto plain = [](std::uint32_t oldType) {
    Recipe::RecipeElement e;
    e.oldDataType = oldType;
    return e;
  };
  struct Case {
    Recipe::RecipeElement newer, older;
    bool fits;
  } cases[] = {
      {keyed(5), keyed(5), true},      {keyed(5), keyed(4), false},  {plain(3), plain(3), true},
      {plain(255), plain(255), false}, {keyed(11), plain(54), true}, {keyed(12), plain(13), true},
      {keyed(4), plain(4), false},     {keyed(99), plain(0), false}, {plain(2), keyed(18), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.fits, Recipe::TypesCompatible(c.newer, c.older)) << c.newer.dataType << "/" << c.older.oldDataType;
}

TEST_F(RecipeFileTest, EntryCarriedOverByKeyKeepsNameFlagAndMatchingValues) {
  // An older layout with b and a swapped and a third element of another key.
  Fixtures::RecipeElementFileSpec spec;
  spec.entryCount = 3;
  spec.maxNameLength = 4;
  spec.elements = {{"b", 2, 11, 255, 2}, {"a", 1, 5, 255, 1}, {"x", 4, 12, 255, 9}};
  Fixtures::WriteBytes(m_dir.File("R.act"), Fixtures::RecipeElementFileBytes(spec));
  RecipeFile old;
  ASSERT_TRUE(old.ReadElementFile(m_dir.File("R.act"), Recipe::ActiveElementFile));
  old.BuildColumns(false);
  old.SetName("Mix");
  old.SetProtection(true);
  old.Column(2).Parse("2.5");
  old.Column(3).Parse("17");
  old.Column(4).Parse("9.0");

  m_file.SetAllValues(true);
  m_file.CarryEntryFrom(old, true);
  std::string name;
  m_file.GetEntryName(name, false);
  EXPECT_EQ("Mix", name);
  EXPECT_TRUE(m_file.GetProtection());
  EXPECT_EQ(17, m_file.Column(2).GetValue()->GetInt32());
  EXPECT_DOUBLE_EQ(2.5, m_file.Column(3).GetValue()->GetDouble());
  EXPECT_DOUBLE_EQ(0.0, m_file.Column(5).GetValue()->GetDouble());  // d has no partner

  Recipe::RecipeElement renamed = old.Elements()[2];
  renamed.name = "D";
  renamed.dataType = 12;
  EXPECT_FALSE(m_file.AdoptTagIdByKey(renamed));
  EXPECT_EQ(-1, renamed.tagId);
  EXPECT_TRUE(m_file.AdoptTagIdByName(renamed, old));
  EXPECT_EQ(4, renamed.tagId);
  EXPECT_EQ(4, renamed.key[0]);
}

}  // namespace
