#pragma once
// The working object of one recipe: its definition, its element layout and
// the list of its entries (name and write protection). It moves one entry
// at a time between the data file and the tags, and carries the entry
// operations users start (save, save as, new, copy and paste, clear,
// restore defaults, rename, protect, search). GUI thread only.

#include "recipe/RecipeFile.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class RecipeManager;

namespace Recipe {

class RecipeDefinition;

struct RecipeEntry {
  std::uint32_t protection = 0;
  std::uint32_t position = 0;
  std::string name;
};

// Save modes of SaveRecipeData.
enum SaveMode { KeepFileValues = 0, TagValues = 1, DefaultValues = 2, ClearedEntry = 3 };

// Action codes: their texts name the function in failure messages.
enum RecipeAction {
  ActionSave = 1,
  ActionPaste = 2,
  ActionClear = 3,
  ActionRestoreDefaults = 4,
  ActionSaveAsToNext = 5,
  ActionSaveAndLoad = 6,
  ActionWriteProtection = 8,
  ActionNewToNext = 9,
  ActionSaveToNext = 10,
  ActionCopyToNext = 253,
};

class RecipeData {
 public:
  static const std::uint16_t CurrentEntry = 0xFFFF;

  // Reports a recipe number without definition and an unreadable data file
  // itself; the object then stays empty.
  RecipeData(RecipeManager& manager, std::uint32_t recipeNumber);
  ~RecipeData();
  RecipeData(const RecipeData&) = delete;
  RecipeData& operator=(const RecipeData&) = delete;

  RecipeDefinition* GetDefinition() const { return m_definition; }
  RecipeFile& GetFile() { return m_file; }
  bool IsLoaded() const { return m_loaded; }

  std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(m_entries.size()); }
  const std::string& GetEntryName(std::int32_t index) const;
  bool GetEntry(std::int32_t index, RecipeEntry& out) const;
  std::string GetCurrentEntryName() const;
  void UpdateNameTag();
  // Index -1 fails silently; any other index out of range is reported.
  bool CheckEntryIndex(std::int32_t index);
  bool IsProtected(std::int32_t index);
  // In the list only; cut to the longest name the file holds.
  bool SetEntryName(std::int32_t index, const std::string& name);
  bool SetEntryNameChecked(std::int32_t index, const std::string& name);
  void SelectEntry(std::int32_t index);
  void MarkCopied(std::int32_t index, bool log);
  std::int32_t GetCopiedEntry() const { return m_copied; }
  std::int32_t GetSearchPosition() const { return m_searchPosition; }
  const std::string& GetPreviousName() const { return m_previousName; }

  bool NameExists(const std::string& name, std::int32_t index) const;
  bool ValidateName(std::int32_t index, const std::string& name, bool quiet);
  bool ValidateEntryName(std::int32_t index, bool restore, bool quiet);

  bool ReadEntry(std::int32_t index);
  bool WriteEntry(std::int32_t index);
  // Index CurrentEntry: the recipe's current entry.
  bool ReadRecipeData(std::int32_t index, bool makeCurrent);
  bool SaveRecipeData(std::int32_t index, int mode);
  bool ReloadNames();
  // Runs once after the next successful load.
  void SetCompletion(const std::function<void()>& completion) { m_completion = completion; }

  static std::string GetActionName(int action);
  // The first entry without name that is not write-protected; -1 (and a
  // report naming the action) when there is none.
  std::int32_t FindFirstEmptyEntry(int action);
  bool CheckWriteProtection(std::int32_t index, const std::string& actionText);
  bool IsBlockedForFunction(std::int32_t index, std::uint16_t functionId);
  // In memory: mode 0 toggles, 2 sets, any other clears.
  bool SetProtection(std::int32_t index, int mode);
  // Toggled and saved.
  bool ToggleProtection(std::int32_t index);
  bool SaveEntryAs(std::int32_t index, const std::string& name, int mode, int action);
  bool SaveEntry(int action, std::int32_t index, const std::string& name);
  bool NewEntry(int action, std::int32_t index, const std::string& name);
  bool CopyEntry(std::int32_t source, std::int32_t target);
  bool RenameEntry(std::int32_t index, const std::string& name);
  // prefix: the name starts with the text, else contains it.
  bool Search(const std::string& text, bool prefix);
  bool SearchNext(bool prefix);

 private:
  bool OpenDataFile(KPN::Utility::FileStream& stream, std::uint32_t mode) const;
  std::string DataFilePath() const;
  void TouchModifiedMarker() const;
  void UserLog(int event, const std::string& text) const;
  const std::string& RecipeName() const;
  bool Matches(std::int32_t index, bool prefix) const;

  RecipeManager& m_manager;
  RecipeDefinition* m_definition = nullptr;
  RecipeFile m_file;
  std::deque<RecipeEntry> m_entries;
  std::function<void()> m_completion;
  std::string m_previousName;
  std::string m_searchText;
  std::int32_t m_searchPosition = -1;
  std::int32_t m_copied = -1;
  bool m_loaded = false;
  bool m_showAnimation = false;
};

// Shows the loading animation while at least one guard started with show
// set lives; nested guards share one window.
class RecipeBusyIndicator {
 public:
  RecipeBusyIndicator(RecipeManager& manager, bool show);
  ~RecipeBusyIndicator();
  RecipeBusyIndicator(const RecipeBusyIndicator&) = delete;
  RecipeBusyIndicator& operator=(const RecipeBusyIndicator&) = delete;

  // Guards alive with show set (for the tests).
  static int ActiveCount();

 private:
  RecipeManager& m_manager;
  bool m_show;
};

}  // namespace Recipe
