// What scripts need of the runtime above them: the project file and its
// texts, the screens and pop-ups, the recipes, the special functions, the
// GUI runner's text lists, the event manager's time slots and changed tags,
// and the clock settings. The defaults answer "none" so that a process (or a
// test) supplies only what it has.
#pragma once

#include <cstdint>
#include <string>

class Value;
namespace DataModel {
class DataAbs;
}

// The operands of a script time condition, decoded from the byte code; which
// fields an operator uses is the time-slot table's business.
// The operators of a script time condition: the test, and whether its
// numbers are constants of the script or read from tags.
enum TimeConditionOp : uint8_t {
  kTimeAtSeconds = 0,  // linear seconds a + b
  kTimeAtDateFromTags = 1,
  kTimeEveryMinutes = 2,
  kTimeEveryMinutesFromTag = 3,
  kTimeHourly = 4,
  kTimeHourlyFromTag = 5,
  kTimeDaily = 6,  // on the weekdays of a mask
  kTimeDailyFromTags = 7,
  kTimeWeekly = 8,
  kTimeWeeklyFromTags = 9,
  kTimeMonthly = 10,
  kTimeMonthlyFromTags = 11,
  kTimeYearly = 12,
  kTimeYearlyFromTags = 13,
  kTimeEverySeconds = 21,
};

struct ScriptTimeCondition {
  uint16_t slot = 0;
  uint8_t op = 0;
  uint32_t a = 0, b = 0;  // kTimeAtSeconds: target seconds a + b
  uint16_t count = 0;     // intervals: every count minutes or seconds
  uint8_t minute = 0;     // hourly
  uint8_t weekdays = 0, day = 0, month = 0;
  uint16_t monthMask = 0;
  uint32_t timeOfDay = 0;  // seconds since midnight
  uint16_t hour = 0, second = 0, year = 0;
};

class ScriptEnvironmentAbs {
 public:
  virtual ~ScriptEnvironmentAbs() = default;

  // The project file the byte code is read from.
  virtual std::string GetProjectFilePath() const = 0;
  // A project text; empty for an id without text.
  virtual std::string GetText(uint32_t) const { return std::string(); }
  // A system value by function id; null when the project has none.
  virtual Value* FindSystemValue(uint32_t) const { return nullptr; }
  // The number of PLC communications of the project.
  virtual uint8_t GetCommunicationCount() const { return 0; }
  // Brackets every script run (they nest).
  virtual void BeginScriptRun() {}
  virtual void EndScriptRun() {}
  virtual void OnSubscriptionsChanged() {}

  // Screens. ChangeScreen defers the change while a slide-in moves.
  virtual bool HasScreen(uint16_t) const { return false; }
  virtual void ChangeScreen(uint16_t /*screenId*/, uint8_t /*flag*/) {}
  virtual uint16_t GetCurrentScreen() const { return 0xFFFF; }
  virtual void ShowSlideScreen(uint16_t /*screenId*/, uint8_t /*direction*/, bool /*a*/, bool /*b*/) {}
  virtual void CloseSlideScreen() {}
  virtual void OpenPopupScreen(uint16_t /*screenId*/, uint16_t /*x*/, uint16_t /*y*/, bool /*d*/, bool /*e*/,
                               bool /*f*/) {}
  virtual void CloseTopPopup() {}
  virtual void CloseAllPopups() {}

  // Recipes; the test answers whether the recipe exists and then its
  // loaded flag (which it clears).
  virtual void LoadRecipeEntry(uint16_t /*recipe*/, uint16_t /*entry*/) {}
  virtual void SaveRecipeEntry(uint16_t /*recipe*/, uint16_t /*entry*/) {}
  virtual void SaveCurrentRecipeEntry(uint16_t /*recipe*/) {}
  virtual void LoadSelectedRecipeEntry(uint16_t /*recipe*/) {}
  virtual bool TakeRecipeLoaded(uint16_t /*recipe*/, bool& loaded) {
    loaded = false;
    return false;
  }

  // A special function run by a script: parameters as number and text.
  virtual void ExecuteSpecialFunction(uint16_t /*id*/, uint32_t /*number1*/, const std::string& /*text1*/,
                                      uint32_t /*number2*/, const std::string& /*text2*/, uint16_t /*value*/) {}
  // After a script changed the conversion: the GUI shows the new one.
  virtual void RequestConversionRefresh() {}
  // The GUI runner's text lists 1 to 3.
  virtual std::string GetListText(int /*list*/, uint32_t /*id*/) const { return std::string(); }
  // The date and time pictures follow the US time format setting.
  virtual bool IsUsTimeFormat() const { return false; }

  // The event manager's side.
  virtual bool IsTagChanged(const DataModel::DataAbs*) const { return false; }
  virtual bool TestTimeCondition(const ScriptTimeCondition&) { return false; }
  // After the clock was set from a script.
  virtual void OnClockSet() {}
  // The user management's change-password dialog for the current user.
  virtual void OpenChangePasswordDialog() {}
};
