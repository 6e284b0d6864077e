#include "screen/items/ItemSupport.h"

#include "controls/buttons/FormattedValueSource.h"
#include "controls/foundation/Control.h"
#include "controls/foundation/TableColors.h"
#include "device/DateTime.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "project/ProjectAbs.h"
#include "project/format/DisplayableValue.h"
#include "render/RunnerGUIImpl.h"
#include "screen/items/ScreenEnvironmentAbs.h"

namespace KPN {
namespace DeSer {

ProjectAbs* RuntimeEnvironmentOf(Controls::ScreenContainerBuildAbs& screen) {
  ProjectAbs* environment = nullptr;
  if (auto* container = dynamic_cast<Controls::ScreenContainer*>(&screen))
    environment = container->GetRuntimeEnvironment();
  if (!environment)
    if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) environment = runner->GetRuntimeEnvironment();
  return environment;
}

Utility::DateTime& RunnerClock() {
  static Utility::DateTime spare;
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  return runner ? runner->GetClock() : spare;
}

const Controls::TableColors& FrameSettingsOf(Controls::ScreenContainerBuildAbs& screen) {
  static const Controls::TableColors defaults;
  ProjectAbs* environment = RuntimeEnvironmentOf(screen);
  return environment ? environment->GetTableColors() : defaults;
}

std::unique_ptr<DisplayableValue> MakeDisplayable(const ItemContext& context, uint32_t tagId, uint8_t numberFormat,
                                                  bool withTable, uint16_t conversionIndex, uint8_t displayMode) {
  const ConversionTable* table = withTable ? context.environment.GetUnitConversionTable() : nullptr;
  return std::unique_ptr<DisplayableValue>(
      new DisplayableValue(tagId, numberFormat, table, conversionIndex, displayMode));
}

Controls::FormattedValueSource* MakeValueSource(const ItemContext& context, uint32_t tagId, uint8_t numberFormat,
                                                bool withTable, uint16_t conversionIndex, uint8_t displayMode) {
  if (tagId == kNoTag) return nullptr;
  return new Controls::FormattedValueSource(
      MakeDisplayable(context, tagId, numberFormat, withTable, conversionIndex, displayMode));
}

void BindHeaderTags(const ItemContext& context, Controls::Control& control) {
  control.BindTags(false, context.header.Data() + Controls::Control::kBindingOffset, nullptr);
}

void AddToParent(const ItemContext& context, CGUIObject* object) {
  if (context.parent)
    context.parent->AddObject(object);
  else
    context.screen.AddChild(object);
}

}  // namespace DeSer
}  // namespace KPN
