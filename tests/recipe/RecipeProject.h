// A project folder with one recipe "Mix" for the recipe data and data base
// tests: three tags (a 32-bit integer, a float and an 8-character text),
// an entry-index and an entry-name tag, the element files and a data file,
// and a recipe manager that records its user-log events, splash texts and
// stored current entries.
#pragma once

#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fixtures/TestValueStore.h"
#include "tests/recipe/RecipeTestSupport.h"

#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "recipe/RecipeDefinition.h"
#include "app/factory/RecipeFunctions.h"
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

class RecipeProject : public ::testing::Test {
protected:
    void SetUp() override {
        messages = RecordMessages();
        store.InsertBucket(0, 1, 10);
        store.SetValue(TempTag, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<int>(0)));
        store.SetValue(SpeedTag, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<float>(0)));
        store.SetValue(LabelTag,
                       KPN::Utility::OptionalOwner<Value>::Own(new StringValue(8, DataModel::StrEncoding::Utf8)));
        store.SetValue(IndexTag, KPN::Utility::OptionalOwner<Value>::Own(new NumericValue<unsigned short>(0)));
        store.SetValue(NameTag,
                       KPN::Utility::OptionalOwner<Value>::Own(new StringValue(8, DataModel::StrEncoding::Utf8)));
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
        auto tags = [this](std::int32_t id) { return store.GetValue(static_cast<std::uint32_t>(id)); };
        manager->AddRecipe(std::unique_ptr<Recipe::RecipeDefinition>(
            new Recipe::RecipeDefinition(0, record.data(), rangeBytes, texts, tags, 0)));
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
        for (std::uint16_t id = 0x0800; id <= 0x0825; ++id)
            masks[id] = 7;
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
    void WriteMix(const std::vector<std::string>& lines) {
        std::vector<std::string> all{MixHeader()};
        all.insert(all.end(), lines.begin(), lines.end());
        const auto bytes = Fixtures::RecipeElementFileBytes(MixElements(static_cast<std::uint16_t>(lines.size())));
        Fixtures::WriteRecipeFiles(dir.Path(), "Mix", bytes, bytes, all);
    }
    std::vector<std::string> MixFile() const { return Fixtures::ReadRecipeDataFile(dir.File("data/Mix.tab")); }
    Value& Tag(std::uint32_t id) { return *store.GetValue(id); }
    std::string Text(std::uint32_t id) { return Tag(id).ToString(); }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const Seen& seen : messages->seen)
            texts.push_back(seen.text);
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
