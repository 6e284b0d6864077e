#pragma once
// The recipe load that the PLC requests through the control/status
// exchange: one entry of the recipe with that number is read into its tags
// and written to the PLC.

#include <boost/function.hpp>

#include <cstdint>

namespace Recipe {

class PlcRecipeLoaderAbs {
 public:
  virtual ~PlcRecipeLoaderAbs() = default;
  // False when no recipe has the number. The completion comes only when
  // the entry was read and written; otherwise the PLC's request stays
  // acknowledged until it raises it again.
  virtual bool LoadRecipe(std::uint16_t recipeNumber, std::uint16_t entry,
                          const boost::function<void()>& completion) = 0;
};

// A process without recipes (the test tool): no recipe has any number.
class PlcRecipeLoaderNull : public PlcRecipeLoaderAbs {
 public:
  bool LoadRecipe(std::uint16_t, std::uint16_t, const boost::function<void()>&) override { return false; }
};

}  // namespace Recipe
