// The project file's prefix check, finding the file in appl/, and the
// bounded section reading.

#include "tests/project/ProjectLoadFixture.h"

#include "project/file/FilePrefix.h"
#include "utility/FileStream.h"

#include <cstdio>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace ProjectTest;
using Fixtures::Break;

namespace {

struct PrefixCase {
  Break damage;
  KPN::DeSer::FilePrefixResult expected;
  const char* text;
};

class PrefixTest : public ProjectLoadTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixTest, EachFaultRaisesMessage12AndEndsTheStart) {
  Fixtures::ProjectWriter writer;
  const std::string path = writer.WriteTo(dir.Path(), GetParam().damage);
  KPN::Utility::FileStream stream;
  ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
  EXPECT_THROW(KPN::DeSer::CheckFilePrefix(stream, KPN::DeSer::FileKindProject), ShutDownError);
  ASSERT_EQ(recorder->messages.size(), 1u);
  EXPECT_EQ(recorder->messages[0].id, 12);
  EXPECT_EQ(recorder->messages[0].text,
            std::string("Header information in file is invalid (") + GetParam().text + ") !");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrefixTest,
    ::testing::Values(PrefixCase{Break::TooShort, KPN::DeSer::PrefixFileSize, "File Size"},
                      PrefixCase{Break::SizeField, KPN::DeSer::PrefixFileSize, "File Size"},
                      PrefixCase{Break::Signature, KPN::DeSer::PrefixSignature, "Signature"},
                      PrefixCase{Break::Version, KPN::DeSer::PrefixVersion,
                                 "\nProject compiler version: 10.6 [28] (10006028)\nRuntime compiler version: "
                                 "10.6 [27] (10006027)"}));

// With a service that continues, the check tells which test failed.
class ContinuingObserver : public SystemMessage::Observer {
 public:
  void Notify(SystemMessage::ID, const std::string&, SystemMessage::Level, SystemMessage::Action) override {}
};

TEST_F(ProjectLoadTest, PrefixResultsForEveryKind) {
  Fixtures::ProjectWriter writer;
  const std::string path = writer.WriteTo(dir.Path());
  KPN::Utility::FileStream stream;
  ASSERT_TRUE(stream.Open(path, KPN::Utility::FileStream::ModeRead));
  EXPECT_EQ(KPN::DeSer::CheckFilePrefix(stream, KPN::DeSer::FileKindProject), KPN::DeSer::PrefixValid);
  EXPECT_TRUE(recorder->messages.empty());

  // A recipe file: signature RCPREF, file-kind version at 20 below 5.
  std::vector<std::uint8_t> recipe(32, 0);
  const char sig[] = "RCPREF";
  std::copy(sig, sig + 6, recipe.begin());
  recipe[8] = 32;
  recipe[12] = 1;  // another format version: not checked for recipes
  recipe[20] = 4;
  const std::string recipePath = dir.Path() + "r.bin";
  std::ofstream(recipePath, std::ios::binary).write(reinterpret_cast<const char*>(recipe.data()), 32);
  KPN::Utility::FileStream r;
  ASSERT_TRUE(r.Open(recipePath, KPN::Utility::FileStream::ModeRead));
  EXPECT_THROW(KPN::DeSer::CheckFilePrefix(r, KPN::DeSer::FileKindRecipe), ShutDownError);
  EXPECT_TRUE(recorder->Has("Header information in file is invalid (Recipe file version) !"));

  recipe[20] = 5;
  std::ofstream(recipePath, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(recipe.data()), 32);
  KPN::Utility::FileStream r2;
  ASSERT_TRUE(r2.Open(recipePath, KPN::Utility::FileStream::ModeRead));
  EXPECT_EQ(KPN::DeSer::CheckFilePrefix(r2, KPN::DeSer::FileKindRecipe), KPN::DeSer::PrefixValid);
}

TEST_F(ProjectLoadTest, NoMatchingFileFound) {
  EXPECT_THROW(KPN::DeSer::FindProjectFileName(dir.Path(), ""), ShutDownError);
  ASSERT_EQ(recorder->messages.size(), 1u);
  EXPECT_EQ(recorder->messages[0].id, 5);
  EXPECT_EQ(recorder->messages[0].text, "No matching file found (" + dir.Path() + "appl/*@.kvp) !");
}

// A project file that is found but cannot be opened ends the start and says
// which file it was. The suite runs as root, whom no file mode keeps from
// reading, so the file is a link to nothing: listed, but not openable.
TEST_F(ProjectLoadTest, AFileThatCannotBeOpenedIsReported) {
  ::mkdir((dir.Path() + "appl").c_str(), 0755);
  const std::string path = dir.Path() + "appl/plant@.kvp";
  ASSERT_EQ(0, ::symlink((dir.Path() + "gone.kvp").c_str(), path.c_str()));
  KPN::DeSer::ProjectFile file(dir.Path(), "");
  EXPECT_THROW(file.Open(), ShutDownError);
  ASSERT_EQ(recorder->messages.size(), 1u) << recorder->All();
  EXPECT_EQ(recorder->messages[0].id, 2);
  EXPECT_EQ(recorder->messages[0].text, "Can't find or read from file '" + path + "' !");
}

TEST_F(ProjectLoadTest, MoreThanOneProjectUsesTheFirst) {
  Fixtures::ProjectWriter("alpha").WriteTo(dir.Path());
  Fixtures::ProjectWriter("beta").WriteTo(dir.Path());
  EXPECT_EQ(KPN::DeSer::FindProjectFileName(dir.Path(), ""), "alpha@.kvp");
  ASSERT_EQ(recorder->messages.size(), 1u);
  EXPECT_EQ(recorder->messages[0].id, 1);
  EXPECT_EQ(recorder->messages[0].text, " More than 1 project in directory (alpha@.kvp, beta@.kvp,.. )");
}

TEST_F(ProjectLoadTest, VisualisationNameSelectsItsFile) {
  Fixtures::ProjectWriter("main").WriteTo(dir.Path());
  Fixtures::ProjectWriter("web", "V").WriteTo(dir.Path());
  EXPECT_EQ(KPN::DeSer::FindProjectFileName(dir.Path(), "V"), "web@V.kvp");
  EXPECT_EQ(KPN::DeSer::FindProjectFileName(dir.Path(), ""), "main@.kvp");
  EXPECT_TRUE(recorder->messages.empty());
}

// The file's ending is found in any case, and a file found once is not
// taken for two projects.
TEST_F(ProjectLoadTest, TheEndingIsFoundInAnyCase) {
  for (const char* ending : {".kvp", ".KVP", ".Kvp"}) {
    SCOPED_TRACE(ending);
    const std::string written = Fixtures::ProjectWriter("plant").WriteTo(dir.Path());
    const std::string name = std::string("plant@") + ending;
    ASSERT_EQ(0, std::rename(written.c_str(), (dir.Path() + "appl/" + name).c_str()));
    EXPECT_EQ(KPN::DeSer::FindProjectFileName(dir.Path(), ""), name);
    EXPECT_TRUE(recorder->messages.empty());
    std::remove((dir.Path() + "appl/" + name).c_str());
  }
}

}  // namespace
