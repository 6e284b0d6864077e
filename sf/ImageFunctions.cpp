#include "sf/ImageFunctions.h"

#include <memory>
#include <string>
#include <vector>

#include "controls/buttons/Button.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/images/FileSelectDialog.h"
#include "controls/images/ImageControl.h"
#include "project/ProjectAbs.h"
#include "project/values/Value.h"
#include "screen/ScreenManager.h"
#include "sf/Factory.h"
#include "render/FunctionIds.h"
#include "sf/Functors.h"
#include "sf/Registration.h"
#include "sysmsg/SystemMessage.h"
#include "utility/WorkQueue.h"

namespace SF {

namespace {

const uint16_t kFileSelection = 0xFE5B;
const uint8_t kFileRows = 1;

// The image control of that item index on the active screen.
KPN::Controls::ImageControl* FindImageControl(uint32_t index) {
  ScreenManager* manager = ScreenManager::Instance();
  auto* screen = manager ? dynamic_cast<KPN::Controls::ScreenContainer*>(manager->GetActiveScreen()) : nullptr;
  if (!screen) return nullptr;
  std::vector<KPN::Controls::Control*> controls;
  screen->CollectControls(KPN::Controls::ImageControl::kTypeId, controls);
  for (KPN::Controls::Control* control : controls)
    if (uint32_t(control->GetIndex()) == index) return dynamic_cast<KPN::Controls::ImageControl*>(control);
  return nullptr;
}

KPN::Controls::ImageControl* FoundOrReported(uint32_t index) {
  KPN::Controls::ImageControl* control = FindImageControl(index);
  if (!control) SystemMessage::ErrorWithCode("Image Control not found!", int32_t(index), SystemMessage::ActionContinue);
  return control;
}

// LoadImage (file name as text) and LoadImageFromTag: the control shows
// the file. SelectImage and SelectImageFromTag (the folder): the operator chooses an image
// of the folder in the file selection list; the name chosen loads it. Both
// act on the GUI thread; a missing control is reported there, and the
// function has done its part.
struct ImageFunction {
  bool select;
  ProjectAbs* environment;
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, std::int16_t, Caller,
                  Completion&) const {
    const uint32_t index = first.GetNumber();
    const std::string text = TextOrTagText(id == Ids::LoadImageFromTag || id == Ids::SelectImageFromTag, second);
    // The list opens next to the button; its place is taken now.
    const bool placed = button != nullptr;
    const CGUIRect anchor = placed ? static_cast<CGUIObject*>(button)->GetAbsRect() : CGUIRect();
    const bool choose = select;
    ProjectAbs* project = environment;
    KPN::Utility::WorkQueue::Instance().Post([index, text, placed, anchor, choose, project] {
      KPN::Controls::ImageControl* control = FoundOrReported(index);
      if (!control) return;
      if (!choose) {
        control->LoadImageFile(text);
        return;
      }
      control->SetFolder(text);
      std::unique_ptr<KPN::Controls::DialogBase> files = MediaFileList(text, "*.bmp;*.jpg;*.png", project);
      if (ScreenManager* manager = ScreenManager::Instance())
        manager->OpenListPopup(kFileSelection, placed ? &anchor : nullptr, control->GetFileNameValue(),
                               std::move(files), kFileRows, 0);
    });
    return true;
  }
};

}  // namespace

std::string TextOrTagText(bool fromTag, const Param& param) {
  if (!fromTag) return param.GetText();
  std::string text;
  ReadInternalDisplayText(param.GetNumber(), text);
  return text;
}

std::unique_ptr<KPN::Controls::DialogBase> MediaFileList(const std::string& folder, const std::string& patterns,
                                                         const ProjectAbs* environment) {
  const bool ascending = environment && environment->GetFileSelectionOption1() != 0;
  const bool byName = environment && environment->GetFileSelectionOption2() != 0;
  return std::unique_ptr<KPN::Controls::DialogBase>(
      new KPN::Controls::FileSelectDialog(folder, patterns, ascending, byName, false));
}

void RegisterImageFunctions(RegistrationContext& c) {
  RegisterUnder(c, {IdRange(Ids::LoadImage, Ids::LoadImageFromTag)}, ImageFunction{false, c.environment});
  RegisterUnder(c, {IdRange(Ids::SelectImage, Ids::SelectImageFromTag)}, ImageFunction{true, c.environment});
}

}  // namespace SF
