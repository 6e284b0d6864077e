#include "recipe/RecipeDefinition.h"
#include "tests/fixtures/RecipeSectionWriter.h"

#include "project/values/Value.h"

#include <gtest/gtest.h>

#include <map>

using Fixtures::RecipeRangeSpec;
using Fixtures::RecipeRecordSpec;

namespace {

std::unique_ptr<Recipe::RecipeDefinition> Make(const RecipeRecordSpec& spec, std::map<std::int32_t, Value*> tags = {}) {
  const auto record = Fixtures::RecipeRecordBytes(spec);
  const auto ranges = Fixtures::RecipeRangeBytes(spec.ranges);
  auto texts = [](std::uint32_t id) { return id == 1 ? std::string("Mix") : std::string("data"); };
  auto lookup = [tags](std::int32_t id) -> Value* {
    const auto found = tags.find(id);
    return found == tags.end() ? nullptr : found->second;
  };
  return std::unique_ptr<Recipe::RecipeDefinition>(
      new Recipe::RecipeDefinition(3, record.data(), ranges, texts, lookup, 0));
}

}  // namespace

TEST(RecipeDefinition, RecordFields) {
  RecipeRecordSpec spec;
  spec.id = 77;
  spec.nameRequired = true;
  spec.nameText = 1;
  spec.folderText = 2;
  spec.indexTag = 40;
  spec.fontStyles[11] = 9;
  spec.ranges = {RecipeRangeSpec{}};
  const auto record = Fixtures::RecipeRecordBytes(spec);
  EXPECT_EQ(1u, Recipe::RecipeDefinition::RangeCount(record.data()));
  const auto d = Make(spec);
  EXPECT_EQ(77, d->GetId());
  EXPECT_EQ(3, d->GetNumber());
  EXPECT_EQ("Mix", d->GetName());
  EXPECT_EQ("data/", d->GetDataFolder());
  EXPECT_TRUE(d->IsNameRequired());
  EXPECT_FALSE(d->AreNamesUnique());
  EXPECT_EQ(40, d->GetIndexTagId());
  EXPECT_EQ(-1, d->GetNameTagId());
  EXPECT_EQ(9, d->GetFontStyle(11));
  EXPECT_EQ(0xFFFF, d->GetFontStyle(12));
}

TEST(RecipeDefinition, ProtectionRanges) {
  RecipeRecordSpec none;
  EXPECT_TRUE(Make(none)->IsProtectionAllowed(5, true));

  RecipeRecordSpec spec;
  // A range whose protect condition tag is absent from the process
  // always passes; the second range's tag is missing too.
  spec.ranges = {RecipeRangeSpec{0, 4, 99, true, 7, -1}, RecipeRangeSpec{10, 12, -1, false, 8, -1}};
  const auto d = Make(spec);
  EXPECT_TRUE(d->IsProtectionAllowed(2, true));
  EXPECT_TRUE(d->IsProtectionAllowed(20, false));  // outside every range
  std::uint32_t value = 0;
  EXPECT_TRUE(d->GetRangeValue(11, value));
  EXPECT_EQ(8u, value);
  EXPECT_FALSE(d->GetRangeValue(5, value));
}
