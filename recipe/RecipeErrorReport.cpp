/*
 * Maps a recipe failure to the system message that tells of it, choosing the message by type and
 * filling in the report's texts and code. It keeps no state, and the extra number plays no part in
 * the choice.
 */
#include "recipe/RecipeErrorReport.h"

#include "sysmsg/SystemMessage.h"

#include <cstdlib>

namespace Recipe {

// Two actions are at hand: one follows the report's flag, the other always continues. A new type
// has to pick the right one, since that alone decides whether its message can end the runtime.
void RaiseRecipeErrorReport(const RecipeErrorReport& r) {
  const SystemMessage::Action action = r.shutDown ? SystemMessage::ActionShutDown : SystemMessage::ActionContinue;
  const SystemMessage::Action keep = SystemMessage::ActionContinue;
  switch (r.type) {
    case RecipeErrorType::FileNotWritten: SystemMessage::CannotWriteFile(r.text, action); break;
    case RecipeErrorType::FileNotRead:
    // OldFileNotRead has a number above the data base group but follows the flag, like
    // FileNotRead.
    case RecipeErrorType::OldFileNotRead: SystemMessage::CannotReadFile(r.text, action); break;
    case RecipeErrorType::FunctionFailed:
    case RecipeErrorType::FunctionRefused: SystemMessage::FunctionExecutionFailed(r.text, r.secondText, action); break;
    case RecipeErrorType::RecipeNameEmpty: SystemMessage::RecipeNameEmpty(action); break;
    case RecipeErrorType::RecipeNameExists: SystemMessage::RecipeNameExists(r.text, action); break;
    case RecipeErrorType::ErrorWithCode: SystemMessage::ErrorWithCode(r.text, r.code, action); break;
    case RecipeErrorType::DataBaseNotCreated:
      SystemMessage::Error("Error create Recipe data base (" + r.text + ")!", keep);
      break;
    case RecipeErrorType::TagFileNotRead:
      SystemMessage::Error("Error load Recipe tag - read file (" + r.text + ")!", keep);
      break;
    case RecipeErrorType::DescriptionNotRead:
      SystemMessage::Error("Error load Recipe description - read file (" + r.text + ")!", keep);
      break;
    case RecipeErrorType::FileNotCopied:
      SystemMessage::Error("Error can't copy file (" + r.text + " to " + r.secondText + ")!", keep);
      break;
    case RecipeErrorType::ConversionFailed:
      SystemMessage::Error("Conversion of recipe " + r.text + " failed!", keep);
      break;
    case RecipeErrorType::DataBaseNotWritten:
      SystemMessage::Error("Error write Recipe data base (" + r.text + ")!", keep);
      break;
    case RecipeErrorType::DataBaseNotRead:
      SystemMessage::Error("Error read Recipe data base (" + r.text + ")!", keep);
      break;
    case RecipeErrorType::NotEnoughDiskSpace:
      // The free space travels as decimal text, so "500" is turned back into 500 here; text that
      // isn't a number gives 0. This type follows the flag too.
      SystemMessage::NotEnoughDiskSpace(static_cast<std::uint32_t>(std::strtol(r.text.c_str(), nullptr, 10)), action);
      break;
    default: break;
  }
}

}  // namespace Recipe
