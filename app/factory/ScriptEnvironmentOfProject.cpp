/*
 * Carries out what scripts ask of the running program. Screen changes and slide-in screens are
 * posted to the work queue and happen later, whereas pop-up opening, special functions and recipe
 * commands are called directly. Queries read the project or the screen manager at once, so a
 * script that has just asked for a screen change still sees the old screen. Where the manager or
 * table in question is missing, commands are dropped silently and queries give false or a fixed
 * value for none.
 */
#include "app/factory/ScriptEnvironmentOfProject.h"

#include "app/factory/Factory.h"
#include "app/factory/ProcessSpecialFunctions.h"

#include "device/DateTime.h"
#include "project/ProjectAbs.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"
#include "screen/ScreenManager.h"
#include "screen/items/DeferredCommands.h"
#include "script/EventManager.h"
#include "script/event/ChangedTagSet.h"
#include "script/event/EventEnvironmentAbs.h"
#include "script/event/ScriptTimeCondition.h"
#include "render/SpecialFunctionsAbs.h"
#include "utility/WorkQueue.h"

namespace Factory {

namespace {}  // namespace

// Shares ownership of the process's function table, so the table lives at least as long as this
// object or until SetSpecialFunctions puts another in its place.
ScriptEnvironmentOfProject::ScriptEnvironmentOfProject(ProjectAbs& project)
    : m_project(project), m_functions(ProcessSpecialFunctions()) {}

ScriptEnvironmentOfProject::~ScriptEnvironmentOfProject() = default;

std::string ScriptEnvironmentOfProject::GetProjectFilePath() const { return m_project.GetProjectFilePath(); }

std::string ScriptEnvironmentOfProject::GetText(uint32_t textId) const { return m_project.GetProjectText(textId); }

Value* ScriptEnvironmentOfProject::FindSystemValue(uint32_t functionId) const {
  return m_project.FindSystemValue(functionId);
}

bool ScriptEnvironmentOfProject::HasScreen(uint16_t screenId) const { return ProjectHasScreen(m_project, screenId); }

void ScriptEnvironmentOfProject::ChangeScreen(uint16_t screenId, uint8_t flag) {
  // The change runs after the script (and any screen change that started
  // it) has finished; while a screen moves in, it waits for its end.
  KPN::Utility::WorkQueue::Instance().Post([screenId, flag] {
    // The manager is fetched when the job runs, not when it is posted, since it may have gone in
    // between. The arguments are captured by value because the script's call has ended by then.
    ScreenManager* screens = ScreenManager::Instance();
    if (!screens) return;
    // A change in progress must not be interrupted by a second one, so the request is stored as
    // the pending change instead.
    if (screens->IsChangeInProgress())
      screens->SetPendingChange(screenId, flag);
    else
      screens->ChangeScreen(screenId, flag, false, false);
  });
}

uint16_t ScriptEnvironmentOfProject::GetCurrentScreen() const {
  ScreenManager* screens = ScreenManager::Instance();
  const int32_t id = screens ? screens->GetCurrentScreenId() : -1;
  // 0xFFFF means no screen. An id of -1 gives 0xFFFF, and so does 70000, which a bare cast would
  // turn into the valid-looking 4464. The highest id returned as itself is 65534.
  return id >= 0 && id < 0xFFFF ? uint16_t(id) : uint16_t(0xFFFF);
}

// Opens the pop-up at once, without the queue that ChangeScreen uses. Note the order in the call
// below: f goes before e, unlike in this signature.
void ScriptEnvironmentOfProject::OpenPopupScreen(uint16_t screenId, uint16_t x, uint16_t y, bool d, bool e, bool f) {
  // Alignment 5 with an explicit position: the script's coordinates.
  if (ScreenManager* screens = ScreenManager::Instance())
    screens->OpenPopupScreen(nullptr, screenId, 5, d ? 1 : 0, 1, f, e, x, y, 0xFFFF);
}

// The flag tells the two closings apart: false closes the top pop-up, true closes all of them.
void ScriptEnvironmentOfProject::CloseTopPopup() { KPN::Controls::PostPopupClose(false); }

void ScriptEnvironmentOfProject::CloseAllPopups() { KPN::Controls::PostPopupClose(true); }

// Posted like a screen change, so the script runs on before the slide-in screen appears. All four
// arguments are copied into the job.
void ScriptEnvironmentOfProject::ShowSlideScreen(uint16_t screenId, uint8_t direction, bool overlay, bool dim) {
  KPN::Utility::WorkQueue::Instance().Post([screenId, direction, overlay, dim] {
    if (ScreenManager* screens = ScreenManager::Instance())
      screens->ShowSlideInScreenById(screenId, direction, overlay, dim, nullptr);
  });
}

void ScriptEnvironmentOfProject::CloseSlideScreen() {
  KPN::Utility::WorkQueue::Instance().Post([] {
    if (ScreenManager* screens = ScreenManager::Instance()) screens->HideSlideInScreen(true);
  });
}

// Each number and text pair becomes one parameter, and the caller is marked as a script. The last
// value is taken as signed, so a script's 65535 arrives as -1.
void ScriptEnvironmentOfProject::ExecuteSpecialFunction(uint16_t id, uint32_t number1, const std::string& text1,
                                                        uint32_t number2, const std::string& text2, uint16_t value) {
  if (m_functions)
    m_functions->Execute(id, SF::Param(number1, text1), SF::Param(number2, text2), nullptr, SF::Caller::Script,
                         int16_t(value));
}

bool ScriptEnvironmentOfProject::IsUsTimeFormat() const { return KPN::Utility::DateTime::GetDefaultUsFormat(); }

}  // namespace Factory

namespace Factory {

// The recipe commands of scripts run on the GUI thread, as scripts do.
void ScriptEnvironmentOfProject::LoadRecipeEntry(uint16_t recipe, uint16_t entry) {
  // Without a recipe manager the command is dropped and the script gets no answer; the three
  // commands below do the same.
  if (RecipeManager* recipes = m_project.GetRecipeManager()) recipes->LoadRecipeEntry(recipe, entry, true);
}

void ScriptEnvironmentOfProject::SaveRecipeEntry(uint16_t recipe, uint16_t entry) {
  if (RecipeManager* recipes = m_project.GetRecipeManager()) recipes->SaveRecipe(recipe, entry, true);
}

void ScriptEnvironmentOfProject::SaveCurrentRecipeEntry(uint16_t recipe) {
  if (RecipeManager* recipes = m_project.GetRecipeManager()) recipes->SaveSelectedRecipeEntry(recipe);
}

void ScriptEnvironmentOfProject::LoadSelectedRecipeEntry(uint16_t recipe) {
  if (RecipeManager* recipes = m_project.GetRecipeManager()) recipes->LoadRecipe(recipe, true);
}

// Reads the loaded flag and clears it, so one load is reported once: the first call afterwards
// sets loaded to true, the next to false. The return value tells only whether the recipe exists.
// When it is false, loaded is left untouched, so callers must test the result first.
bool ScriptEnvironmentOfProject::TakeRecipeLoaded(uint16_t recipe, bool& loaded) {
  RecipeManager* recipes = m_project.GetRecipeManager();
  Recipe::RecipeDefinition* definition = recipes ? recipes->GetRecipe(recipe) : nullptr;
  if (!definition) return false;
  loaded = definition->IsLoaded();
  definition->SetLoaded(false);
  return true;
}

}  // namespace Factory

namespace Factory {

// The tags changed since the last event cycle, as the events see them.
bool ScriptEnvironmentOfProject::IsTagChanged(const DataModel::DataAbs* data) const {
  // A null tag counts as unchanged.
  return data && ChangedTagSet::Instance().Contains(data);
}

// A script's time condition runs on its own slot of the events' time-slot
// table against the runtime clock that the time events read.
bool ScriptEnvironmentOfProject::TestTimeCondition(const ScriptTimeCondition& c) {
  // Only an EventManager has time slots and a runtime clock, hence the cast. If it fails, events
  // is null and clock becomes null too, so the one test below also protects the use of events
  // after it.
  EventManager* events = dynamic_cast<EventManager*>(m_project.GetEventManager());
  KPN::Utility::DateTime* clock = events ? events->GetEnvironment().GetRuntimeClock() : nullptr;
  if (!clock) return false;
  return TestScriptTimeCondition(events->GetTimeSlots(), c, *clock);
}

}  // namespace Factory
