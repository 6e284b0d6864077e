#pragma once
// One recipe failure as the operator is told about it: a report type with up
// to two texts and two numbers, stored by the recipe manager and raised as
// the system message of its type.

#include <cstdint>
#include <string>

namespace Recipe {

struct RecipeErrorReport {
  std::int32_t type = 0;
  std::int32_t extra = 0;
  std::int32_t code = 0;
  std::string text;
  std::string secondText;
  bool shutDown = false;
};

// Raises the system message of the report's type; types 0 and unknown raise
// nothing. Types 8 to 14 never end the runtime, whatever the flag says.
void RaiseRecipeErrorReport(const RecipeErrorReport& report);

}  // namespace Recipe
