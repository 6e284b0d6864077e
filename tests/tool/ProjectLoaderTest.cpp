// The tool's project load with the table of tag names: composed names
// through the facade for plain tags, array elements and structure members;
// a project without names loads, names nothing and warns once; a table that
// cannot be read fails the load, and so does a project text beyond the end
// of the file, told to the operator as an unreadable file.
#include "tool/Factory.h"
#include "tool/ProjectLoader.h"

#include "app/project/Project.h"
#include "platform/comm/kq/Manager.h"
#include "project/file/ProjectFile.h"
#include "project/load/Factory.h"
#include "project/values/Value.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/store/TagNameTable.h"
#include "tags/store/ValueManager.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/RemoteControlObjects.h"
#include "tool/TestRunner.h"
#include "utility/ShowMessageBox.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Fixtures::CodeBool;
using Fixtures::CodeFloat;
using Fixtures::CodeInt16;
using Fixtures::CodeIntInt32;
using Fixtures::NoIndex;

int runtimeMode = 0;

class ToolLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KAVENO_DEVICE_DIR", (dir.Path() + "device").c_str(), 1);
    KPN::Utility::SetMessageBoxFunction(
        [this](const char* caption, const char* text, KPN::Utility::System::MT::Type flags) {
          boxes.push_back(std::string(caption) + ": " + text + " " + std::to_string(flags));
        });
    project.reset(new Project(false, false, false, false, &runtimeMode));
  }
  void TearDown() override {
    loader.reset();
    kq::Manager::Destroy();
    Tag::CommunicationAccess::Instance().SetNumCommunications(0);
    KPN::Utility::WorkQueue::Instance().ProcessPending();
    project.reset();
    ValueManager::Destroy();
    TagProbe::TestRunner::ResetCommunicationTable();
    KPN::Utility::SetMessageBoxFunction(KPN::Utility::MessageBoxFunction());
    // The load started the remote-control channel of this test's device
    // directory, whose objects the system keeps after the process.
    TestSupport::UnlinkRemoteControlObjects();
    unsetenv("KAVENO_DEVICE_DIR");
  }

  // One communication with a plain tag, an array and a structure (with a
  // substructure and an array element among its members), and an
  // internal tag; the ids of the named tags by their expected names.
  Fixtures::ProjectWriter Writer(bool names) {
    Fixtures::ProjectWriter w("names");
    w.SetTagNames(names);
    Fixtures::Communication line;
    line.name = "Line1";
    const std::uint8_t c = w.AddCommunication(line);
    ids["Speed"] = w.AddCommTag(c, "Speed", Fixtures::SpecOf(CodeInt16), 0x09);
    const std::uint32_t batch = w.AddArray(c, "Batch", CodeInt16, 3, 0x09);
    ids["Batch[0]"] = batch;
    ids["Batch[2]"] = batch + 2;
    const std::vector<std::uint32_t> oven = w.AddStruct(c, "Oven",
                                                        {{"Heat", false, 1, false, NoIndex, CodeBool},
                                                         {"Zones", true, 1},
                                                         {"Zone1", false, 2, false, NoIndex, CodeInt16},
                                                         {"Slot", false, 2, true, 4, CodeFloat},
                                                         {"Temp", false, 1, false, NoIndex, CodeFloat}},
                                                        0x09);
    ids["Oven.Heat"] = oven[0];
    ids["Oven.Zones.Zone1"] = oven[2];
    ids["Oven.Zones.Slot[4]"] = oven[3];
    ids["Oven.Temp"] = oven[4];
    ids[""] = w.AddTag(Fixtures::SpecOf(CodeIntInt32));
    return w;
  }

  bool Load(const Fixtures::ProjectWriter& w) {
    w.WriteTo(dir.Path());
    TagProbe::Factory factory;
    const boost::shared_ptr<KPN::DeSer::Factory> deserialization = factory.CreateDeserializationFactory();
    TagProbe::ProjectLoader::Hooks hooks;
    hooks.createConfiguration = [&](ProjectAbs& p, const std::string& name) {
      configuration = factory.CreateConfiguration(p, name);
      return configuration;
    };
    file.reset(new KPN::DeSer::ProjectFile(dir.Path(), ""));
    if (!file->Open()) return false;
    loader.reset(new TagProbe::ProjectLoader);
    return loader->Load(dir.Path(), file->GetHeader(), file->GetReader(), *deserialization, *project, hooks);
  }

  std::string NameOf(std::uint32_t id) {
    const Value* value = ValueManager::Instance()->GetValue(id);
    EXPECT_NE(nullptr, value) << id;
    return value ? TagProbe::NamesOf(*project)(*value) : "?";
  }

  Fixtures::TempDir dir;
  std::unique_ptr<Project> project;
  std::unique_ptr<KPN::DeSer::ProjectFile> file;
  std::unique_ptr<TagProbe::ProjectLoader> loader;
  boost::shared_ptr<ConfigAbs> configuration;
  std::map<std::string, std::uint32_t> ids;
  std::vector<std::string> boxes;
};

const std::string NoNamesBox =
    "TagProbe: Names of tags are not available for the project. To allow displaying names of tags, you need to "
    "compile the project with UserLogger active. 261";

TEST_F(ToolLoad, TagsAreNamedFromTheTableOfTagNames) {
  ASSERT_TRUE(Load(Writer(true)));
  EXPECT_GT(project->GetTagNameTable().GetNodeCount(), 0u);
  for (const auto& tag : ids) EXPECT_EQ(tag.first, NameOf(tag.second));
  EXPECT_FALSE(TagProbe::WarnWithoutTagNames(*project));
  EXPECT_TRUE(boxes.empty());
  // The screens' prefetch file where the runtime looks for it too.
  EXPECT_EQ(dir.Path() + "appl/names.spf", project->GetSpfFilePath());
}

TEST_F(ToolLoad, AProjectWithoutNamesLoadsAndWarns) {
  ASSERT_TRUE(Load(Writer(false)));
  EXPECT_EQ(0u, project->GetTagNameTable().GetNodeCount());
  for (const auto& tag : ids) EXPECT_EQ("", NameOf(tag.second)) << tag.first;
  EXPECT_TRUE(TagProbe::WarnWithoutTagNames(*project));
  EXPECT_EQ(std::vector<std::string>{NoNamesBox}, boxes);
}

TEST_F(ToolLoad, TheToolReadsTheTableEvenWhenTheHeaderSaysNone) {
  // The runtime reads the table only when the header says the project
  // carries it; the tool always does.
  Fixtures::ProjectWriter w = Writer(true);
  w.SetHeaderByte(453, 0);
  ASSERT_TRUE(Load(w));
  EXPECT_EQ("Oven.Zones.Slot[4]", NameOf(ids["Oven.Zones.Slot[4]"]));
}

TEST_F(ToolLoad, ATableOutsideTheFileFailsTheLoad) {
  Fixtures::ProjectWriter w = Writer(true);
  w.SetHeaderByte(467, 0x7F);  // the table's offset far beyond the end
  EXPECT_FALSE(Load(w));
}

TEST_F(ToolLoad, AProjectTextBeyondTheFileFailsTheLoadAsAnUnreadableFile) {
  struct Recorder : SystemMessage::Observer {
    void Notify(SystemMessage::ID id, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
      messages.push_back(std::to_string(id) + " " + text);
    }
    std::vector<std::string> messages;
  };
  const boost::shared_ptr<Recorder> recorder = boost::make_shared<Recorder>();
  SystemMessage::RegisterObserver(recorder);
  Fixtures::ProjectWriter w = Writer(true);
  w.AddStringRecord(Fixtures::StringTable::Project, Fixtures::StringRecord{9999, "far", -1, 0x7FFFFFF0u});
  EXPECT_FALSE(Load(w));
  SystemMessage::ClearObservers();
  EXPECT_EQ(std::vector<std::string>{"2 Can't find or read from file '" + dir.Path() + "appl/names@.kvp' !"},
            recorder->messages);
}

}  // namespace
