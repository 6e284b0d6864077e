#include "recipe/RecipeErrorReport.h"

#include "sysmsg/SystemMessage.h"

#include <cstdlib>

namespace Recipe {

void RaiseRecipeErrorReport(const RecipeErrorReport& r) {
  const SystemMessage::Action action = r.shutDown ? SystemMessage::ActionShutDown : SystemMessage::ActionContinue;
  const SystemMessage::Action keep = SystemMessage::ActionContinue;
  switch (r.type) {
    case 1: SystemMessage::CannotWriteFile(r.text, action); break;
    case 2:
    case 16: SystemMessage::CannotReadFile(r.text, action); break;
    case 3:
    case 6: SystemMessage::FunctionExecutionFailed(r.text, r.secondText, action); break;
    case 4: SystemMessage::RecipeNameEmpty(action); break;
    case 5: SystemMessage::RecipeNameExists(r.text, action); break;
    case 7: SystemMessage::ErrorWithCode(r.text, r.code, action); break;
    case 8: SystemMessage::Error("Error create Recipe data base (" + r.text + ")!", keep); break;
    case 9: SystemMessage::Error("Error load Recipe tag - read file (" + r.text + ")!", keep); break;
    case 10: SystemMessage::Error("Error load Recipe description - read file (" + r.text + ")!", keep); break;
    case 11: SystemMessage::Error("Error can't copy file (" + r.text + " to " + r.secondText + ")!", keep); break;
    case 12: SystemMessage::Error("Conversion of recipe " + r.text + " failed!", keep); break;
    case 13: SystemMessage::Error("Error write Recipe data base (" + r.text + ")!", keep); break;
    case 14: SystemMessage::Error("Error read Recipe data base (" + r.text + ")!", keep); break;
    case 15:
      SystemMessage::NotEnoughDiskSpace(static_cast<std::uint32_t>(std::strtol(r.text.c_str(), nullptr, 10)), action);
      break;
    default: break;
  }
}

}  // namespace Recipe
