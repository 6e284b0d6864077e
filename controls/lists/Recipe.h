// The recipe control (screen item `ItemType::Recipe`): the entries of one recipe as
// a list with up to three columns (a "*" for protected entries, the entry
// number, the name). It follows the recipe's current entry and an optional
// selected-entry tag, and is what the recipe functions act on: the entry
// selected here is the one they save, load, paste, clear or rename, and its
// keyboards take the names for new entries and searches. It holds a lease
// of the recipe's working object while it lives. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/foundation/VisualProperties.h"
#include "controls/keyboards/KeyboardTargetAbs.h"
#include "platform/guikit/CGUIAnimatable.h"
#include "recipe/RecipeControlAbs.h"

class DisplayableValue;
class RecipeManager;
class Value;

namespace KPN {
namespace Controls {

class ListBoxHelper;
class ListPositions;

// The 52-byte record of the recipe control.
struct RecipeRecord {
  static constexpr std::size_t kSize = 52;
  static constexpr uint8_t kMarkerColumn = 0x01, kNumberColumn = 0x02, kNameColumn = 0x04;
  uint16_t recipeNumber = 0;
  bool noIndicator = false;
  uint8_t columns = 0;
  int32_t selectedTag = -1;
  int32_t rangeTag = -1;
  int32_t positionTag = -1;
  uint8_t compositeOption = 0;
  uint8_t painterOption = 0;
  // Missing bytes read as 0; the text style is left to the caller.
  static RecipeRecord Parse(const std::vector<uint8_t>& bytes);
};

class Recipe : public ScreenControl,
               public CGUIAnimatable,
               public KeyboardTargetAbs,
               public ::Recipe::RecipeControlAbs {
 public:
  // Opens the keyboard of an id for the control's name value; the control
  // hears the end through its keyboard target.
  using KeyboardOpener = std::function<void(uint16_t keyboardId, KeyboardTargetAbs& target)>;

  // header: the control property record. positions may be null.
  Recipe(ScreenContainerAbs* owner, const uint8_t* header, const TableColors& frameSettings, const RecipeRecord& record,
         const VisualProperties& style, RecipeManager& manager, ListPositions* positions, KeyboardOpener openKeyboard);
  ~Recipe() override;

  // Text widths of the columns in whole pixels (0 for a hidden column).
  int32_t GetMarkerWidth() const { return m_markerWidth; }
  int32_t GetNumberWidth() const { return m_numberWidth; }
  // The texts of a row: marker, number and name.
  std::string CellText(int32_t index, int column) const;
  ListBoxHelper* GetHelper() const { return m_helper.get(); }
  int32_t GetNewEntryValue() const { return m_newEntry; }
  int32_t GetReadEntryValue() const { return m_readEntry; }
  uint8_t GetPendingOperation() const { return m_pendingOperation; }
  int32_t GetPendingEntry() const { return m_pendingEntry; }
  DisplayableValue* GetNameValue() const { return m_name.get(); }

  bool SearchNext();
  bool RenameEntry(int32_t index, const std::string& name);
  // The name keyboard's result: runs the waiting operation (after the
  // confirmation the recipe asks for).
  void OnNameEntered();
  // Gives up the waiting operation (the confirmation was refused).
  void DropPendingOperation();

  // ::Recipe::RecipeControlAbs
  uint16_t GetRecipeNumber() const override { return m_record.recipeNumber; }
  ::Recipe::RecipeData* GetRecipeData() const override { return m_data; }
  bool IsShown() const override;
  int32_t GetSelectedEntry() const override;
  int32_t GetMarkedEntry() const override;
  std::string GetEntry(int32_t index) const override;
  std::string GetEnteredName() const override;
  // The tags hold other values than the loaded entry's in the file.
  bool ShowsChangedValues() const override;
  void SetCurrent() override;
  void OnDataChanged() override;
  void Refresh() override;
  void MarkEntry(int32_t index) override;
  void CommitSelection() override;
  void SelectEntry(int32_t index) override;
  bool SelectLoadedEntry() override;
  bool Scroll(uint16_t functionId) override;
  int32_t NewEntry() override;
  bool ClearEntry(int32_t index) override;
  bool RestoreEntry(int32_t index) override;
  bool PasteEntry(int32_t target) override;
  bool CopyToNext(int32_t source, int32_t target) override;
  bool ReadRecipe(int32_t index, bool select) override;
  bool SaveEntry(int32_t index) override;
  bool ChangeProtection(int32_t index) override;
  bool SearchRecipeEntry(const std::string& name, bool matchFromBegin) override;
  bool StartNameEntry(uint8_t code, uint16_t keyboardId, uint16_t functionId, int32_t entry, const SF::Param& first,
                      const SF::Param& second, std::function<void()> entered) override;
  bool StartSearch(uint16_t keyboardId, uint16_t functionId, uint8_t code, std::function<void()> entered) override;
  uint8_t GetPendingCode() const override { return m_pendingOperation; }
  int32_t GetPendingTarget() const override { return m_pendingEntry; }
  void EndNameEntry() override;
  int32_t GetInfoEntry(int which) const override;
  std::string GetReadEntryText() const override;

  // KeyboardTargetAbs
  DisplayableValue* GetKeyboardValue() override { return m_name.get(); }
  CGUIObject* GetKeyboardAnchorObject() override { return this; }
  void EndEditing() override;
  void CancelEditing() override;

  // Kit object and control.
  eC_Bool DoDraw() override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x = -1, const eC_Value& y = -1) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  void DoAnimate(const eC_Value& times = eC_FromInt(1)) override;
  void OnTagChanged(DataModel::DataAbs* data) override;
  // The list-position hook: the recipe's current entry is selected again,
  // and a change made through another control is shown.
  void OnScreenActivated() override;
  void OnScreenLeft() override;

  void DrawRow(int32_t index, bool selected, const CGUIRect& row);

 private:
  void RefreshAfterChange();
  // Clear (or restore to the defaults) through the recipe manager.
  bool RewriteEntry(int32_t index, bool clear);
  // Keeps the operation and opens the keyboard for the name value.
  bool Wait(uint8_t code, uint16_t keyboardId, uint16_t functionId, int32_t entry, const SF::Param& first,
            const SF::Param& second, std::function<void()> entered);
  void MarkOthers();
  // The control's key in the registry of recipe controls.
  const void* RegistryKey() const;
  void Changed();
  void PublishToTag();
  void SyncName();
  void LogUser(int event, int32_t index) const;
  bool Valid() const { return m_data != nullptr; }
  int32_t Count() const;
  int32_t CurrentEntry() const;

  RecipeRecord m_record;
  VisualProperties m_style;
  RecipeManager& m_manager;
  ::Recipe::RecipeData* m_data = nullptr;
  std::unique_ptr<DisplayableValue> m_name;
  Value* m_selectedTag = nullptr;
  Value* m_positionTag = nullptr;
  int32_t m_newEntry = -1;
  int32_t m_readEntry = -1;
  uint8_t m_pendingOperation = 255;
  uint16_t m_pendingFunction = 0;
  SF::Param m_pendingFirst, m_pendingSecond;
  int32_t m_pendingEntry = -1;
  std::function<void()> m_entered;
  KeyboardOpener m_openKeyboard;
  ListPositions* m_positions;
  CGUIRect m_list;
  eC_Value m_frameWidth = 0;
  int32_t m_rowPixels = 1;
  int32_t m_markerWidth = 0, m_numberWidth = 0, m_spacing = 4, m_padding = 2;
  std::unique_ptr<ListBoxHelper> m_helper;
};

}  // namespace Controls
}  // namespace KPN
