// The small project tables: font styles, unit conversions and tag display
// formats read from a generated project.

#include "tests/project/ProjectLoadFixture.h"

#include "project/format/ConversionSettingsAbs.h"
#include "project/format/ConversionTable.h"
#include "project/format/TagDisplayFormatMap.h"
#include "project/tables/FontStyleTable.h"
#include "project/tables/ProjectTables.h"
#include "project/tables/SectionTables.h"
#include "utility/FileStream.h"

#include <fstream>

using namespace ProjectTest;

namespace {

TEST_F(ProjectLoadTest, ConversionsAndDisplayFormatsOfTheProject) {
  Fixtures::ProjectWriter w("tables");
  Fixtures::TagSpec t;
  t.code = Fixtures::CodeInt32;
  w.AddTag(t);
  w.AddTag(t);
  w.AddConversionEntry(1, 9, 5, 32, "F");
  w.AddConversionEntry(0, 1, 1, 0, "C");
  w.AddConversionGroup({0, 1});
  w.AddDisplayFormat(1, 0, 3);
  w.AddDisplayFormat(77, 0, 1);  // no such tag: skipped
  ASSERT_TRUE(Load(w)) << recorder->All();

  ConversionTable table;
  ConversionSettingsNull settings;
  ASSERT_TRUE(KPN::DeSer::ReadConversionTable(table, file->GetReader(), file->GetHeader(), &settings));
  EXPECT_EQ(table.GetEntryCount(), 2u);
  EXPECT_EQ(table.GetGroupCount(), 1u);

  TagDisplayFormatMap formats;
  ASSERT_TRUE(KPN::DeSer::ReadTagDisplayFormats(formats, store, file->GetReader(),
                                                KPN::DeSer::U32At(file->GetHeader(), 512),
                                                KPN::DeSer::U32At(file->GetHeader(), 508)));
  EXPECT_EQ(formats.Size(), 1u);
  std::uint16_t conversion = 0;
  std::uint8_t format = 0;
  ASSERT_TRUE(formats.Find(ValueOf(1), conversion, format));
  EXPECT_EQ(format, 3);
}

TEST_F(ProjectLoadTest, FontStyleLookups) {
  // Two index entries: font 7 with style 0, font 9 with a style that does
  // not exist; one style entry: bits 0 and 3, size 12.
  const std::vector<std::uint8_t> bytes = {7, 0, 0, 0, 9, 0, 5, 0, 0x09, 12, 0, 0};
  const std::string path = dir.Path() + "fonts.bin";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  KPN::Utility::FileStream stream;
  ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
  KPN::DeSer::SectionReader reader(stream, bytes.size());
  FontStyleTable fonts;
  fonts.SetDefaults(0x02 | 0x10, 20);
  ASSERT_TRUE(fonts.Read(reader, 8, 1, 0, 2));
  EXPECT_EQ(fonts.GetFontId(0), 7);
  EXPECT_EQ(fonts.GetFontSize(0), 12);
  EXPECT_TRUE(fonts.GetStyleBit0(0));
  EXPECT_TRUE(fonts.GetStyleBit3(0));
  EXPECT_FALSE(fonts.GetStyleBit1(0));
  // Style number beyond the styles: the font id stays, the rest defaults.
  EXPECT_EQ(fonts.GetFontId(1), 9);
  EXPECT_EQ(fonts.GetFontSize(1), 20);
  EXPECT_TRUE(fonts.GetStyleBit0(1));
  EXPECT_FALSE(fonts.GetStyleBit1(1));
  EXPECT_TRUE(fonts.GetStyleBit2(1));
  EXPECT_FALSE(fonts.GetStyleBit3(1));
  // Index equal to the count.
  EXPECT_EQ(fonts.GetFontId(2), 0xFFFF);
  EXPECT_EQ(fonts.GetFontSize(2), 20);
  // A table that does not fit the file is a load error naming it.
  EXPECT_THROW(fonts.Read(reader, 8, 3, 0, 0), KPN::DeSer::ProjectFileError);
}

TEST_F(ProjectLoadTest, ProjectTablesInTheRuntimeOrder) {
  Fixtures::ProjectWriter w("tables");
  Fixtures::TagSpec t;
  t.code = Fixtures::CodeInt16;
  w.AddTag(t);
  w.AddConversionEntry(0, 1, 1, 0, "m");
  w.AddDisplayFormat(0, 0, 1);
  ASSERT_TRUE(Load(w)) << recorder->All();
  KPN::DeSer::ProjectTables tables;
  ConversionSettingsNull settings;
  EXPECT_TRUE(KPN::DeSer::ReadFirstProjectTables(file->GetReader(), file->GetHeader(), tables));
  EXPECT_TRUE(KPN::DeSer::ReadFontsAndConversions(file->GetReader(), file->GetHeader(), tables, &settings));
  EXPECT_TRUE(KPN::DeSer::ReadLastProjectTables(file->GetReader(), file->GetHeader(), store, tables));
  EXPECT_EQ(tables.conversions.GetEntryCount(), 1u);
  EXPECT_EQ(tables.displayFormats.Size(), 1u);
  EXPECT_EQ(tables.screens.Size(), 0u);
}

TEST_F(ProjectLoadTest, ScreenInformationRecords) {
  std::vector<std::uint8_t> bytes(44, 0);
  bytes[12] = 5;  // screen id
  bytes[16] = 3;  // first coordinate
  bytes[31] = 2;  // 16.16 value
  bytes[42] = 1;  // fourth rectangle value
  const std::string path = dir.Path() + "info.bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 44);
  KPN::Utility::FileStream stream;
  ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
  KPN::DeSer::SectionReader reader(stream, 44);
  ScreenInfoTable info;
  ASSERT_TRUE(info.Read(reader, 0, 1));
  ASSERT_NE(info.At(0), nullptr);
  EXPECT_EQ(info.At(0)->screenId, 5);
  EXPECT_EQ(info.At(0)->x, 3 * 65536);
  EXPECT_EQ(info.At(0)->value, 2 * 65536);
  EXPECT_EQ(info.At(0)->rect[3], 65536);
  EXPECT_EQ(info.At(1), nullptr);
  EXPECT_FALSE(ScreenInfoTable().Read(reader, 0, 2));
}

}  // namespace

namespace {

// Groups name conversion entries: a project without entries reads no group,
// whatever its group count says.
TEST_F(ProjectLoadTest, ConversionGroupsWithoutEntriesAreNotRead) {
  Fixtures::ProjectWriter w("tables");
  w.AddConversionGroup({0, 1});
  w.SetHeaderByte(504, 0xF0);  // the group section lies far beyond the file
  w.SetHeaderByte(507, 0x7F);
  ASSERT_TRUE(Load(w)) << recorder->All();
  ConversionTable table;
  ConversionSettingsNull settings;
  EXPECT_TRUE(KPN::DeSer::ReadConversionTable(table, file->GetReader(), file->GetHeader(), &settings));
  EXPECT_EQ(table.GetEntryCount(), 0u);
  EXPECT_EQ(table.GetGroupCount(), 0u);
}

}  // namespace
