// The runtime's project load fills the facade's table of tag names through
// its tag services, but only for a project that says it carries the table.
#include "app/project/Project.h"
#include "platform/comm/kq/Manager.h"
#include "project/file/ProjectFile.h"
#include "project/load/Factory.h"
#include "project/load/ProjectLoad.h"
#include "project/values/Value.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/module/LoadServices.h"
#include "tags/store/TagNameTable.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TestValueStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Writes a small project to a temporary directory, loads it in runtime mode and asks the facade
// for tag names. Writer must run before NameOf is used, because it is what stores the tag ids in
// speed and batch.
class RuntimeTagNames : public ::testing::Test {
 protected:
  void SetUp() override { setenv("KAVENO_DEVICE_DIR", (dir.Path() + "device").c_str(), 1); }
  void TearDown() override {
    // The load parameters were built from the file's header and reader, so they go first. The
    // manager and the communication count are process-wide and are put back here, or the next test
    // would start with the communication of this one.
    parameters.reset();
    kq::Manager::Destroy();
    Tag::CommunicationAccess::Instance().SetNumCommunications(0);
    project.reset();
    unsetenv("KAVENO_DEVICE_DIR");
  }

  // A plain tag and an array on one communication, with tag names.
  Fixtures::ProjectWriter Writer() {
    Fixtures::ProjectWriter w("names");
    w.SetTagNames(true);
    Fixtures::Communication line;
    line.name = "Line1";
    const std::uint8_t c = w.AddCommunication(line);
    speed = w.AddCommTag(c, "Speed", Fixtures::SpecOf(Fixtures::CodeInt16), 0x09);
    // The three elements take consecutive ids starting at batch, so batch + 2 is "Batch[2]".
    batch = w.AddArray(c, "Batch", Fixtures::CodeInt16, 3, 0x09);
    return w;
  }

  // Returns false when the file cannot be opened, while an unreadable name table comes out as an
  // exception. The file and parameters are members, so they live on after the call.
  bool Load(const Fixtures::ProjectWriter& w) {
    w.WriteTo(dir.Path());
    file.reset(new KPN::DeSer::ProjectFile(dir.Path(), ""));
    if (!file->Open()) return false;
    parameters.reset(new KPN::DeSer::ProjectLoadParameters(dir.Path(), file->GetHeader(), file->GetReader(), factory,
                                                           services, KPN::DeSer::LoadMode::Runtime));
    return KPN::DeSer::LoadProject(*parameters, *project);
  }

  // The result starts empty, so a tag for which no name is supplied gives "".
  std::string NameOf(std::uint32_t id) {
    std::string name;
    return project->GetTagDisplayName(name, store.GetValue(id));
  }

  Fixtures::TempDir dir;
  int runtimeMode = 0;
  std::unique_ptr<Project> project{new Project(false, false, false, false, &runtimeMode)};
  Fixtures::TestValueStore store;
  // Holds the address of store, which therefore has to be declared first.
  Tag::LoadServices services{&store, nullptr, nullptr};
  KPN::DeSer::DeserializationFactory factory;
  std::unique_ptr<KPN::DeSer::ProjectFile> file;
  std::unique_ptr<KPN::DeSer::ProjectLoadParameters> parameters;
  std::uint32_t speed = 0, batch = 0;
};

TEST_F(RuntimeTagNames, AProjectThatCarriesTheTableIsNamed) {
  ASSERT_TRUE(Load(Writer()));
  EXPECT_EQ("Speed", NameOf(speed));
  EXPECT_EQ("Batch[0]", NameOf(batch));
  EXPECT_EQ("Batch[2]", NameOf(batch + 2));
}

// Header byte 36 below 5 and bit 0 of byte 453 say that the project
// carries the table; otherwise the runtime leaves it unread.
struct HeaderCase {
  const char* what;
  std::size_t offset;
  std::uint8_t value;
};

// Reuses the fixture above and adds only the parameter access, so the header cases load the same
// project.
class RuntimeTagNamesByHeader : public RuntimeTagNames, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(RuntimeTagNamesByHeader, NothingIsRead) {
  Fixtures::ProjectWriter w = Writer();
  // Changes one byte of an otherwise valid project, so that byte alone decides the outcome.
  w.SetHeaderByte(GetParam().offset, GetParam().value);
  ASSERT_TRUE(Load(w));
  // The empty table shows that nothing was loaded; an empty name alone could also come from a
  // failed lookup.
  EXPECT_EQ(0u, project->GetTagNameTable().GetNodeCount());
  EXPECT_EQ("", NameOf(speed));
}

// Each case breaks one of the two conditions: 0x00 clears bit 0 of byte 453, and 5 is the first
// value of byte 36 that is no longer below 5.
INSTANTIATE_TEST_SUITE_P(Header, RuntimeTagNamesByHeader,
                         ::testing::Values(HeaderCase{"NoTableFlag", 453, 0x00}, HeaderCase{"Byte36Is5", 36, 5}),
                         [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.what; });

TEST_F(RuntimeTagNames, AnUnreadableTableFailsTheLoad) {
  Fixtures::ProjectWriter w = Writer();
  w.SetHeaderByte(467, 0x7F);  // the table's offset far beyond the end
  EXPECT_THROW(Load(w), KPN::DeSer::ProjectFileError);
}

}  // namespace
