// The real kdx choosing its first language and its default printer at
// start-up: the texts of the project's language file are loaded (the stored
// language, or the project's default one when the stored one has no file),
// a damaged language file is reported and the runtime goes on, a project
// without language files ends its start, and a project without a printer
// definition says so and runs.
#include "AppTestSupport.h"
#include "KdxProcess.h"

#include "tests/fixtures/LanguageFiles.h"
#include "tests/fixtures/ProjectWriter.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;

constexpr std::size_t kDefaultLanguageOffset = 341;

class KdxLanguage : public ::testing::Test, protected AppTest::KdxLogRun {
 protected:
  KdxLanguage() : AppTest::KdxLogRun("kaveno-lang") {}
  void TearDown() override { process.reset(); }
  // One simulated PLC; German (language 2) is the project's language.
  Fixtures::ProjectWriter Panel() {
    Fixtures::ProjectWriter writer("panel");
    Fixtures::Communication comm;
    comm.name = "PLC1";
    writer.AddCommunication(comm);
    Fixtures::TagSpec tag;
    tag.code = Fixtures::CodeUInt32;
    writer.AddCommTag(0, "Counter", tag);
    // The alarm history's full flag, which every runtime project has.
    AppTest::AddHistoryFullTag(writer);
    writer.SetHeaderByte(kDefaultLanguageOffset, 2);
    writer.SetLanguageName("de_DE");
    writer.AddLanguageText(0, 1, "Start");
    writer.AddLanguageText(0, 2, "Halt");
    writer.AddLanguageText(0, 3, "Weiter");
    writer.AddLanguageText(1, 7, "Verbindung unterbrochen");
    writer.AddLanguageText(2, 9, "Start drücken");
    return writer;
  }
};

TEST_F(KdxLanguage, TheProjectsLanguageTextsAreLoadedAtStart) {
  Panel().WriteTo(project);
  KdxProcess& kdx = StartUntil("Language 2 from");
  ASSERT_TRUE(kdx.IsRunning()) << Output();
  EXPECT_NE(Log().find("Language 2 from " + project +
                       "appl/lang/panel_02.xml: 3 standard, 1 error, 1 help texts, "
                       "name de_DE"),
            std::string::npos)
      << Log();
  // The default printer of the project is loaded without a word.
  EXPECT_EQ(Output().find("No matching file found"), std::string::npos) << Output();
  kdx.Terminate();
  EXPECT_EQ(0, kdx.Wait()) << Output();
}

// Watches a folder and tells which files in it were opened.
class OpenedFiles {
 public:
  explicit OpenedFiles(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK)) {
    if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_OPEN);
  }
  ~OpenedFiles() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool Saw(const std::string& name) {
    alignas(inotify_event) char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + got;) {
        const inotify_event* event = reinterpret_cast<const inotify_event*>(p);
        if (event->len != 0) m_seen.push_back(event->name);
        p += sizeof(inotify_event) + event->len;
      }
    }
    return std::find(m_seen.begin(), m_seen.end(), name) != m_seen.end();
  }

 private:
  int m_fd;
  std::vector<std::string> m_seen;
};

// The language change at start reads the system message texts and the key
// texts of the language: with all 68 system texts the messages raised after
// it speak the language (a faulty error text is reported in German); with
// one missing the start says so and the built-in texts stay.
TEST_F(KdxLanguage, TheLanguagesMessageTextsAndKeyTextsAreReadAtStart) {
  const std::string file = project + "appl/lang/panel_02.xml";
  const std::string keyFolder = project + "appl/mgf/Local/de_DE/";
  struct Case {
    int systemTexts;
    std::string expected, absent;
  } cases[] = {
      {68, "<3> Textnummer <11> in '" + file + "' ist nicht lesbar", "are missing"},
      {67, "Can't read from text number <11> from file '" + file + "' !", "Textnummer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemTexts);
    std::filesystem::remove_all(project);
    Panel().WriteTo(project);
    std::ofstream(file, std::ios::trunc) << Fixtures::LanguageFileWithMessages(c.systemTexts);
    std::filesystem::create_directories(keyFolder);
    std::ofstream(keyFolder + "syskeytext.xml")
        << "<?xml version=\"1.0\"?>\n<keys>\n  <fileversion major=\"1\" minor=\"1\"/>\n"
           "  <data id=\"200\" text=\"Enter\"/>\n</keys>\n";
    OpenedFiles opened(keyFolder);
    std::remove(LogPath().c_str());

    KdxProcess& kdx = StartUntil("Language 2 from");
    ASSERT_TRUE(kdx.IsRunning()) << Output();
    EXPECT_TRUE(AppTest::WaitFor(10000, [&] { return Output().find(c.expected) != std::string::npos; })) << Output();
    EXPECT_EQ(Output().find(c.absent), std::string::npos) << Output();
    if (c.systemTexts != 68) {
      EXPECT_NE(Output().find("Some texts in textfile '" + file + "' are missing !"), std::string::npos) << Output();
    }
    EXPECT_TRUE(opened.Saw("syskeytext.xml"));
    kdx.Terminate();
    EXPECT_EQ(0, kdx.Wait()) << Output();
  }
}

// The application state keeps a language the project has no file for: the
// start falls back to the project's default language.
TEST_F(KdxLanguage, AStoredLanguageWithoutFileFallsBackToTheDefaultOne) {
  Panel().WriteTo(project);
  KdxProcess& first = StartUntil("Language 2 from");
  ASSERT_TRUE(first.IsRunning()) << Output();
  first.Terminate();
  ASSERT_EQ(0, first.Wait()) << Output();
  std::string statePath;
  for (const std::string& root : {work, deviceDir})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.path().filename() == "AppState") statePath = entry.path().string();
  ASSERT_FALSE(statePath.empty());
  std::string text = ReadFile(statePath);
  const std::size_t at = text.find("Language=");
  ASSERT_NE(at, std::string::npos) << statePath << "\n" << text;
  text.replace(at, text.find('\n', at) - at, "Language=5");
  std::ofstream(statePath, std::ios::trunc) << text;
  std::remove(LogPath().c_str());

  KdxProcess& second = StartUntil("Language 5 from");
  ASSERT_TRUE(second.IsRunning()) << Output();
  EXPECT_NE(Log().find("Language 5 from " + project + "appl/lang/panel_02.xml: 3 standard"), std::string::npos)
      << Log();
}

TEST_F(KdxLanguage, ADamagedLanguageFileIsReportedAndTheRuntimeGoesOn) {
  Panel().WriteTo(project);
  const std::string file = project + "appl/lang/panel_02.xml";
  std::ofstream(file, std::ios::trunc) << "\x01\x02 this is no XML";
  KdxProcess& kdx = StartUntil("Language 2 from");
  ASSERT_TRUE(kdx.IsRunning()) << Output();
  EXPECT_NE(Output().find("Can't find or read from file '" + file + "' !"), std::string::npos) << Output();
  EXPECT_NE(Log().find("Language 2 from " + file + ": 0 standard, 0 error, 0 help texts"), std::string::npos) << Log();
}

// A language folder without a file of the language ends the start with the
// shut-down action; a project without the folder is only told, and runs
// without texts.
TEST_F(KdxLanguage, WithoutLanguageFilesTheStartEnds) {
  Fixtures::ProjectWriter writer = Panel();
  writer.SetLanguageFile(false);
  writer.WriteTo(project);
  ASSERT_EQ(0, ::mkdir((project + "appl/lang").c_str(), 0700));
  std::ofstream(project + "appl/lang/panel_03.xml") << "<language/>";
  KdxProcess& kdx = StartUntil("Language 2 from");
  EXPECT_EQ(5, kdx.Wait()) << Output();
  EXPECT_NE(Output().find("No matching file found (" + project + "appl/lang/*_02.xml) !"), std::string::npos)
      << Output();
  EXPECT_EQ(Output().find("ConstructEventClasses"), std::string::npos) << Output();
  EXPECT_EQ(Log().find("Language 2 from"), std::string::npos) << Log();
}

TEST_F(KdxLanguage, WithoutLanguageFolderTheRuntimeSaysSoAndRunsWithoutTexts) {
  Fixtures::ProjectWriter writer = Panel();
  writer.SetLanguageFile(false);
  writer.WriteTo(project);
  KdxProcess& kdx = StartUntil("No matching file found");
  // The touch set-up follows the first language in the start.
  ASSERT_TRUE(AppTest::WaitFor(20000, [&] { return Log().find("[Touchscreen]") != std::string::npos; })) << Output();
  EXPECT_TRUE(kdx.IsRunning()) << Output();
  EXPECT_NE(Output().find("No matching file found (" + project + "appl/lang/*_02.xml) !"), std::string::npos)
      << Output();
  EXPECT_EQ(Log().find("Language 2 from"), std::string::npos) << Log();
  kdx.Terminate();
  EXPECT_EQ(0, kdx.Wait()) << Output();
}

TEST_F(KdxLanguage, WithoutPrinterDefinitionTheRuntimeSaysSoAndRuns) {
  Fixtures::ProjectWriter writer = Panel();
  writer.SetPrinterDefinition(false);
  writer.WriteTo(project);
  KdxProcess& kdx = StartUntil("Language 2 from");
  ASSERT_TRUE(kdx.IsRunning()) << Output();
  EXPECT_NE(Output().find("No matching file found (*.pcl) !"), std::string::npos) << Output();
  kdx.Terminate();
  EXPECT_EQ(0, kdx.Wait()) << Output();
}

}  // namespace
