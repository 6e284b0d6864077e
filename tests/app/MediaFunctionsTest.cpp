// The media special functions where their control is missing, the client
// disconnection without a web server, and the file lists of the media
// functions, which sort as the project's two file-selection options say.
#include "sf/ImageFunctions.h"
#include "sf/MediaFunctions.h"
#include "app/project/Project.h"
#include "controls/foundation/DialogBase.h"
#include "sf/Factory.h"
#include "sf/SpecialFunctions.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps only the text of each message, in the order of arrival; id, level and action are dropped,
// since the tests compare wording and count.
class Recorder : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
    texts.push_back(text);
  }
  std::vector<std::string> texts;
};

class MediaFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = boost::make_shared<Recorder>();
    SystemMessage::RegisterObserver(recorder);
    char tmpl[] = "/tmp/kaveno-mediasf-XXXXXX";
    // mkdtemp fills in the X characters inside tmpl and returns that same buffer, so the path is
    // copied into dir before the local array goes away.
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    SystemMessage::ClearObservers();
    fs::remove_all(dir);
  }
  std::string dir;
  boost::shared_ptr<Recorder> recorder;
};

TEST_F(MediaFunctionsTest, AMissingControlIsReportedByItsFunction) {
  SF::CallerMasks masks;
  for (unsigned id = 0x1300; id <= 0x1800; ++id) masks[uint16_t(id)] = 0x07;
  SF::SpecialFunctions table(masks);
  SF::RegistrationContext c;
  c.table = &table;
  Factory::RegisterWebcamFunctions(c);
  Factory::RegisterVideoFunctions(c);
  Factory::RegisterHtmlFunctions(c);
  Factory::RegisterClientFunctions(c);
  const std::pair<uint16_t, const char*> cases[] = {
      {0x1300, "Webcam control not found !"},       {0x1301, "Webcam control not found !"},
      {0x1302, "Webcam control not found !"},       {0x1305, "Webcam control not found !"},
      {0x1400, "Video Player control not found !"}, {0x1402, "Video Player control not found !"},
      {0x1403, "Video Player control not found !"}, {0x1406, "Video Player control not found !"},
      {0x1700, "HTML viewer control not found !"},  {0x1703, "HTML viewer control not found !"},
  };
  // The bodies' own answers (the table answers whether one ran).
  auto run = [&](uint16_t id, const SF::Param& first, const SF::Param& second) {
    // Looks the body up and calls it directly, because the table's own answer would not show what
    // the body returned. An id that was not registered also gives false, so the false cases need
    // the message check beside them, while a true result proves the id was found.
    SF::Completion none;
    const auto entry = table.GetCommands().find(id);
    return entry != table.GetCommands().end() &&
           entry->second(id, first, second, nullptr, -1, SF::Caller::Screen, none);
  };
  for (const auto& c2 : cases) {
    recorder->texts.clear();
    EXPECT_FALSE(run(c2.first, SF::Param(0, 7u), SF::Param(0u, std::string("x")))) << std::hex << c2.first;
    // Must stop the test when nothing was reported, as the next line reads the first text.
    ASSERT_EQ(recorder->texts.size(), 1u) << std::hex << c2.first;
    EXPECT_EQ(recorder->texts[0], c2.second);
  }
  // Without a web server there is nobody to disconnect: done.
  recorder->texts.clear();
  EXPECT_TRUE(run(0x1800, SF::Param(), SF::Param()));
  EXPECT_TRUE(recorder->texts.empty());
}

TEST_F(MediaFunctionsTest, FileListsSortAsTheProjectsOptionsSay) {
  // b.mp4 is the older file, a.mp4 the newer one.
  std::ofstream(dir + "/b.mp4") << "b";
  std::ofstream(dir + "/a.mp4") << "a";
  std::ofstream(dir + "/c.txt") << "c";
  // Files written moments apart could carry the same time stamp; two hours make the order by time
  // certain.
  fs::last_write_time(dir + "/b.mp4", fs::file_time_type::clock::now() - std::chrono::hours(2));
  int mode = 0;
  Project project(false, false, false, false, &mode);
  struct Case {
    uint8_t ascending, byName;
    const char* first;
  } cases[] = {{1, 1, "a.mp4"}, {0, 1, "b.mp4"}, {1, 0, "b.mp4"}, {0, 0, "a.mp4"}};
  for (const Case& c : cases) {
    // Sorting by time in ascending order puts the oldest file first, so {1, 0} expects b.mp4, and
    // {0, 0} turns that round to a.mp4. By name, ascending starts with a.mp4.
    project.SetFileSelectionOptions(c.ascending, c.byName);
    const std::unique_ptr<KPN::Controls::DialogBase> list = Factory::MediaFileList(dir, "*.mp4", &project);
    // The folder holds three files; c.txt does not match the pattern and must not be counted.
    ASSERT_EQ(list->GetEntryCount(), 2u);
    // The casts make the flags print as digits, since a uint8_t would be streamed as a character.
    EXPECT_EQ(list->GetEntryText(0, 0), c.first) << int(c.ascending) << int(c.byName);
  }
}

}  // namespace
