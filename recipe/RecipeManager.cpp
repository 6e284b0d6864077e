#include "recipe/RecipeManager.h"

#include "project/ProjectAbs.h"
#include "project/config/ConfigAbs.h"
#include "recipe/RecipeData.h"
#include "userlog/UserLogger.h"
#include "utility/Log.h"
#include "recipe/RecipeCells.h"
#include "utility/PathFunctions.h"

#include <algorithm>

using Recipe::RecipeDefinition;
using Recipe::RecipeErrorReport;

RecipeManager::Environment RecipeManager::EnvironmentOf(ProjectAbs& project) {
  RecipeManager::Environment environment;
  environment.clientNumber = [&project] { return project.GetClientNumber(); };
  environment.projectDirectory = [&project] { return project.GetProjectDirectory(); };
  environment.projectText = [&project](std::uint32_t id) { return project.GetProjectText(id); };
  environment.storedCurrentEntry = [&project](std::uint16_t recipe) -> std::uint16_t {
    const ConfigAbs* config = project.GetConfiguration();
    return config ? config->GetRecipe(recipe) : 0;
  };
  environment.storeCurrentEntry = [&project](std::uint16_t recipe, std::uint16_t index) {
    if (ConfigAbs* config = project.GetConfiguration()) config->SetRecipe(recipe, index);
  };
  environment.showAnimation = [&project] {
    const ConfigAbs* config = project.GetConfiguration();
    return config && config->GetShowProgressAnimationAtRecipe();
  };
  environment.userLog = [](int event, const std::string& text) {
    if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogEvent(event, text);
  };
  return environment;
}

RecipeManager::RecipeManager(ProjectAbs& project) : RecipeManager(EnvironmentOf(project)) {}

RecipeManager::RecipeManager(const Environment& environment)
    : m_environment(environment), m_ownClient(environment.clientNumber ? environment.clientNumber() : 0) {}

RecipeManager::~RecipeManager() = default;

void RecipeManager::SetSplashText(const std::function<void(const std::string&)>& show) {
  m_environment.splashText = show;
}

void RecipeManager::SetLoadingAnimation(const std::shared_ptr<Recipe::LoadingAnimationAbs>& animation) {
  m_environment.loadingAnimation = animation;
}

void RecipeManager::SetRecipeLoadedNotice(const std::function<void(std::uint16_t)>& notice) {
  m_environment.recipeLoaded = notice;
}

std::vector<bool> RecipeManager::GetCommunicationStates() const {
  return m_environment.communicationStates ? m_environment.communicationStates() : std::vector<bool>();
}

void RecipeManager::WriteUserLog(int event, const std::string& text) const {
  if (m_environment.userLog) m_environment.userLog(event, text);
}

void RecipeManager::OpenLoadBracket(bool open) const {
  if (m_environment.loadBracket) m_environment.loadBracket(open);
}

void RecipeManager::NotifyRecipeLoaded(std::uint16_t recipe) const {
  if (m_environment.recipeLoaded) m_environment.recipeLoaded(recipe);
}

void RecipeManager::StoreCurrentEntry(std::uint16_t recipe, std::uint16_t index) const {
  if (m_environment.storeCurrentEntry) m_environment.storeCurrentEntry(recipe, index);
}

bool RecipeManager::ShowsAnimation() const { return m_environment.showAnimation && m_environment.showAnimation(); }

void RecipeManager::ShowSplashText(const std::string& text) const {
  // The start-up check's progress is kept in the log too.
  KPN_LOG(kq::Logger::Log::Info, "Recipe") << text << "\n";
  if (m_environment.splashText) m_environment.splashText(text);
}

void RecipeManager::AddRecipe(std::unique_ptr<RecipeDefinition> definition) {
  const std::uint32_t number = static_cast<std::uint32_t>(m_recipes.size());
  m_recipes[number] = std::move(definition);
  m_cache.resize(m_recipes.size());
}

RecipeDefinition* RecipeManager::GetRecipe(std::uint32_t number) const {
  const auto found = m_recipes.find(number);
  return found == m_recipes.end() ? nullptr : found->second.get();
}

RecipeDefinition* RecipeManager::GetRecipeById(std::uint16_t id) const {
  for (const auto& entry : m_recipes)
    if (entry.second->GetId() == id) return entry.second.get();
  return nullptr;
}

RecipeDefinition* RecipeManager::FindRecipeByName(const std::string& name) const {
  for (const auto& entry : m_recipes)
    if (Recipe::NamesEqualIgnoringCase(entry.second->GetName(), name)) return entry.second.get();
  return nullptr;
}

std::string& RecipeManager::GetRecipeFilePath(std::string& out, int kind, const std::string& name) const {
  const std::string project = m_environment.projectDirectory();
  std::string folder = project + "data/";
  if (const RecipeDefinition* definition = FindRecipeByName(name)) {
    const std::string& text = definition->GetDataFolder();
    folder = KPN::Utility::IsAbsolutePath(text) ? text : project + text;
  }
  switch (kind) {
    case DataFile: out = folder + name + ".tab"; break;
    case ReferenceFile: out = project + "appl/" + name + ".ref"; break;
    case ConversionFile: out = folder + name + ".sav"; break;
    case ModifiedMarker: out = project + "data/" + name + ".rmod"; break;
    default: out = folder + name + ".act"; break;
  }
  // One separator throughout; the letters stay as they are, since the
  // file system tells names apart by case.
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool RecipeManager::ShowRecipeError(std::uint8_t client, std::int32_t type, std::int32_t extra, const std::string& text,
                                    std::int32_t code, const std::string& secondText, bool shutDown, bool) {
  if (client != m_ownClient && client != 255) return true;  // meant for another web process
  RecipeErrorReport report;
  report.type = type;
  report.extra = extra;
  report.code = code;
  report.text = text;
  report.secondText = secondText;
  report.shutDown = shutDown;
  Recipe::RaiseRecipeErrorReport(report);
  return true;
}

void RecipeManager::SetRecipeError(std::int32_t type, const std::string& text, bool shutDown,
                                   const std::string& secondText) {
  m_error = RecipeErrorReport();
  m_error.type = type;
  m_error.text = text;
  m_error.shutDown = shutDown;
  m_error.secondText = secondText;
}

bool RecipeManager::ShowPendingRecipeError() {
  return ShowRecipeError(m_callerClient, m_error.type, m_error.extra, m_error.text, m_error.code, m_error.secondText,
                         m_error.shutDown, true);
}

bool RecipeManager::Store(const RecipeErrorReport& report) {
  m_error = report;
  return ShowPendingRecipeError();
}

bool RecipeManager::ReportRecipeError(std::int32_t type, const std::string& text, const std::string& secondText) {
  RecipeErrorReport r;
  r.type = type;
  r.text = text;
  r.secondText = secondText;
  return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, const std::string& text, std::int32_t code) {
  RecipeErrorReport r;
  r.type = type;
  r.text = text;
  r.code = code;
  return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, std::int32_t extra, const std::string& text) {
  RecipeErrorReport r;
  r.type = type;
  r.extra = extra;
  r.text = text;
  return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, std::int32_t extra, std::int32_t code) {
  RecipeErrorReport r;
  r.type = type;
  r.extra = extra;
  r.code = code;
  return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, std::int32_t extra) {
  RecipeErrorReport r;
  r.type = type;
  r.extra = extra;
  return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type, const std::string& text) {
  RecipeErrorReport r;
  r.type = type;
  r.text = text;
  return Store(r);
}

bool RecipeManager::ReportRecipeError(std::int32_t type) {
  RecipeErrorReport r;
  r.type = type;
  return Store(r);
}

void RecipeManager::ClearRecipeError() { m_error = RecipeErrorReport(); }
