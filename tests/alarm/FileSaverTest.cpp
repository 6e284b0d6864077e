// The alarm history export: its text and its survival of a kill.
#include "alarm/FileSaver.h"
#include "tests/alarm/AlarmTestSupport.h"
#include "tests/fixtures/KillAtRandom.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FileSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::uint32_t k = 0; k < 4; ++k) tags.Configure(k, false, false, k != 3);
    for (std::uint32_t i = 0; i < 400; ++i)
      entries.push_back(
          Alarm::Alarm(&tags.Alarm(i % 4), 1000000 + 61 * i, i % 2 ? Alarm::Alarm::KindWent : Alarm::Alarm::KindCame));
    path = dir.File("export/history.txt");
  }
  // The export as its lines say it should be.
  std::string Expected(char separator) const {
    std::string text = "\xEF\xBB\xBF";
    for (const Alarm::Alarm& entry : entries) {
      std::string line;
      if (entry.IsKeptInHistory() && saver.FormatLine(entry, separator, 0, false, line)) text += line;
    }
    return text;
  }

  Fixtures::TempDir dir;
  AlarmTest::TagStore tags{4};
  Alarm::AlarmContainer entries;
  Alarm::FileSaver saver{boost::shared_ptr<Alarm::AlarmTextService>()};
  std::string path;
};

TEST_F(FileSaverTest, TheExportIsMarkedUtf8AndHoldsTheKeptEntries) {
  saver.Save(entries, path, false, false, ';', 0);
  const std::string text = ReadAll(path);
  EXPECT_EQ(Expected(';'), text);
  EXPECT_EQ(300u * 2,
            std::size_t(std::count(text.begin(), text.end(), '\r') + std::count(text.begin(), text.end(), '\n')));
}

// An export over an older one, killed at any moment, leaves the old export
// or the new one, whole.
TEST_F(FileSaverTest, AnExportKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  const std::string versions[2] = {Expected(';'), Expected('\t')};
  saver.Save(entries, path, false, false, ';', 0);
  ASSERT_EQ(versions[0], ReadAll(path));
  ASSERT_TRUE(TestSupport::KillAtRandom(
      25,
      [&](int) {
        static unsigned saves = 0;
        saver.Save(entries, path, false, false, ++saves % 2 ? '\t' : ';', 0);
      },
      [&](int round) {
        const std::string text = ReadAll(path);
        EXPECT_TRUE(text == versions[0] || text == versions[1]) << round << ": " << text.size() << " bytes";
      },
      5000));
  // The next export of the same file leaves nothing of the killed ones.
  saver.Save(entries, path, false, false, ';', 0);
  EXPECT_EQ(versions[0], ReadAll(path));
  EXPECT_EQ(std::vector<std::string>(), TestSupport::LeftBeside(path));
}

}  // namespace
