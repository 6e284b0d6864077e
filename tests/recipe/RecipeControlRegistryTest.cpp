/*
 * Checks that marking a recipe's controls for refresh skips the caller, controls of other recipes
 * and unknown recipes.
 */
#include "recipe/RecipeControlRegistry.h"

#include <gtest/gtest.h>

TEST(RecipeControlRegistry, MarksOnlyOtherControlsOfTheRecipe) {
  Recipe::RecipeControlRegistry registry;
  int a = 0, b = 0, c = 0;
  registry.Register(&a, 1);
  registry.Register(&b, 1);
  registry.Register(&c, 2);
  EXPECT_TRUE(registry.MarkOthers(&a, 1));
  EXPECT_FALSE(registry.NeedsRefresh(&a));
  EXPECT_TRUE(registry.NeedsRefresh(&b));
  EXPECT_FALSE(registry.NeedsRefresh(&c));
  registry.ClearRefresh(&b);
  EXPECT_FALSE(registry.NeedsRefresh(&b));
  registry.MarkOthers(&a, 7);
  EXPECT_FALSE(registry.NeedsRefresh(&b));
  registry.Unregister(&b);
  registry.MarkOthers(&a, 1);
  // After Unregister, marking recipe 1 again must not bring b back.
  EXPECT_FALSE(registry.NeedsRefresh(&b));
}
