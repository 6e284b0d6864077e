// What the project's scripts reach of the running program: the project file
// and its texts, the system values, the screen manager (screen changes are
// and pop-up closings are posted to the GUI thread's queue), the special
// functions as a script calls them, the recipes' loaded flags and the US time
// format. The recipe entry operations, slide-in screens and the event
// manager's answers stay "none" until those parts give them.
#pragma once

#include "script/ScriptEnvironmentAbs.h"

#include <memory>

class ProjectAbs;
namespace SF {
class SpecialFunctionsAbs;
}

namespace Factory {

class ScriptEnvironmentOfProject : public ScriptEnvironmentAbs {
 public:
  explicit ScriptEnvironmentOfProject(ProjectAbs& project);
  ~ScriptEnvironmentOfProject() override;

  std::string GetProjectFilePath() const override;
  std::string GetText(uint32_t textId) const override;
  Value* FindSystemValue(uint32_t functionId) const override;
  bool HasScreen(uint16_t screenId) const override;
  void ChangeScreen(uint16_t screenId, uint8_t flag) override;
  uint16_t GetCurrentScreen() const override;
  void OpenPopupScreen(uint16_t screenId, uint16_t x, uint16_t y, bool d, bool e, bool f) override;
  void CloseTopPopup() override;
  void CloseAllPopups() override;
  void ShowSlideScreen(uint16_t screenId, uint8_t direction, bool overlay, bool dim) override;
  void CloseSlideScreen() override;
  void ExecuteSpecialFunction(uint16_t id, uint32_t number1, const std::string& text1, uint32_t number2,
                              const std::string& text2, uint16_t value) override;
  bool IsUsTimeFormat() const override;
  void LoadRecipeEntry(uint16_t recipe, uint16_t entry) override;
  void SaveRecipeEntry(uint16_t recipe, uint16_t entry) override;
  void SaveCurrentRecipeEntry(uint16_t recipe) override;
  void LoadSelectedRecipeEntry(uint16_t recipe) override;
  bool TakeRecipeLoaded(uint16_t recipe, bool& loaded) override;
  bool IsTagChanged(const DataModel::DataAbs* data) const override;
  bool TestTimeCondition(const ScriptTimeCondition& condition) override;

  // The special-function table that scripts call (none until it is set).
  void SetSpecialFunctions(const std::shared_ptr<SF::SpecialFunctionsAbs>& functions) { m_functions = functions; }

 private:
  ProjectAbs& m_project;
  std::shared_ptr<SF::SpecialFunctionsAbs> m_functions;
};

}  // namespace Factory
