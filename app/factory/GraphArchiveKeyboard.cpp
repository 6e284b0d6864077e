// The name of an archive to save as, typed on the system's alphanumeric
// keyboard into the graph block's archive-name value; writing it hands the
// pending action to the block.
#include "app/factory/GraphArchiveKeyboard.h"

#include "controls/keyboards/KeyboardTargetAbs.h"
#include "platform/guikit/CGUIObject.h"
#include "project/format/DisplayableValue.h"
#include "project/values/StringValue.h"
#include "screen/ScreenManager.h"
#include "sf/GraphFunctions.h"
#include "trend/GraphBlock.h"

#include <memory>

namespace Factory {

namespace {

const uint16_t kAlphanumericKeyboard = 0xFEB0;

// One entry at a time: a new one replaces the value and place of the last.
class ArchiveNameTarget : public KPN::Controls::KeyboardTargetAbs {
public:
    void Open(Trend::GraphBlock& block, const CGUIRect* anchor)
    {
        anchor_.reset(anchor ? new CGUIObject(nullptr, anchor->GetX1(), anchor->GetY1(), anchor->GetWidth(),
                                              anchor->GetHeight())
                             : nullptr);
        value_.reset(new DisplayableValue(block.GetArchiveNameValue(), 0, nullptr, ValueFormatter::NoConversion, 0));
    }
    DisplayableValue* GetKeyboardValue() override { return value_.get(); }
    CGUIObject* GetKeyboardAnchorObject() override { return anchor_.get(); }

private:
    std::unique_ptr<CGUIObject> anchor_;
    std::unique_ptr<DisplayableValue> value_;
};

void OpenNameEntry(Trend::GraphBlock& block, const CGUIRect* anchor, bool keyboard)
{
    // The archive file selection has no window in this runtime yet.
    if (!keyboard) return;
    ScreenManager* manager = ScreenManager::Instance();
    if (!manager) return;
    static ArchiveNameTarget target;
    target.Open(block, anchor);
    manager->OpenKeyboardFromTable(false, kAlphanumericKeyboard, &target, 0, 0, false);
}

} // namespace

void InstallGraphArchiveKeyboard() { SF::SetArchiveNameEntry(&OpenNameEntry); }

} // namespace Factory
