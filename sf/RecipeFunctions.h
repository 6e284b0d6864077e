#pragma once
// The recipe special functions of buttons, scripts and PLC commands: they
// decide which recipe and entry are meant and hand the work to the recipe
// manager. Every special-function table takes them through its recipe
// steps.

#include "sf/Confirmation.h"
#include "sf/Registration.h"
#include "render/SpecialFunctionParam.h"

#include <cstdint>

class RecipeManager;

namespace Recipe {

class RecipeControlAbs;
class RecipeDefinition;

// The body of one recipe function; its kind says which.
class RecipeFunction {
 public:
  enum Kind {
    ChangeProtection,
    SaveEntry,
    LoadEntry,
    ChangeEntryName,
    SaveAsEntryVar,
    SaveAsNextEntryVar,
    SearchNext,
    // The functions that act on the recipe control shown on the screen.
    Copy,
    Paste,
    Clear,
    Default,
    Scroll,
    SelectLoaded,
    SaveAs,
    SaveAsLoad,
    Search,
    SaveAsNext,
    NewNext,
    CopyNext,
    RefreshLabels,
    // The PLC's commands: the second parameter holds the slot in bits 0-3
    // and the entry in bits 4-15.
    ChangeProtectionByPlc,
    SaveEntryByPlc,
    LoadEntryByPlc,
    ChangeEntryNameByPlc
  };

  // confirm asks the operator with the confirmation id that the recipe's
  // definition gives the function.
  RecipeFunction(Kind kind, RecipeManager* manager, const SF::ConfirmationHelper& confirm = {nullptr, nullptr})
      : m_kind(kind), m_manager(manager), m_confirm(confirm) {}
  bool operator()(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button,
                  std::int16_t value, SF::Caller caller, SF::Completion& completion) const;

  static const char* LogLine(Kind kind);

 private:
  bool ByButtonOrScript(std::uint16_t id, const SF::Param& first, const SF::Param& second, SF::ButtonBase* button,
                        SF::Caller caller) const;
  bool RenameByNameTag(const SF::Param& first, const SF::Param& second) const;
  bool ByPlc(const SF::Param& second, SF::Completion& completion) const;
  // The functions that act on the entry selected in the recipe control.
  bool ByControl(RecipeControlAbs& control, const RecipeDefinition& definition, std::uint16_t id,
                 const SF::Param& first, const SF::Param& second, SF::ButtonBase* button) const;
  // Save, load and protection of the entry selected in the control.
  bool ByButtonWithControl(RecipeControlAbs& control, const RecipeDefinition& definition, std::uint16_t id,
                           const SF::Param& first, const SF::Param& second, SF::ButtonBase* button) const;
  // The functions that take a name first: the control's keyboard, then
  // the confirmation, then the operation.
  bool NameFirst(RecipeControlAbs& control, const RecipeDefinition& definition, std::uint16_t id,
                 const SF::Param& first, const SF::Param& second) const;
  bool CompleteNamed(RecipeControlAbs& control, const RecipeDefinition& definition, std::uint16_t id,
                     const SF::Param& first, const SF::Param& second) const;
  bool Confirmed(std::uint16_t question, std::uint16_t id, SF::ButtonBase* button, const SF::Param& first,
                 const SF::Param& second) const;

  Kind m_kind;
  RecipeManager* m_manager;
  SF::ConfirmationHelper m_confirm;
};

// The registration steps of the recipe functions and of the PLC's recipe
// commands are the table's own (sf/Registration.h), under these names too.
using SF::RegisterPlcRecipeFunctions;
using SF::RegisterRecipeFunctions;

}  // namespace Recipe
