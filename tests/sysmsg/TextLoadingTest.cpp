#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "sysmsg/SystemMessageToLogger.h"
#include "SysmsgTestSupport.h"
#include "tests/fixtures/ProjectWriter.h"

#include "platform/logger/Logger.h"
#include "platform/logger/OutputPolicy.h"
#include "utility/Log.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

// A language file with the given entry numbers in its "system" section.
std::string LanguageFile(const std::vector<int>& numbers, bool version = true) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts>\n";
  if (version) xml += "  <fileversion major=\"2\" minor=\"1\"/>\n";
  xml += "  <standard><s id=\"1\"><![CDATA[not a system text]]></s></standard>\n  <system>\n";
  for (int n : numbers)
    xml += "    <sys id=\"" + std::to_string(n) + "\"><![CDATA[T" + std::to_string(n) + " %1]]></sys>\n";
  xml += "  </system>\n</texts>\n";
  return xml;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

class TextLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemMessage::RegisterObserver(observer); }
  void TearDown() override { SystemMessage::DestroyService(); }
  boost::shared_ptr<SysmsgTest::RecordingObserver> observer = boost::make_shared<SysmsgTest::RecordingObserver>();
  SysmsgTest::TempDir dir;
};

}  // namespace

TEST_F(TextLoadingTest, AFullFileReplacesTheTextsWithTheirNumberInFront) {
  dir.Write("lang.xml", LanguageFile(Range(0, 67)));
  SystemMessage::LoadTexts(dir.File("lang.xml"), "");
  EXPECT_TRUE(observer->seen.empty());
  EXPECT_EQ(SystemMessage::GetText(2), "<2> T2 %1");
  SystemMessage::CannotReadFile("x", SystemMessage::ActionContinue);
  ASSERT_EQ(observer->seen.size(), 1u);
  EXPECT_EQ(observer->seen[0].text, "<2> T2 x");
}

TEST_F(TextLoadingTest, AUtf16FileWithItsMarkIsRead) {
  std::string xml = LanguageFile(Range(0, 67));
  xml.replace(xml.find("utf-8"), 5, "utf-16");
  const std::string umlaut = "\xC3\xA4";
  xml.replace(xml.find("T20"), 3, "T" + umlaut);
  std::string bytes = "\xFF\xFE";
  for (std::size_t i = 0; i < xml.size(); ++i) {
    if (xml.compare(i, 2, umlaut) == 0) {
      bytes += std::string("\xE4\x00", 2);
      ++i;
      continue;
    }
    bytes += xml[i];
    bytes += '\0';
  }
  dir.Write("lang16.xml", bytes);
  SystemMessage::LoadTexts(dir.File("lang16.xml"), "");
  EXPECT_TRUE(observer->seen.empty());
  EXPECT_EQ(SystemMessage::GetText(20), "<20> T" + umlaut + " %1");
}

TEST_F(TextLoadingTest, AWrongNumberOfEntriesChangesNothing) {
  for (const auto& numbers : {Range(0, 66), Range(0, 68)}) {
    observer->seen.clear();
    dir.Write("lang.xml", LanguageFile(numbers));
    SystemMessage::LoadTexts(dir.File("lang.xml"), "");
    ASSERT_EQ(observer->seen.size(), 1u);
    EXPECT_EQ(observer->seen[0].id, 7);
    EXPECT_EQ(observer->seen[0].text, "Some texts in textfile '" + dir.File("lang.xml") + "' are missing !");
    EXPECT_EQ(SystemMessage::GetText(2), "Can't find or read from file '%1' !");
  }
}

TEST_F(TextLoadingTest, AnEntryBeyondTheTableCountsButChangesNoText) {
  std::vector<int> numbers = Range(0, 66);
  numbers.push_back(70);
  dir.Write("lang.xml", LanguageFile(numbers));
  SystemMessage::LoadTexts(dir.File("lang.xml"), "");
  EXPECT_TRUE(observer->seen.empty());
  EXPECT_EQ(SystemMessage::GetText(66), "<66> T66 %1");
  EXPECT_EQ(SystemMessage::GetText(67), "Update required: '%1'");
}

TEST_F(TextLoadingTest, OverrideEntriesWinOnlyTogetherWithAValidMainFile) {
  dir.Write("over.xml", "<texts><system><sys id=\"20\"><![CDATA[Gestört: %1]]></sys></system></texts>");
  dir.Write("short.xml", LanguageFile(Range(0, 10)));
  SystemMessage::LoadTexts(dir.File("short.xml"), dir.File("over.xml"));
  EXPECT_EQ(SystemMessage::GetText(20), "Communication disturbed: '%1' !");

  dir.Write("lang.xml", LanguageFile(Range(0, 67)));
  SystemMessage::LoadTexts(dir.File("lang.xml"), dir.File("over.xml"));
  EXPECT_EQ(SystemMessage::GetText(20), "<20> Gestört: %1");
  EXPECT_EQ(SystemMessage::GetText(19), "<19> T19 %1");
}

TEST_F(TextLoadingTest, UnreadableFilesAndEntriesAreReported) {
  SystemMessage::LoadTexts(dir.File("missing.xml"), "");
  dir.Write("broken.xml", "<texts><fileversion major=\"1\" minor=\"1\"/><system><sys id=\"3\">x</sys>");
  SystemMessage::LoadTexts(dir.File("broken.xml"), "");
  dir.Write(
      "bad-entry.xml",
      "<texts><fileversion major=\"1\" minor=\"1\"/><system><sys id=\"0\"><![CDATA[a]]></sys><sys id=\"5\"><b/></sys>"
      "</system></texts>");
  SystemMessage::LoadTexts(dir.File("bad-entry.xml"), "");
  dir.Write("no-version.xml", LanguageFile(Range(0, 67), false));
  SystemMessage::LoadTexts(dir.File("no-version.xml"), "");

  ASSERT_EQ(observer->seen.size(), 3u);
  EXPECT_EQ(observer->seen[0].id, 2);
  EXPECT_EQ(observer->seen[0].text, "Can't find or read from file '" + dir.File("missing.xml") + "' !");
  EXPECT_EQ(observer->seen[1].id, 2);
  EXPECT_EQ(observer->seen[2].id, 3);
  EXPECT_EQ(observer->seen[2].text, "Can't read from text number <5> from file '" + dir.File("bad-entry.xml") + "' !");
  EXPECT_EQ(SystemMessage::GetText(0), "%1");
}

namespace {

class LoggerObserverTest : public ::testing::Test {
 protected:
  typedef KPN::Utility::LogLine LogLine;
  void SetUp() override {
    savedLevel = LogLine::GetReportingLevel();
    kq::Logger::OutputPolicy::Dynamic::SetSink([this](const std::string& line) { lines.push_back(line); });
    SystemMessage::RegisterObserver(boost::make_shared<SystemMessage::SystemMessageToLogger>());
  }
  void TearDown() override {
    kq::Logger::OutputPolicy::Dynamic::Close();
    LogLine::SetReportingLevel(savedLevel);
    SystemMessage::DestroyService();
  }
  kq::Logger::Log::Level_t savedLevel;
  std::vector<std::string> lines;
};

}  // namespace

TEST_F(LoggerObserverTest, MessagesGoToTheSysMsgChannelByLevel) {
  LogLine::SetReportingLevel(kq::Logger::Log::Warning);
  SystemMessage::Info("quiet");
  SystemMessage::UpdateRequired("PLC2");
  SystemMessage::Error("loud", SystemMessage::ActionContinue);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Warning[SysMsg]: Update required: 'PLC2'\n"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Error[SysMsg]: loud\n"), std::string::npos) << lines[1];
}

TEST_F(LoggerObserverTest, AnUnknownLevelIsALogicError) {
  EXPECT_THROW(SystemMessage::Raise(1, "x", static_cast<SystemMessage::Level>(7), SystemMessage::ActionShutDown),
               std::logic_error);
}

// The project writer's language file holds every message text the runtime
// has, so a generated project starts without the missing-texts message; a
// test may still ask for a short set.
TEST_F(TextLoadingTest, TheProjectWritersLanguageFileHoldsEveryMessageText) {
  for (unsigned count : {68u, 67u}) {
    SCOPED_TRACE(count);
    observer->seen.clear();
    Fixtures::ProjectWriter writer("texts");
    writer.SetSystemTextCount(count);
    const std::string project = dir.File("p" + std::to_string(count)) + "/";
    writer.WriteTo(project);
    SystemMessage::LoadTexts(project + "appl/lang/" + writer.LanguageFileName(), "");
    if (count == 68) {
      EXPECT_TRUE(observer->seen.empty());
      EXPECT_EQ(SystemMessage::GetText(2), "<2> Can't find or read from file '%1' !");
    } else {
      ASSERT_EQ(1u, observer->seen.size());
      EXPECT_EQ(7, observer->seen[0].id);
    }
  }
}
