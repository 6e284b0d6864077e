// The recipe manager of a process, held by the facade. RecipeManager is the
// plain runtime's: it owns the recipe definitions, locates every recipe's
// files, keeps the pending error report and the registry of recipe controls.
// The serving runtime's and the web process's variants add their part of
// the recipe service between the processes.
#pragma once

#include "recipe/RecipeControlRegistry.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeErrorReport.h"
#include "recipe/LoadingAnimationAbs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ProjectAbs;

namespace KPN {
namespace DeSer {
class SectionReader;
}
}  // namespace KPN
namespace Recipe {
class RecipeData;
class RecipeFile;
}  // namespace Recipe

class RecipeManager {
 public:
  // Kinds of GetRecipeFilePath.
  enum FileKind { DataFile = 0, ReferenceFile = 1, ActiveFile = 2, ConversionFile = 3, ModifiedMarker = 4 };

  // What the manager takes from the runtime environment. Every hook but
  // the project directory may stay empty: it then does nothing (or
  // answers its neutral value).
  struct Environment {
    std::function<std::string()> projectDirectory;  // ends with a separator
    // The start-up progress line of the splash screen.
    std::function<void(const std::string&)> splashText;
    // A user-log event with its text.
    std::function<void(int, const std::string&)> userLog;
    // Free bytes of the volume that holds the folder.
    std::function<std::uint64_t(const std::string&)> freeDiskSpace;
    // The current entry of a recipe, kept in the application state.
    std::function<std::uint16_t(std::uint16_t)> storedCurrentEntry;
    std::function<void(std::uint16_t, std::uint16_t)> storeCurrentEntry;
    // The project's texts by reference.
    std::function<std::string(std::uint32_t)> projectText;
    // Whether loads and saves show the loading animation.
    std::function<bool()> showAnimation;
    // Opened (true) and closed (false) around a load without completion.
    std::function<void(bool)> loadBracket;
    // A recipe's entry was loaded (recipe number).
    std::function<void(std::uint16_t)> recipeLoaded;
    // The window shown while a load or save runs.
    std::shared_ptr<Recipe::LoadingAnimationAbs> loadingAnimation;
    // Whether each PLC communication of the project works (a web
    // process loads an entry only when all do); empty: none known.
    std::function<std::vector<bool>()> communicationStates;
    // The number by which this process is told apart from the other
    // web processes of its runtime (0 in a runtime process); asked
    // again when the project is read. Empty: 0.
    std::function<std::uint8_t()> clientNumber;
  };
  // The hooks over the project's runtime environment.
  static Environment EnvironmentOf(ProjectAbs& project);

  explicit RecipeManager(ProjectAbs& project);
  explicit RecipeManager(const Environment& environment);
  virtual ~RecipeManager();

  // The recipe records of the project file (offset and count in the
  // project header), then the check of every recipe's files.
  bool Deserialize(KPN::DeSer::SectionReader& reader, const std::uint8_t* header);
  // Header fields of the recipe section.
  static const std::size_t SectionOffsetField = 184;
  static const std::size_t SectionCountField = 188;

  // The start-up check: every ".ref" of the project's "appl/" folder.
  virtual bool CheckRecipes();
  // Moves a recipe's files into its data folder, compares the stored
  // layout with the project's and converts the data when they differ.
  virtual bool CheckRecipe(std::uint8_t client, const std::string& name);
  bool RelocateRecipeFiles(const std::string& name);
  bool CheckRecipeDescription(const std::string& name);
  bool CommitRecipeDescription(const std::string& name);
  // Line statuses of the data file against reference's layout; true when
  // a conversion is needed.
  bool CheckRecipeDataFile(const std::string& path, Recipe::RecipeFile& reference, std::vector<std::int32_t>& statuses);
  bool ConvertRecipeData(const std::string& name, Recipe::RecipeFile& reference, Recipe::RecipeFile& active,
                         const std::vector<std::int32_t>& statuses);

  // Leases of a recipe's working object, shared while leased.
  Recipe::RecipeData* AcquireRecipeData(std::uint16_t recipe);
  void ReleaseRecipeData(std::uint16_t recipe);
  // The recipe's working object while somebody (a recipe control) holds
  // a lease; null otherwise. No lease is taken.
  Recipe::RecipeData* GetLeasedRecipeData(std::uint16_t recipe) const;

  // Entry operations; entry 0xFFFF means the recipe's current entry where
  // it says so. notify is for the serving runtime.
  virtual bool SaveRecipe(std::uint16_t recipe, std::uint16_t entry, bool notify);
  virtual bool SaveSelectedRecipeEntry(std::uint16_t recipe);
  virtual bool SaveRecipeByButton(std::uint16_t recipe, std::uint16_t entry, bool notify);
  virtual bool SaveAsRecipeEntryVar(std::uint16_t recipe, std::uint16_t entry, std::uint16_t functionId,
                                    std::uint32_t tagId, bool notify);
  virtual bool SaveAsSelectedRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                            bool notify);
  // Saves the entry under the text of the tag's value (read from its PLC
  // first) unless the entry refuses the function.
  bool SaveEntryUnderTagText(Recipe::RecipeData& data, std::uint16_t entry, std::uint16_t functionId,
                             std::uint32_t tagId);
  virtual bool SaveAsNextRecipeEntryVar(std::uint16_t recipe, std::uint16_t functionId, std::uint32_t tagId,
                                        bool notify);
  virtual bool LoadRecipe(std::uint16_t recipe, bool notify);
  virtual bool LoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify);
  virtual bool ChangeEntryName(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool notify);
  virtual bool SaveRecipeEntryAs(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool notify);
  virtual bool SaveRecipeEntryAsSelect(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool notify);
  virtual bool NewNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool notify);
  virtual bool CopyNextRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify);
  virtual bool ChangeRecipeProtection(std::uint16_t recipe, std::uint16_t entry, bool notify);
  virtual bool SearchNextRecipeEntry(std::uint16_t recipe, std::uint8_t mode, bool notify);
  virtual bool SearchRecipeEntry(std::uint16_t recipe, const std::string& text, std::uint8_t mode, bool notify);
  virtual bool SaveAsLoadRecipeEntry(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool notify);
  virtual bool ClearRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify);
  virtual bool RestoreRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify);
  virtual bool PasteRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify);
  virtual bool CopyRecipeEntry(std::uint16_t recipe, std::uint16_t entry, bool notify);
  virtual bool RefreshRecipeLabels(std::uint8_t client, std::uint16_t recipe, bool notify);
  bool UpdateEntryName(std::uint16_t recipe, std::uint16_t entry, const std::string& name, bool force);
  bool UpdateCopiedEntry(std::uint16_t recipe, std::uint16_t source, std::uint16_t target, const std::string& name);
  bool SetCurrentEntryIndex(std::uint16_t recipe, std::uint32_t index);
  bool SelectRecipeEntry(std::uint16_t recipe, std::uint16_t entry);
  std::int16_t GetNextFreeEntry(std::uint16_t recipe, std::uint8_t kind);
  bool CopyEntryTo(std::uint16_t recipe, std::uint16_t source, std::uint16_t target, std::string& name);

  // The recipe a PLC command names by its slot (0 to 15): the recipe with
  // that number; null for a slot out of range or without recipe.
  Recipe::RecipeDefinition* FindRecipeByPlcIndex(std::uint16_t slot) const;
  // The PLC's load command: entry of the recipe in slot. While it runs,
  // reports go to every process (caller client 255); the caller client is
  // restored on every exit. The completion runs once the entry is loaded.
  bool LoadEntryByPlc(std::uint16_t slot, std::uint16_t entry, const std::function<void()>& completion);

  // What the recipe data reach of the runtime environment.
  void WriteUserLog(int event, const std::string& text) const;
  void OpenLoadBracket(bool open) const;
  void NotifyRecipeLoaded(std::uint16_t recipe) const;
  void StoreCurrentEntry(std::uint16_t recipe, std::uint16_t index) const;
  bool ShowsAnimation() const;
  Recipe::LoadingAnimationAbs* GetLoadingAnimation() const { return m_environment.loadingAnimation.get(); }
  void ShowSplashText(const std::string& text) const;
  // Set by the program once the splash screen and the animation window exist.
  void SetSplashText(const std::function<void(const std::string&)>& show);
  void SetLoadingAnimation(const std::shared_ptr<Recipe::LoadingAnimationAbs>& animation);
  void SetRecipeLoadedNotice(const std::function<void(std::uint16_t)>& notice);
  // Each communication's state; empty when the environment knows none.
  std::vector<bool> GetCommunicationStates() const;

  // Definitions, numbered by their position in the project's recipe section.
  void AddRecipe(std::unique_ptr<Recipe::RecipeDefinition> definition);
  Recipe::RecipeDefinition* GetRecipe(std::uint32_t number) const;
  Recipe::RecipeDefinition* GetRecipeById(std::uint16_t id) const;
  // The definition whose name equals name ignoring ASCII case.
  Recipe::RecipeDefinition* FindRecipeByName(const std::string& name) const;
  std::uint32_t GetRecipeCount() const { return static_cast<std::uint32_t>(m_recipes.size()); }

  // The path of one of a recipe's files; names are used as they stand.
  std::string& GetRecipeFilePath(std::string& out, int kind, const std::string& name) const;
  std::string& GetDataFilePath(std::string& out, const std::string& name) const {
    return GetRecipeFilePath(out, DataFile, name);
  }
  std::string& GetReferenceFilePath(std::string& out, const std::string& name) const {
    return GetRecipeFilePath(out, ReferenceFile, name);
  }
  std::string& GetModifiedMarkerPath(std::string& out, const std::string& name) const {
    return GetRecipeFilePath(out, ModifiedMarker, name);
  }
  // The element file whose layout a recipe's data file has: the
  // project's one, which the start-up check has made the data's.
  virtual std::string& GetLayoutFilePath(std::string& out, const std::string& name) const {
    return GetReferenceFilePath(out, name);
  }

  void SetCallerClient(std::uint8_t client) { m_callerClient = client; }
  std::uint8_t GetCallerClient() const { return m_callerClient; }
  // The process's own client number (0 in a runtime process).
  void SetOwnClient(std::uint8_t client) { m_ownClient = client; }
  std::uint8_t GetOwnClient() const { return m_ownClient; }

  // Error reports: stored, raised, or both.
  virtual bool ShowRecipeError(std::uint8_t client, std::int32_t type, std::int32_t extra, const std::string& text,
                               std::int32_t code, const std::string& secondText, bool shutDown, bool notify);
  void SetRecipeError(std::int32_t type, const std::string& text, bool shutDown, const std::string& secondText);
  bool ShowPendingRecipeError();
  bool ReportRecipeError(std::int32_t type, const std::string& text, const std::string& secondText);
  bool ReportRecipeError(std::int32_t type, const std::string& text, std::int32_t code);
  bool ReportRecipeError(std::int32_t type, std::int32_t extra, const std::string& text);
  bool ReportRecipeError(std::int32_t type, std::int32_t extra, std::int32_t code);
  bool ReportRecipeError(std::int32_t type, std::int32_t extra);
  bool ReportRecipeError(std::int32_t type, const std::string& text);
  bool ReportRecipeError(std::int32_t type);
  void ClearRecipeError();
  const Recipe::RecipeErrorReport& GetPendingError() const { return m_error; }

  Recipe::RecipeControlRegistry& GetControlRegistry() { return m_controls; }

 private:
  bool Store(const Recipe::RecipeErrorReport& report);
  // Reads an element file pair and compares them; see CheckRecipeDescription.
  bool CompareDescriptions(Recipe::RecipeFile& reference, Recipe::RecipeFile& active) const;

  struct CacheElement {
    std::unique_ptr<Recipe::RecipeData> data;
    std::int32_t uses = 1;
  };

  Environment m_environment;
  std::map<std::uint32_t, std::unique_ptr<Recipe::RecipeDefinition>> m_recipes;
  std::vector<CacheElement> m_cache;
  std::uint8_t m_callerClient = 0;
  std::uint8_t m_ownClient = 0;
  Recipe::RecipeErrorReport m_error;
  Recipe::RecipeControlRegistry m_controls;
};
