// A project folder with one recipe "Mix" for the recipe data and data base
// tests: three tags (a 32-bit integer, a float and an 8-character text),
// an entry-index and an entry-name tag, the element files and a data file,
// and a recipe manager that records its user-log events, splash texts and
// stored current entries.
#pragma once

#include "tests/recipe/RecipeMix.h"
#include "tests/recipe/RecipeTestSupport.h"

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "recipe/RecipeDefinition.h"
#include "sf/RecipeFunctions.h"
#include "recipe/RecipeManager.h"
#include "tags/comm/AssignAndSyncWriteAbs.h"
#include "sf/Factory.h"
#include "sf/SpecialFunctions.h"
#include "tags/comm/CommunicationAccess.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace RecipeTest {

class RecipeProject : public ::testing::Test {
 protected:
  void SetUp() override {
    messages = RecordMessages();
    AddMixTags(store);
    ValueStoreAbs::Install(&store);
    Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(boost::make_shared<ApplyingWrite>());
  }
  void TearDown() override {
    ValueStoreAbs::Install(nullptr);
    Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(nullptr);
  }

  RecipeManager::Environment Environment() {
    RecipeManager::Environment e;
    const std::string project = dir.Path();
    e.projectDirectory = [project] { return project; };
    e.userLog = [this](int event, const std::string& text) { events.emplace_back(event, text); };
    e.splashText = [this](const std::string& text) { splash.push_back(text); };
    e.storeCurrentEntry = [this](std::uint16_t recipe, std::uint16_t index) { stored.emplace_back(recipe, index); };
    e.freeDiskSpace = [this](const std::string&) { return freeBytes; };
    return e;
  }

  // The manager with the definition of Mix (recipe number 0).
  RecipeManager& Manager(bool nameRequired = false, bool uniqueNames = false,
                         std::vector<Fixtures::RecipeRangeSpec> ranges = {}) {
    manager.reset(new RecipeManager(Environment()));
    AddMix(nameRequired, uniqueNames, ranges);
    return *manager;
  }
  // Mix as the manager's recipe number 0.
  void AddMix(bool nameRequired = false, bool uniqueNames = false, std::vector<Fixtures::RecipeRangeSpec> ranges = {}) {
    AddMixDefinition(*manager, store, nameRequired, uniqueNames, ranges);
  }

  // One more recipe over Mix's files (id and number alike), with the
  // confirmation id of a save.
  void AddMixRecipe(std::uint16_t number, std::uint16_t saveConfirmation = 0xFFFF) {
    Fixtures::RecipeRecordSpec spec;
    spec.id = number;
    spec.nameText = 1;
    spec.folderText = 2;
    spec.nameTag = NameTag;
    spec.fontStyles[1] = saveConfirmation;
    const auto record = Fixtures::RecipeRecordBytes(spec);
    manager->AddRecipe(std::unique_ptr<Recipe::RecipeDefinition>(new Recipe::RecipeDefinition(
        number, record.data(), {}, [](std::uint32_t id) { return id == 1 ? "Mix" : "data"; },
        [](std::int32_t) -> Value* { return nullptr; }, 0)));
  }

  // A table with the recipe functions (and the PLC's recipe commands),
  // built as the GUI runner builds it.
  boost::shared_ptr<SF::SpecialFunctions> Table() {
    SF::CallerMasks masks;
    for (std::uint16_t id = 0x0800; id <= 0x0825; ++id) masks[id] = 7;
    auto table = boost::make_shared<SF::SpecialFunctions>(masks);
    SF::RegistrationContext context;
    context.table = table.get();
    context.recipes = manager.get();
    context.pending = &table->GetPendingConfirmation();
    Recipe::RegisterRecipeFunctions(context);
    Recipe::RegisterPlcRecipeFunctions(context);
    return table;
  }

  // Mix's files with the lines after the header.
  void WriteMix(const std::vector<std::string>& lines) { RecipeTest::WriteMix(dir.Path(), lines); }
  std::vector<std::string> MixFile() const { return Fixtures::ReadRecipeDataFile(dir.File("data/Mix.tab")); }
  Value& Tag(std::uint32_t id) { return *store.GetValue(id); }
  std::string Text(std::uint32_t id) { return Tag(id).ToString(); }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const Seen& seen : messages->seen) texts.push_back(seen.text);
    return texts;
  }

  boost::shared_ptr<Recorder> messages;
  Fixtures::TestValueStore store;
  TempDir dir;
  std::unique_ptr<RecipeManager> manager;
  std::vector<std::pair<int, std::string>> events;
  std::vector<std::string> splash;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> stored;
  std::uint64_t freeBytes = 1ull << 40;
};

}  // namespace RecipeTest
