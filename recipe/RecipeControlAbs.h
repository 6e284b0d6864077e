#pragma once
// What the recipe functions and the recipe manager use of a recipe control
// on a screen: the entry it has selected, its list, its name entry and
// search keyboards and its refresh. The control lives with the screens;
// the registry of the recipe manager finds it by recipe number.

#include "render/SpecialFunctionParam.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Recipe {

class RecipeData;

class RecipeControlAbs {
 public:
  virtual ~RecipeControlAbs() = default;

  virtual std::uint16_t GetRecipeNumber() const = 0;
  // Null when the recipe number names no recipe.
  virtual RecipeData* GetRecipeData() const = 0;
  // The control is on the screen the operator sees.
  virtual bool IsShown() const = 0;
  // The entry the list has selected; -1 for none.
  virtual std::int32_t GetSelectedEntry() const = 0;
  // The entry marked by a copy; -1 for none.
  virtual std::int32_t GetMarkedEntry() const = 0;
  // The name of an entry; empty out of range.
  virtual std::string GetEntry(std::int32_t index) const = 0;
  // The text the operator typed into the name keyboard.
  virtual std::string GetEnteredName() const = 0;
  // The changed values of the shown entry (a load would overwrite them).
  virtual bool ShowsChangedValues() const { return false; }

  // The runtime's current recipe control from now on.
  virtual void SetCurrent() = 0;
  virtual void OnDataChanged() = 0;
  virtual void Refresh() = 0;
  virtual void MarkEntry(std::int32_t index) = 0;
  virtual void CommitSelection() = 0;
  virtual void SelectEntry(std::int32_t index) = 0;
  virtual bool SelectLoadedEntry() = 0;
  // The list functions: 0x808 previous, 0x809 next, 0x80A page up, 0x80B
  // page down, 0x80C first, 0x80D last; false for another id.
  virtual bool Scroll(std::uint16_t functionId) = 0;
  // The first empty entry for a new entry (-1 when the recipe is full).
  virtual std::int32_t NewEntry() = 0;
  virtual bool ClearEntry(std::int32_t index) = 0;
  virtual bool RestoreEntry(std::int32_t index) = 0;
  virtual bool PasteEntry(std::int32_t target) = 0;
  virtual bool CopyToNext(std::int32_t source, std::int32_t target) = 0;
  // Loads the entry (select: and selects it in the list).
  virtual bool ReadRecipe(std::int32_t index, bool select) = 0;
  virtual bool ChangeProtection(std::int32_t index) = 0;
  // Saves the tags into the entry.
  virtual bool SaveEntry(std::int32_t index) = 0;
  // Selects the entry found; false when none is found.
  virtual bool SearchRecipeEntry(const std::string& name, bool matchFromBegin) = 0;

  // Opens the name keyboard for the entry and keeps the operation until
  // the name is entered; entered then runs (code: 5 save as, 6 save as
  // and load, 7 rename, 9 new next entry, 10 save as next entry).
  virtual bool StartNameEntry(std::uint8_t code, std::uint16_t keyboardId, std::uint16_t functionId, std::int32_t entry,
                              const SF::Param& first, const SF::Param& second, std::function<void()> entered) = 0;
  // Opens the search keyboard on an empty name (code 100: names that
  // contain the text, 101: names that start with it).
  virtual bool StartSearch(std::uint16_t keyboardId, std::uint16_t functionId, std::uint8_t code,
                           std::function<void()> entered) = 0;
  // The waiting operation (255: none) and its entry.
  virtual std::uint8_t GetPendingCode() const = 0;
  virtual std::int32_t GetPendingTarget() const = 0;
  // The waiting operation is done: redraw and forget it.
  virtual void EndNameEntry() = 0;
  // The entries the information texts of keyboards name: the selected
  // entry (0), the marked entry (1); and the index of the entry read last
  // as text.
  virtual std::int32_t GetInfoEntry(int which) const = 0;
  virtual std::string GetReadEntryText() const = 0;
};

}  // namespace Recipe
