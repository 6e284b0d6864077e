// A screen manager's environment for tests and benchmarks: an 800 x 480
// display, the screen system values as real values, and counts of what the
// manager asked for (input locks held, timer resets, commits).
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "project/values/ValueText.h"
#include "screen/ScreenManagerEnvironmentAbs.h"

namespace ScreenTest {

class TestManagerEnvironment : public ScreenManagerEnvironmentAbs {
 public:
  TestManagerEnvironment() {
    for (uint32_t id : {4u, 5u, 142u}) strings[id].reset(new StringValue(80, DataModel::StrEncoding::Utf8));
    for (uint32_t id : {132u, 138u, 147u}) ints[id].reset(new NumericValue<int>(-7));
  }
  uint32_t GetDisplayWidth() const override { return 800; }
  uint32_t GetDisplayHeight() const override { return 480; }
  uint32_t GetTransitionTime() const override { return transitionMs; }
  bool AreAnimationsOn() const override { return animations; }
  bool DefersEnterScripts() const override { return false; }
  Value* FindSystemValue(uint32_t id) const override {
    if (strings.count(id)) return strings.at(id).get();
    return ints.count(id) ? ints.at(id).get() : nullptr;
  }
  std::string GetScreenFilePath(uint16_t id) const override { return paths.count(id) ? paths.at(id) : "x"; }
  void OnScreenChanged(uint16_t id) override { shown.push_back(id); }
  bool IsValidScriptIndex(uint16_t index) const override { return index == enterScript || index == leaveScript; }
  void RunEventScript(uint16_t index) override {
    scriptsRun.push_back(index);
    if (scriptThrows) throw std::runtime_error("script failed");
  }
  void SetScreenTimer(uint32_t ms) override { timer = ms; }
  void ResetInactivityTimers() override { ++resets; }
  void CommitTagSubscriptions() override { ++commits; }
  void LockInput() override { ++locks; }
  void UnlockInput() override { --locks; }

  std::string Text(uint32_t id) const { return ValueToString(*FindSystemValue(id)); }

  std::map<uint32_t, std::unique_ptr<Value>> strings, ints;
  std::map<uint16_t, std::string> paths;
  uint32_t transitionMs = 200;
  bool animations = true;
  std::vector<uint16_t> shown;
  uint32_t timer = 1;
  int resets = 0, commits = 0, locks = 0;
  // The scripts the project has; none unless a test gives them.
  uint16_t enterScript = 0xFFFF, leaveScript = 0xFFFF;
  bool scriptThrows = false;
  std::vector<uint16_t> scriptsRun;
};

}  // namespace ScreenTest
