// What reading a screen file asks of the screen container it fills: the
// screen record's properties, the value-text templates, the prefetch list,
// the items' kit objects and controls. The screen container implements it;
// ScreenContainerMakerAbs makes the container for a screen record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "controls/foundation/ScreenContainerAbs.h"
#include "platform/guikit/CGUIRect.h"

class CGUICompositeObject;
class CGUIObject;
class DisplayableValue;

namespace KPN {
namespace Controls {

class Control;

// A project text with embedded tag values, split at its placeholders.
struct ValueTextTemplate {
  // A literal piece (index into literals) or one of the values.
  struct Part {
    int literal = -1;
    boost::shared_ptr<DisplayableValue> value;
  };
  std::vector<boost::shared_ptr<DisplayableValue>> values;
  std::vector<std::string> literals;
  std::vector<Part> parts;
};

// A screen or keyboard that the resource manager loads ahead while the
// screen is shown. kind `Manager::kScreenKind`: a screen; other kinds: a
// keyboard's kind.
struct PrefetchEntry {
  uint16_t id = 0xFFFF;
  uint8_t kind = 255;
  uint8_t priority = 0;
};

class ScreenContainerBuildAbs : public ScreenContainerAbs {
 public:
  ~ScreenContainerBuildAbs() override = default;

  // The screen's kit object: the default parent of its items and what the
  // screen manager's object holds as its child.
  virtual CGUICompositeObject* GetComposite() = 0;
  virtual uint16_t GetScreenId() const = 0;
  // Where the screen's record puts its top-left corner in its parent
  // (16.16): where the screen stands when no transition moves it.
  virtual eC_Value GetHomeX() const { return 0; }
  virtual eC_Value GetHomeY() const { return 0; }

  virtual void SetPropertyA(uint16_t value) = 0;
  virtual void SetPropertyB(uint16_t value) = 0;
  virtual void SetOptionWord(uint32_t value) = 0;
  virtual void SetEnterScript(uint16_t index) = 0;
  virtual void SetLeaveScript(uint16_t index) = 0;
  // Minutes; the container keeps milliseconds.
  virtual void SetInactivityTimeout(uint16_t minutes) = 0;
  virtual void SetSecondTimeout(uint16_t minutes) = 0;
  virtual void SetHelpScreenId(uint16_t id) = 0;
  virtual void SetFlagBit(bool on) = 0;
  virtual void SetName(const std::string& name) = 0;
  // Grows the list of templates as needed.
  virtual void SetValueText(std::size_t index, const ValueTextTemplate& text) = 0;

  virtual void ResizePrefetchList(std::size_t count) = 0;
  virtual PrefetchEntry& GetPrefetchEntry(std::size_t index) = 0;
  virtual const std::vector<PrefetchEntry>& GetPrefetchList() const = 0;
  // Not 0: the previous screen stays loaded with this priority.
  virtual void SetKeepPriority(uint8_t priority) = 0;
  virtual uint8_t GetKeepPriority() const = 0;
  bool KeepsPreviousScreen() const { return GetKeepPriority() != 0; }

  virtual void AddChild(CGUIObject* child) = 0;
  // Under the control's type id.
  virtual void RegisterControl(Control* control) = 0;
  // A cached screen that is the current one is deactivated before it goes.
  virtual void Deactivate() = 0;
};

class ScreenContainerMakerAbs {
 public:
  virtual ~ScreenContainerMakerAbs() = default;
  // rect in 16.16; parent: the owner for kind `ScreenContainer::KindNested`, null otherwise.
  virtual std::unique_ptr<ScreenContainerBuildAbs> MakeScreen(CGUICompositeObject* owner, const CGUIRect& rect,
                                                              uint16_t screenId, uint8_t kind,
                                                              CGUICompositeObject* parent) = 0;
};

}  // namespace Controls
}  // namespace KPN
