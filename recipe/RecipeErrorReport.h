#pragma once
// One recipe failure as the operator is told about it: a report type with up
// to two texts and two numbers, stored by the recipe manager and raised as
// the system message of its type.

#include <cstdint>
#include <string>

namespace Recipe {

// The report types: which system message a report raises.
namespace RecipeErrorType {
enum : std::int32_t {
  None = 0,
  FileNotWritten = 1,
  FileNotRead = 2,
  FunctionFailed = 3,  // a function's name and the reason
  RecipeNameEmpty = 4,
  RecipeNameExists = 5,
  FunctionRefused = 6,  // raised as FunctionFailed
  ErrorWithCode = 7,
  // Failures of the recipe data base: never end the runtime.
  DataBaseNotCreated = 8,
  TagFileNotRead = 9,
  DescriptionNotRead = 10,
  FileNotCopied = 11,
  ConversionFailed = 12,
  DataBaseNotWritten = 13,
  DataBaseNotRead = 14,
  NotEnoughDiskSpace = 15,  // the text holds the free space in kB
  OldFileNotRead = 16,      // raised as FileNotRead
};
}  // namespace RecipeErrorType

struct RecipeErrorReport {
  std::int32_t type = 0;
  std::int32_t extra = 0;
  std::int32_t code = 0;
  std::string text;
  std::string secondText;
  bool shutDown = false;
};

// Raises the system message of the report's type; None and unknown types
// raise nothing. The data base types DataBaseNotCreated to DataBaseNotRead
// never end the runtime, whatever the flag says.
void RaiseRecipeErrorReport(const RecipeErrorReport& report);

}  // namespace Recipe
