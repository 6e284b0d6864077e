/*
 * Exercises Project as the single access point for paths, language files, remembered object
 * states, system values and header settings. The fixture gives each test its own temporary project
 * folder and device folder, and Make builds a project that points at it. Failures inside the
 * project surface as system messages, which the registered Recorder collects, so tests compare
 * both the returned value and what was reported.
 */
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "tests/fixtures/ScopedEnvironment.h"

#include "app/config/ConfigDefaultValues.h"
#include "app/project/Project.h"
#include "platform/drivers/DriverSettings.h"
#include "project/file/StringMap.h"
#include "project/values/NumericValue.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"

namespace fs = boost::filesystem;

namespace {

// The three lists grow together: the same index in each belongs to the same message.
class Recorder : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level,
              SystemMessage::Action action) override {
    ids.push_back(id);
    texts.push_back(text);
    actions.push_back(action);
  }
  std::vector<SystemMessage::ID> ids;
  std::vector<std::string> texts;
  std::vector<SystemMessage::Action> actions;
};

class FacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kaveno-facade-XXXXXX";
    root = mkdtemp(tmpl);
    // The device folder is built from root before the slash is appended; from then on root ends in
    // a slash and the tests append relative names directly.
    device.reset(new Fixtures::ScopedEnvironment("KAVENO_DEVICE_DIR", root + "/device"));
    root += "/";
    fs::create_directories(root + "appl/lang");
    recorder = boost::make_shared<Recorder>();
    SystemMessage::RegisterObserver(recorder);
  }
  void TearDown() override {
    SystemMessage::ClearObservers();
    // Restores the environment variable before the folder it names is deleted.
    device.reset();
    fs::remove_all(root);
  }
  // mode is handed over by address; as a fixture member it outlives the projects a test creates.
  std::unique_ptr<Project> Make() {
    auto p = std::make_unique<Project>(false, false, false, false, &mode);
    p->SetProjectDirectory(root);
    return p;
  }
  std::string root;
  // The device folder of the test; the one before comes back after it.
  std::unique_ptr<Fixtures::ScopedEnvironment> device;
  int mode = 0;
  boost::shared_ptr<Recorder> recorder;
};

TEST_F(FacadeTest, DataDirectoryIsMadeOrReported) {
  auto p = Make();
  // The text is relative and uses a backslash: data\sub becomes root plus data/sub/, with both
  // levels created and a closing slash added.
  p->GetTextMap().Insert(5, "data\\sub");
  p->SetDataDirectoryFromText(5);
  EXPECT_EQ(p->GetDataDirectory(), root + "data/sub/");
  EXPECT_TRUE(fs::is_directory(root + "data/sub"));
  EXPECT_TRUE(recorder->texts.empty());

  // A regular file where a folder is needed makes creation fail for any user, even one to whom
  // permissions would not apply.
  std::ofstream(root + "blocker") << "x";
  p->SetDataDirectory(root + "blocker/inner/");
  ASSERT_EQ(recorder->texts.size(), 1u);
  EXPECT_EQ(recorder->texts[0], "Can't create path '" + root + "blocker/inner/' !");
  EXPECT_EQ(p->GetDataDirectory(), root + "blocker/inner/");  // kept in every case

  // SetDataDirectory converts the later separators but adds no closing slash, unlike the call that
  // goes through a text id.
  p->SetDataDirectory("\\\\host\\share\\dir");  // network paths keep their leading pair
  EXPECT_EQ(p->GetDataDirectory(), "\\\\host/share/dir");
}

TEST_F(FacadeTest, ProjectPaths) {
  auto p = Make();
  p->SetVisualisationGroupName("Local");
  p->SetLanguageFolder("en");
  std::string out;
  EXPECT_EQ(p->ResolveCustomPath(out, "<CUSTOM>/pics/a.png"), root + "custom/pics/a.png");
  // The placeholder is matched by exact case, so the lower-case form passes through unchanged.
  EXPECT_EQ(p->ResolveCustomPath(out, "<custom>/a.png"), "<custom>/a.png");
  EXPECT_EQ(p->GetMgfDirectory(out), root + "appl/mgf/Local/");
  // No screen has been added to this project, so the lookup yields a placeholder name, which the
  // path functions below then use as the file name.
  EXPECT_EQ(p->GetScreenName(out, 7), "Invalid Screen Id<7>");
  EXPECT_EQ(p->GetLanguageScreenFilePath(out, 65000), root + "appl/mgf/Local/Invalid Screen Id<65000>");
  // The language folder comes in above 65000: id 65000 is still looked for directly in the group
  // folder, 65001 in its en subfolder.
  EXPECT_EQ(p->GetLanguageScreenFilePath(out, 65001), root + "appl/mgf/Local/en/Invalid Screen Id<65001>");
  p->SetBuildCount(12);
  // Both the image id and the build count are part of the name, so the same image gets a different
  // temporary file after the count changes.
  p->GetTemporaryImageName(out, 7);
  EXPECT_NE(out.find("/~$KdxImage7_Build(12).TMP"), std::string::npos);
  EXPECT_NE(out.find("KDX_TEMP_"), std::string::npos);
}

TEST_F(FacadeTest, LanguageFiles) {
  auto p = Make();
  std::string out;
  // Language 3 is searched for as _03, padded to two digits. With no match the result is empty and
  // a message names the pattern.
  EXPECT_EQ(p->FindLanguageTextFile(out, 3, false), "");
  ASSERT_EQ(recorder->ids.size(), 1u);
  EXPECT_EQ(recorder->ids[0], 5);
  EXPECT_NE(recorder->texts[0].find("appl/lang/*_03.xml"), std::string::npos);
  std::ofstream(root + "appl/lang/texts_03.xml") << "x";
  EXPECT_EQ(p->FindLanguageTextFile(out, 3, true), root + "appl/lang/texts_03.xml");
  std::ofstream(root + "appl/lang/more_03.xml") << "x";
  // A second match makes the choice ambiguous: the result is empty again, not the first file
  // found.
  EXPECT_EQ(p->FindLanguageTextFile(out, 3, false), "");
  EXPECT_NE(recorder->texts.back().find(" More than 1 matching text file in directory ("), std::string::npos);
  // Padding is a minimum width, so a three-digit language number is used whole.
  std::ofstream(root + "appl/lang/big_123.xml") << "x";
  EXPECT_EQ(p->FindLanguageTextFile(out, 123, false), root + "appl/lang/big_123.xml");
  const size_t before = recorder->texts.size();
  p->SetDataDirectory(root + "appl/lang/");
  EXPECT_EQ(p->FindDataLanguageTextFile(out, 3), "");  // two files: nothing, and no message
  EXPECT_EQ(recorder->texts.size(), before);
}

TEST_F(FacadeTest, ObjectStateAndSystemValues) {
  auto p = Make();
  // The later store for an id replaces the earlier one, and an id never stored reads as 0.
  p->StoreImageState(4, 1);
  p->StoreImageState(4, 2);
  EXPECT_EQ(p->GetImageState(4), 2u);
  EXPECT_EQ(p->GetImageState(5), 0u);
  p->StoreVideoState(1, "f1", "a\\b.mp4", 1, 2);
  p->StoreVideoState(1, "f2", "a/b.mp4", 3, 4);
  std::string folder, file;
  uint32_t v1 = 0, v2 = 0;
  ASSERT_TRUE(p->GetVideoState(1, folder, file, v1, v2));
  EXPECT_EQ(folder, "f2");
  // The same file stored again with a later position and state: the later
  // one is what a return to the screen resumes.
  p->StoreVideoState(1, "f3", "a/b.mp4", 5, 6);
  p->GetVideoState(1, folder, file, v1, v2);
  EXPECT_EQ(folder, "f3");
  EXPECT_EQ(file, "a/b.mp4");
  EXPECT_EQ(v1, 5u);
  EXPECT_EQ(v2, 6u);
  EXPECT_FALSE(p->GetVideoState(2, folder, file, v1, v2));

  // Two values share id 150: the single lookup returns the one added first, the list holds both.
  // For an unknown id FindSystemValue answers null, whereas the Get calls throw.
  NumericValue<unsigned int> first(1), second(2);
  p->AddSystemValue(150, &first);
  p->AddSystemValue(150, &second);
  EXPECT_EQ(p->GetSystemValue(150), &first);
  EXPECT_EQ(p->GetSystemValues(150).size(), 2u);
  EXPECT_EQ(p->FindSystemValue(151), nullptr);
  // An id that was never registered is a fault of the caller.
  try {
    // Uses try and catch instead of EXPECT_THROW because the message text is checked too; the
    // failure line is reached only when nothing was thrown.
    p->GetSystemValue(151);
    ADD_FAILURE() << "no exception";
  } catch (const UnkownSystemValueID& e) {
    EXPECT_STREQ(e.what(), "Unknown system value id 151");
  }
  EXPECT_THROW(p->GetSystemValues(151), std::logic_error);
  // first started at 1, so reading 0 proves that the setter wrote to the registered object.
  p->SetSystemValue150(false);
  EXPECT_EQ(first.GetUInt32(), 0u);
  EXPECT_NO_THROW(p->RefreshSystemValues());  // missing ids are skipped
}

TEST_F(FacadeTest, BootDeviceAndSetupReport) {
  // The setting is normalized to /flash disk/, with forward slashes, lower case and a closing
  // slash. Paths are compared the same way, so \FLASH DISK\data counts as being on the device.
  drivers::PutSetting("Board.Info7", "\\Flash Disk");
  auto p = Make();
  EXPECT_EQ(p->GetBootDevicePrefix(), "/flash disk/");
  EXPECT_TRUE(p->IsOnBootDevice("\\FLASH DISK\\data"));
  EXPECT_FALSE(p->IsOnBootDevice(root));
  auto config = boost::make_shared<ConfigDefaultValues>(*p);
  std::vector<uint8_t> header(656, 0);
  bool reset = false;
  config->Load("demo", header.data(), reset);
  p->SetConfiguration(config);
  EXPECT_TRUE(p->IsStorageForbidden("/Flash Disk/x"));
  EXPECT_FALSE(p->IsStorageForbidden(root));
  // Two kinds of fallback exist: 7 gives unknown*, 5 gives invalid.
  EXPECT_EQ(Project::GetDeviceFamilyName(7), "unknown*");
  EXPECT_EQ(Project::GetDeviceFamilyName(5), "invalid");
  EXPECT_EQ(Project::GetDeviceFamilyName(3), "Desktop");
  EXPECT_EQ(p->GetDeviceFamily(), 3);  // this runtime reports a desktop
}

TEST_F(FacadeTest, HeaderSettingsAndTheirRules) {
  auto p = Make();
  EXPECT_EQ(p->GetStartValue(), 0xFFFFFFFFu);
  EXPECT_EQ(p->GetInputTargetId(), 0xFFFF);
  EXPECT_EQ(p->GetPercent1(), 500u);
  EXPECT_EQ(p->GetHeaderWord214(), 650);
  // Zero is not taken over: 650 still reads back, while 12 is stored.
  p->SetHeaderWord214(0);
  EXPECT_EQ(p->GetHeaderWord214(), 650);
  p->SetHeaderWord214(12);
  EXPECT_EQ(p->GetHeaderWord214(), 12);
  // Not a plain test for nonzero: 2 leaves the flag off, 1 turns it on.
  p->SetBindingFlag1(2);
  EXPECT_FALSE(p->IsBindingFlag1());
  p->SetBindingFlag1(1);
  EXPECT_TRUE(p->IsBindingFlag1());
  // The setter takes a bare array without a length, here with 23 entries. Index 22 is the last and
  // holds 100 + 22 = 122; index 23 is past the end and reads as 0.
  uint32_t ids[23];
  for (uint32_t i = 0; i < 23; ++i) ids[i] = 100 + i;
  p->SetSystemImageIds(ids);
  EXPECT_EQ(p->GetSystemImageId(22), 122u);
  EXPECT_EQ(p->GetSystemImageId(23), 0u);
  EXPECT_EQ(p->GetColor1(), 0xFFC0C0C0u);
  EXPECT_EQ(p->GetWebTimeSeconds(), 30);
  p->GetTextMap().Insert(9, "stored");
  // Only the id is set here; the text comes from the text map, where 9 was inserted just before.
  p->SetStoredTextId(9);
  EXPECT_EQ(p->GetStoredText(), "stored");
}

}  // namespace
