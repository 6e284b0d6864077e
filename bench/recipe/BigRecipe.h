// A project folder with the recipe "Big" of 500 elements and 1,000 entries:
// its files, its tags in a store of their own (installed while it lives)
// and the PLC writes applied in place; the benchmarks add the managers.
#pragma once

#include "project/values/NumericValue.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeFile.h"
#include "recipe/RecipeManager.h"
#include "tags/comm/AssignAndSyncWriteAbs.h"
#include "tags/comm/CommunicationAccess.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fixtures/TestValueStore.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <string>

namespace Bench {

// Stands in for the PLC write path: a command is applied at once in the calling thread and its own
// result is returned, while the write of a single formatted text is refused with false.
class ApplyingWrite : public Tag::AssignAndSyncWriteAbs {
 public:
  bool AssignAndSyncWrite(ValueFormatter&, const std::string&) override { return false; }
  bool UpdateTags(Tag::AssignCommandAbs& command) override { return command.Apply(); }
};

struct BigRecipeFiles {
  static const std::uint32_t Elements = 500;
  static const std::uint16_t Entries = 1000;

  BigRecipeFiles() {
    store.InsertBucket(0, 1, Elements);
    Fixtures::RecipeElementFileSpec spec;
    spec.entryCount = Entries;
    spec.maxNameLength = 8;
    // Starts at 11 and grows by each name's length plus one: 10 names of two characters, 90 of
    // three and 400 of four add 2,390, giving 2,401.
    std::uint32_t headerLength = 2 + 9;
    for (std::uint32_t i = 0; i < Elements; ++i) {
      const std::uint32_t id = 1 + i;
      store.SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<int>(int(i))));
      const std::string name = "E" + std::to_string(i);
      // The modulo keeps the last field within 1 to 250, so the cast to eight bits loses nothing;
      // element 250 gets 1 again.
      spec.elements.push_back({name, id, 5, 255, static_cast<std::uint8_t>(1 + i % 250)});
      headerLength += static_cast<std::uint32_t>(name.size()) + 1;
    }
    spec.dataLineLength = 2 + 9 + Elements * 12;
    spec.headerLineLength = headerLength;
    // The global access point gets the address of a member, so this object must stay in place, and
    // two of them must not live at once: the first to go would uninstall the other's store.
    ValueStoreAbs::Install(&store);
    Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(boost::make_shared<ApplyingWrite>());
    const auto bytes = Fixtures::RecipeElementFileBytes(spec);
    Fixtures::WriteRecipeFiles(dir.Path(), "Big", bytes, bytes, {});
    // The data file is made from the element file read back, so the recipe files have to be
    // written before this.
    Recipe::RecipeFile file;
    file.ReadElementFile(dir.File("appl/Big.ref"), Recipe::ReferenceElementFile);
    file.CreateDataFile(dir.File("data/Big.tab"));
  }
  // Runs before the members are destroyed, so the store is uninstalled while it still exists.
  ~BigRecipeFiles() {
    Tag::CommunicationAccess::Instance().SetAssignAndSyncWrite(nullptr);
    ValueStoreAbs::Install(nullptr);
  }

  RecipeManager::Environment Environment() const {
    RecipeManager::Environment environment;
    const std::string project = dir.Path();
    // The lambda holds its own copy of the path, not a reference to this object.
    environment.projectDirectory = [project] { return project; };
    return environment;
  }
  static std::unique_ptr<Recipe::RecipeDefinition> Definition() {
    Fixtures::RecipeRecordSpec record;
    record.nameText = 1;
    record.folderText = 2;
    const auto bytes = Fixtures::RecipeRecordBytes(record);
    // Text 1 gives the recipe name and any other id the folder, matching the ids set in the record
    // above.
    return std::unique_ptr<Recipe::RecipeDefinition>(new Recipe::RecipeDefinition(
        0, bytes.data(), {}, [](std::uint32_t id) { return id == 1 ? "Big" : "data"; },
        [](std::int32_t) -> Value* { return nullptr; }, 0));
  }

  Fixtures::TestValueStore store;
  Fixtures::TempDir dir;
};

}  // namespace Bench
