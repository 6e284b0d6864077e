#pragma once
// The recipe "Mix" of the recipe tests without the test framework: its tags
// (a 32-bit integer, a float and an 8-character text, an entry-index and an
// entry-name tag), its data lines and element files, and the making of its
// definition. The tests and the fuzz target of the data file share it.

#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fixtures/TestValueStore.h"

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManager.h"
#include "tags/comm/AssignAndSyncWriteAbs.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace RecipeTest {

// Applies the values in place of a PLC write.
class ApplyingWrite : public Tag::AssignAndSyncWriteAbs {
 public:
  bool AssignAndSyncWrite(ValueFormatter&, const std::string&) override { return false; }
  bool UpdateTags(Tag::AssignCommandAbs& command) override { return command.Apply(); }
};

// Tag ids.
enum : std::uint32_t { TempTag = 1, SpeedTag = 2, LabelTag = 3, IndexTag = 5, NameTag = 6 };

// A data line of Mix: protection, name (8), Temp (11, right), Speed (14,
// right), Label (8, left), each cell with its TAB.
inline std::string MixLine(bool protect, const std::string& name, long temp, const std::string& speed,
                           const std::string& label) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%s\t%-8s\t%11ld\t%14s\t%-8s\t", protect ? "*" : " ", name.c_str(), temp,
                speed.c_str(), label.c_str());
  return buffer;
}
inline std::string MixHeader() { return "*\tMix     \tTemp\tSpeed\tLabel\t"; }

inline Fixtures::RecipeElementFileSpec MixElements(std::uint16_t entries) {
  Fixtures::RecipeElementFileSpec spec;
  spec.version = 7;
  spec.entryCount = entries;
  spec.maxNameLength = 8;
  spec.elements = {{"Temp", TempTag, 5, 255, 1}, {"Speed", SpeedTag, 11, 255, 2}, {"Label", LabelTag, 13, 255, 3}};
  spec.dataLineLength = 2 + 9 + 12 + 15 + 9;
  spec.headerLineLength = 2 + 9 + 5 + 6 + 6;
  return spec;
}

// The tags of Mix in the store.
inline void AddMixTags(Fixtures::TestValueStore& store) {
  store.InsertBucket(0, 1, 10);
  store.SetValue(TempTag, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<int>(0)));
  store.SetValue(SpeedTag, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<float>(0)));
  store.SetValue(LabelTag, KPN::Utility::OptionalOwner<Value>::Own(new StringValue(8, DataModel::StrEncoding::Utf8)));
  store.SetValue(IndexTag, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<unsigned short>(0)));
  store.SetValue(NameTag, KPN::Utility::OptionalOwner<Value>::Own(new StringValue(8, DataModel::StrEncoding::Utf8)));
}

// The definition of Mix (recipe number 0, files in "data/") over the tags
// of the store.
inline void AddMixDefinition(RecipeManager& manager, Fixtures::TestValueStore& store, bool nameRequired = false,
                             bool uniqueNames = false, std::vector<Fixtures::RecipeRangeSpec> ranges = {}) {
  Fixtures::RecipeRecordSpec spec;
  spec.nameRequired = nameRequired;
  spec.uniqueNames = uniqueNames;
  spec.nameText = 1;
  spec.folderText = 2;
  spec.indexTag = IndexTag;
  spec.nameTag = NameTag;
  spec.ranges = ranges;
  const auto record = Fixtures::RecipeRecordBytes(spec);
  const auto rangeBytes = Fixtures::RecipeRangeBytes(spec.ranges);
  auto texts = [](std::uint32_t id) { return id == 1 ? std::string("Mix") : std::string("data"); };
  auto tags = [&store](std::int32_t id) { return store.GetValue(static_cast<std::uint32_t>(id)); };
  manager.AddRecipe(std::unique_ptr<Recipe::RecipeDefinition>(
      new Recipe::RecipeDefinition(0, record.data(), rangeBytes, texts, tags, 0)));
}

// Mix's files with the lines after the header.
inline void WriteMix(const std::string& project, const std::vector<std::string>& lines) {
  std::vector<std::string> all{MixHeader()};
  all.insert(all.end(), lines.begin(), lines.end());
  const auto bytes = Fixtures::RecipeElementFileBytes(MixElements(static_cast<std::uint16_t>(lines.size())));
  Fixtures::WriteRecipeFiles(project, "Mix", bytes, bytes, all);
}

}  // namespace RecipeTest
