// The file selection list: patterns split at ';', names sorted ignoring
// case or by time, with or without their extension, and an empty list for
// a folder that cannot be read.
#include "controls/images/FileSelectDialog.h"

#include "tests/fixtures/ScreenWriter.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <ctime>

using KPN::Controls::FileSelectDialog;

namespace {

// Gives each test a folder of its own under the temporary directory, with a random part in its
// name, and removes it with its contents afterwards.
class FileSelectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("kaveno-select-%%%%%%");
    boost::filesystem::create_directories(dir);
  }
  void TearDown() override { boost::filesystem::remove_all(dir); }
  void Touch(const std::string& name, std::time_t time) {
    const boost::filesystem::path path = dir / name;
    Fixtures::WriteBytes(path.string(), Fixtures::Bytes{1, 2, 3});
    // Has to follow the writing, which sets the time itself.
    boost::filesystem::last_write_time(path, time);
  }
  std::vector<std::string> Names(const FileSelectDialog& d) {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < d.GetEntryCount(); ++i) out.push_back(d.GetEntryText(i, 0));
    return out;
  }
  boost::filesystem::path dir;
};

}  // namespace

TEST(FileSelectPatterns, SplitAtEverySemicolon) {
  EXPECT_EQ(FileSelectDialog::SplitPatterns("*.bmp;*.jpg;*.png"),
            (std::vector<std::string>{"*.bmp", "*.jpg", "*.png"}));
  // A semicolon at the end leaves an empty last pattern; it is not dropped.
  EXPECT_EQ(FileSelectDialog::SplitPatterns("a;"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(FileSelectDialog::SplitPatterns("*.gdb"), (std::vector<std::string>{"*.gdb"}));
  // The folder goes too, and just the last extension is cut, so "pump.1" keeps its dot. Both kinds
  // of slash end a folder name.
  EXPECT_EQ(FileSelectDialog::StripExtension("dir/pump.1.png"), "pump.1");
  EXPECT_EQ(FileSelectDialog::StripExtension("dir\\readme"), "readme");
}

TEST_F(FileSelectDialogTest, ByNameIgnoringCaseAndByTime) {
  Touch("c.png", 3000);
  Touch("B.png", 1000);
  Touch("a.png", 2000);
  Touch("notes.txt", 500);
  Touch("d.jpg", 2000);
  // The three flags are ascending order, sorting by name instead of by time, and leaving out the
  // extension. notes.txt matches no pattern and is missing. Comparing bytes would put "B.png"
  // before "a.png".
  const FileSelectDialog byName(dir.string(), "*.bmp;*.jpg;*.png", true, true, false);
  EXPECT_EQ(Names(byName), (std::vector<std::string>{"a.png", "B.png", "c.png", "d.jpg"}));
  const FileSelectDialog descending(dir.string(), "*.png;*.jpg", false, true, true);
  EXPECT_EQ(Names(descending), (std::vector<std::string>{"d", "c", "B", "a"}));
  // Equal times go by name in the same direction.
  const FileSelectDialog byTime(dir.string(), "*.png;*.jpg", true, false, false);
  // a.png and d.jpg share the time 2000, so their names decide; the descending list below turns
  // this pair round as well.
  EXPECT_EQ(Names(byTime), (std::vector<std::string>{"B.png", "a.png", "d.jpg", "c.png"}));
  const FileSelectDialog byTimeDown(dir.string(), "*.png;*.jpg", false, false, false);
  EXPECT_EQ(Names(byTimeDown), (std::vector<std::string>{"c.png", "d.jpg", "a.png", "B.png"}));
  // The entry count is one past the last index. Asking for it gives an empty text and no error.
  EXPECT_EQ(byName.GetEntryText(byName.GetEntryCount(), 0), "");
  EXPECT_EQ(byName.GetColumnCount(), 1u);
}

TEST_F(FileSelectDialogTest, AMissingFolderGivesNoEntries) {
  // An unreadable folder does not make the constructor throw. The dialog can still be used and
  // answers with no entries and its usual colours.
  const FileSelectDialog none((dir / "missing").string(), "*.png", true, true, false);
  EXPECT_EQ(none.GetEntryCount(), 0u);
  EXPECT_EQ(none.GetEntryText(0, 0), "");
  EXPECT_EQ(none.GetTextColour(), 0xFF000000u);
  EXPECT_EQ(none.GetBackgroundColour(), 0xFFC0C0C0u);
}
