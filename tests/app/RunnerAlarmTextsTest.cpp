// The alarm texts that the runtime hands its alarm service: the alarm texts
// come from the runner's "error" table, the value texts from its standard
// table, always those of the runner's current language, and none while no
// runner lives.
#include "app/factory/RunnerAlarmTexts.h"

#include "tests/fixtures/FakeRunnerGUI.h"

#include <gtest/gtest.h>

namespace {

// A runner whose "error" table is a map of its own.
class Runner : public Fixtures::FakeRunner {
 public:
  const std::string* GetTextOfTable1(uint32_t id) override {
    auto it = errors.find(id);
    return it == errors.end() ? nullptr : &it->second;
  }
  std::map<uint32_t, std::string> errors;
};

TEST(RunnerAlarmTexts, AlarmTextsComeFromTheErrorTableAndValueTextsFromTheStandardOne) {
  Runner runner;
  runner.errors[7] = "Pump pressure too high";
  runner.texts[7] = "Seven";
  RunnerAlarmTexts texts([&runner]() -> RunnerGUI* { return &runner; });
  EXPECT_EQ(texts.GetAlarmText(7), "Pump pressure too high");
  EXPECT_EQ(texts.GetProjectText(7), "Seven");
  // Ids the tables do not hold have no text.
  EXPECT_EQ(texts.GetAlarmText(8), "");
  EXPECT_EQ(texts.GetProjectText(8), "");
}

TEST(RunnerAlarmTexts, TextsFollowTheRunnersCurrentLanguage) {
  Runner runner;
  runner.errors[3] = "Valve open";
  RunnerAlarmTexts texts([&runner]() -> RunnerGUI* { return &runner; });
  EXPECT_EQ(texts.GetAlarmText(3), "Valve open");
  // A new language replaces the runner's tables: the next text is the new one.
  runner.errors[3] = "Ventil offen";
  EXPECT_EQ(texts.GetAlarmText(3), "Ventil offen");
}

TEST(RunnerAlarmTexts, WithoutARunnerEveryTextIsEmpty) {
  RunnerAlarmTexts texts([]() -> RunnerGUI* { return nullptr; });
  EXPECT_EQ(texts.GetAlarmText(1), "");
  EXPECT_EQ(texts.GetProjectText(1), "");
  // The process's runner: none lives in this test.
  RunnerAlarmTexts processTexts;
  EXPECT_EQ(processTexts.GetAlarmText(1), "");
}

}  // namespace
