// The GUI runner: periodic callbacks, the image table, text lookups and
// language changes, which redraw the screen.
#include "GuiTestFakes.h"

#include "platform/guikit/CGUIQuitCmd.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "platform/guikit/CGUIResourceManager.h"
#include "platform/guikit/CGfxWrap.h"
#include "render/RunnerGUIImpl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs a RunnerGUIImpl on fakes and checks what it returns and what it asks of its services. The
// fixture's files map plays the disk: the services answer FileExists from it and the text readers
// take their entries from it, so a language file exists once a test has added its path. Time is
// the fixture's now, which moves when a test assigns it. SetUp resets the shared kit singletons
// before it builds the runner, and TearDown destroys the runner before it resets them again.
class FakeRunnerServices : public Ux::RunnerGUIServices {
 public:
  std::string GetProjectPath() override { return "/project/"; }
  uint32_t GetImageCount() override { return 3; }
  std::string GetImageFileName(uint32_t i) override { return "img" + std::to_string(i) + ".png"; }
  std::string GetLanguageFilePath(uint8_t language, bool fallback) override {
    // The fallback flag puts an f after the number: language 0 gives lang0.xml without it and
    // lang0f.xml with it.
    return "lang" + std::to_string(language) + (fallback ? "f" : "") + ".xml";
  }
  std::string GetSecondLanguageFilePath(uint8_t language) override {
    return language == 2 ? "second2.xml" : std::string();
  }
  uint8_t GetDefaultLanguage() override { return 0; }
  bool FileExists(const std::string& path) override { return files->count(path) != 0; }
  void StoreLanguage(uint8_t l) override { stored.push_back(l); }
  void SetLanguageName(const std::string& name) override { languageName = name; }
  void CloseScreensForLanguageChange() override { ++closed; }

  // Not owned. SetUp points it at the fixture's map before the runner is built, because FileExists
  // dereferences it.
  std::map<std::string, GuiFakeTextFile>* files = nullptr;
  std::vector<uint8_t> stored;
  std::string languageName;
  int closed = 0;
};

class GuiRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    guikit::GUIMessageQueue::Instance().Reset();
    CGUIResourceManager::Instance().Reset();
    services.files = &files;
    // Makes a new reader on each call, since a GuiFakeTextReader never rewinds its position.
    TextTable::SetReaderFactory([this] { return std::unique_ptr<TextTableReader>(new GuiFakeTextReader(&files)); });
    runner.reset(new RunnerGUIImpl(window, services));
    runner->SetClock([this] { return now; });
  }
  void TearDown() override {
    runner.reset();
    // The factory is static and its lambda holds this fixture's address, so it must not outlive
    // the test.
    TextTable::SetReaderFactory(nullptr);
    CGUIResourceManager::Instance().Reset();
    guikit::GUIMessageQueue::Instance().Reset();
  }
  GuiFakeWindow window;
  FakeRunnerServices services;
  std::map<std::string, GuiFakeTextFile> files;
  std::unique_ptr<RunnerGUIImpl> runner;
  uint32_t now = 10000;
};

TEST_F(GuiRunner, RegistersItselfAndCoversTheWindow) {
  EXPECT_EQ(RunnerGUIImpl::Instance(), runner.get());
  EXPECT_EQ(CGUI::Instance(), runner.get());
  EXPECT_EQ(runner->GetWidth(), eC_FromInt(320));
  EXPECT_EQ(window.attached, 1);
  runner.reset();
  EXPECT_EQ(RunnerGUIImpl::Instance(), nullptr);
  EXPECT_EQ(window.attached, 0);
}

TEST_F(GuiRunner, PeriodicCallbacksStayOnTheirGrid) {
  int every = 0, second = 0;
  runner->AddPeriodicCallback([&] { ++every; }, 0);
  runner->AddPeriodicCallback([&] { ++second; }, 1000);
  now = 2500;  // last run 0: 2,500 ms ago
  runner->RunPeriodicCallbacks();
  // Two whole periods have passed, yet the callback runs once: missed runs are not made up.
  EXPECT_EQ(second, 1);
  now = 2999;  // last run is now 2000
  runner->RunPeriodicCallbacks();
  EXPECT_EQ(second, 1);
  // Due exactly now, counted from 2000. Had the last run been noted as 2500, only 500 ms would
  // have passed and the callback would wait until 3500.
  now = 3000;
  runner->RunPeriodicCallbacks();
  EXPECT_EQ(second, 2);
  // A period of 0 is due on each of the three calls, whatever the clock says.
  EXPECT_EQ(every, 3);
}

TEST_F(GuiRunner, RunEndsWhenTheKitQuits) {
  int passes = 0;
  runner->AddPeriodicCallback(
      [&] {
        // The third pass queues the quit command from inside the loop; Run has to return before
        // the callbacks get a fourth turn.
        if (++passes == 3) CGUICommandHandler::Instance().AddCommand(std::make_shared<CGUIQuitCmd>());
      },
      0);
  runner->Run();
  EXPECT_EQ(passes, 3);
}

TEST_F(GuiRunner, ImageTableRegistersEachImageOnce) {
  // The services report three images, so 0 to 2 are valid and 3 is the first index outside, which
  // yields the id 0.
  EXPECT_EQ(runner->GetImage(3, false), 0);
  ImageResource_t first = runner->GetImage(1, false);
  EXPECT_NE(first, 0);
  EXPECT_EQ(runner->GetImage(1, false), first);
  EXPECT_EQ(CGUIResourceManager::Instance().GetImagePath(first).ToUTF8(), "/project/appl/bmp/img1.png");
  EXPECT_EQ(runner->FindImageIndex(first), 1);
  EXPECT_EQ(runner->FindImageIndex(first + 100), -1);
}

TEST_F(GuiRunner, LanguageChangeLoadsTheTablesAndFallsBackAtStartUp) {
  // The only file language 7 can end up with: neither lang7.xml nor lang7f.xml is in the map, so
  // the default language 0 supplies the texts.
  files["lang0f.xml"].sections[0] = {{1, "default"}};
  files["lang1.xml"].sections[0] = {{1, "one"}};
  files["lang1.xml"].sections[1] = {{5, "abcd"}, {6, "ef"}};
  files["lang1.xml"].sections[2] = {{9, "help"}};
  // At start-up a missing language falls back to the default one.
  EXPECT_TRUE(runner->ChangeLanguage(7, false));
  // The requested number is kept although the texts come from language 0.
  EXPECT_EQ(runner->GetLanguage(), 7);
  EXPECT_EQ(*runner->GetText(1), "default");
  // The default file has no section 1, and an empty table has the average 0.
  EXPECT_EQ(runner->GetTable1AverageLength(), 0u);
  // Later a missing language changes nothing.
  EXPECT_FALSE(runner->ChangeLanguage(8, false));
  EXPECT_EQ(runner->GetLanguage(), 7);
  EXPECT_TRUE(runner->ChangeLanguage(1, true));
  EXPECT_EQ(*runner->GetText(1), "one");
  EXPECT_EQ(*runner->GetTextOfTable2(9), "help");
  // Id 1 exists only in section 0; the three tables are looked up separately.
  EXPECT_EQ(runner->GetTextOfTable1(1), nullptr);
  // Section 1 holds abcd and ef: (4 + 2) / 2 = 3.
  EXPECT_EQ(runner->GetTable1AverageLength(), 3u);
  EXPECT_EQ(services.languageName, "en_US");
  EXPECT_EQ(services.stored, (std::vector<uint8_t>{7}));  // kept stored language not written
  // The same language again does nothing.
  int closed = services.closed;
  EXPECT_FALSE(runner->ChangeLanguage(1, false));
  EXPECT_EQ(services.closed, closed);
}

TEST_F(GuiRunner, SecondLanguageFileWinsForIdsInBoth) {
  files["lang2.xml"].sections[0] = {{1, "main"}, {2, "only main"}};
  files["second2.xml"].sections[0] = {{1, "second"}};
  int hooked = 0;
  // Adds up the language numbers, so a second call for language 2 would show as 4.
  runner->SetLanguageHook([&](uint8_t l) { hooked += l; });
  ASSERT_TRUE(runner->ChangeLanguage(2, false));
  EXPECT_EQ(*runner->GetText(1), "second");
  EXPECT_EQ(*runner->GetText(2), "only main");
  EXPECT_EQ(hooked, 2);
}

TEST_F(GuiRunner, LanguageChangeRedrawsTheWholeScreen) {
  files["lang1.xml"].sections[0] = {{1, "one"}};
  files["lang2.xml"].sections[0] = {{1, "two"}};
  CGfxWrap gfx(window.GetWidth(), window.GetHeight());
  ASSERT_TRUE(runner->ChangeLanguage(1, false));
  // Drops what the first change invalidated, so that the next check sees the repeated call alone.
  gfx.ResetInvalidation();
  // The same language redraws nothing; another one every text shown.
  EXPECT_FALSE(runner->ChangeLanguage(1, false));
  EXPECT_FALSE(gfx.IsInvalidated());
  ASSERT_TRUE(runner->ChangeLanguage(2, false));
  EXPECT_EQ(runner->GetAbsRect(), gfx.GetInvalidatedRect());
}

}  // namespace
