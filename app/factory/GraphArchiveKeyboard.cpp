// Where the archive functions take the operator's file name from: typed on
// the system's alphanumeric keyboard, or chosen from the archive files of
// the block's folder in the file selection list. Either writes the name
// into the graph block's archive-name value, which hands the pending action
// to the block.
#include "app/factory/GraphArchiveKeyboard.h"

#include "controls/images/FileSelectDialog.h"
#include "controls/keyboards/ValueKeyboardTarget.h"
#include "project/values/StringValue.h"
#include "screen/ScreenManager.h"
#include "sf/GraphFunctions.h"
#include "trend/FileManager.h"
#include "trend/GraphBlock.h"

#include <memory>

namespace Factory {

namespace {

const uint16_t kAlphanumericKeyboard = 0xFEB0;
// The built-in file selection list.
const uint16_t kFileSelection = 0xFE5B;
const uint8_t kFileRows = 1;

void OpenNameEntry(Trend::GraphBlock& block, const CGUIRect* anchor, bool keyboard) {
  ScreenManager* manager = ScreenManager::Instance();
  if (!manager) return;
  if (!keyboard) {
    // Archives are listed by name, ascending, with their extension: the
    // archive functions take the name as the file has it.
    std::unique_ptr<KPN::Controls::DialogBase> files(
        new KPN::Controls::FileSelectDialog(block.GetFileManager().GetDirectory(), "*.gdb", true, true, false));
    manager->OpenListPopup(kFileSelection, anchor, block.GetArchiveNameValue(), std::move(files), kFileRows, 0);
    return;
  }
  // One entry at a time: a new one replaces the value and place of the last.
  static std::unique_ptr<KPN::Controls::ValueKeyboardTarget> target;
  target.reset(new KPN::Controls::ValueKeyboardTarget(block.GetArchiveNameValue(), anchor));
  manager->OpenKeyboardFromTable(false, kAlphanumericKeyboard, target.get(), 0, 0, false);
}

}  // namespace

void InstallGraphArchiveKeyboard() { SF::SetArchiveNameEntry(&OpenNameEntry); }

}  // namespace Factory
