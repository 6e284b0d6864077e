// Broken projects fail with a clear message and without a crash.

#include "tests/project/ProjectLoadFixture.h"

#include "project/file/SectionReader.h"
#include "project/tags/Identifiers.h"

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <regex>

using namespace ProjectTest;
using Fixtures::Break;
using Fixtures::MemberSpec;
using Fixtures::NoIndex;
using Fixtures::SpecOf;
using Fixtures::TagSpec;

namespace {

// Ids follow the order of adding: the six doubles take 0 to 5 and the array 6 to 9, so a tag that
// a test adds next is tag 10. The writer is returned before anything is written, which lets a test
// change the project before WriteTo.
Fixtures::ProjectWriter SmallProject() {
  Fixtures::ProjectWriter w("small");
  w.AddCommunication(Fixtures::Communication{});
  for (int i = 0; i < 6; ++i) w.AddCommTag(0, "T" + std::to_string(i), SpecOf(Fixtures::CodeDouble));
  w.AddArray(0, "A", Fixtures::CodeInt16, 4);
  w.AddAddressText("X");
  w.AddGateway(0, 1);
  return w;
}

// The outcome of a load: false, an exception text, or a system message.
std::string Outcome(ProjectLoadTest& test, const std::function<bool()>& load, const MessageRecorder& recorder) {
  // The prefix tells the ways out apart, so an expected text pins both the message and how the
  // load ended. With no message recorded, nothing follows the prefix.
  try {
    if (load()) return "loaded";
    return "false: " + (recorder.messages.empty() ? std::string() : recorder.messages.back().text);
  } catch (const ShutDownError&) {
    return "shutdown: " + (recorder.messages.empty() ? std::string() : recorder.messages.back().text);
  } catch (const std::exception& e) {
    return std::string("exception: ") + e.what();
  }
  (void)test;
}

struct BrokenCase {
  Break damage;
  const char* expected;  // regular expression
};

// ProjectLoadTest already is a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second ::testing::Test base.
class BrokenFileTest : public ProjectLoadTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, FailsWithAClearMessage) {
  Fixtures::ProjectWriter w = SmallProject();
  w.WriteTo(dir.Path(), GetParam().damage);
  const std::string outcome = Outcome(
      *this, [this] { return LoadWritten(); }, *recorder);
  // A match anywhere in the outcome is enough: patterns without ^ leave the prefix open, those
  // with ^ and $ fix the whole text.
  EXPECT_TRUE(std::regex_search(outcome, std::regex(GetParam().expected))) << outcome;
}

// 2147483632 records of 20 bytes are 42949672640 bytes, more than 32 bits can hold, so that case
// covers the multiplication as well. A truncated tag section may be noticed in 'tag' or in 'tag
// comm', hence the optional part of the pattern. AddressTextsPastEnd is the one damage in this
// list that still loads.
INSTANTIATE_TEST_SUITE_P(
    Variants, BrokenFileTest,
    ::testing::Values(
        BrokenCase{Break::Signature, "^shutdown: Header information in file is invalid \\(Signature\\) !$"},
        BrokenCase{Break::Version, "^shutdown: Header information in file is invalid \\(\nProject compiler"},
        BrokenCase{Break::SizeField, "^shutdown: Header information in file is invalid \\(File Size\\) !$"},
        BrokenCase{Break::TooShort, "^shutdown: Header information in file is invalid \\(File Size\\) !$"},
        BrokenCase{Break::TruncateTags, "section 'tag( comm)?'"},
        BrokenCase{Break::TagCountHuge, "section 'tag': 2147483632 records of 20 bytes"},
        BrokenCase{Break::TagCommCountHuge, "section 'tag comm'"},
        BrokenCase{Break::TextTableHuge, "^false: Can't find or read from file '.*small@\\.kvp' !$"},
        BrokenCase{Break::GatewayCountHuge, "section 'gateway'"}, BrokenCase{Break::AddressTextsPastEnd, "^loaded$"}));

// The same in a project whose tags go to their communication while the tag
// section is read (no gateways): refused before any room is made for that
// many tags.
TEST_F(ProjectLoadTest, AHugeTagCountIsRefusedBeforeRoomIsMadeForIt) {
  Fixtures::ProjectWriter w("ahead");
  w.AddCommunication(Fixtures::Communication{});
  for (int i = 0; i < 6; ++i) w.AddCommTag(0, "T" + std::to_string(i), SpecOf(Fixtures::CodeDouble));
  w.WriteTo(dir.Path(), Break::TagCountHuge);
  // ru_maxrss is the peak of the process and does not fall again, so the difference is how far
  // this load raised it. The first reading comes after WriteTo, which keeps the writing of the
  // project out of the measurement.
  struct rusage before, after;
  getrusage(RUSAGE_SELF, &before);
  const std::string outcome = Outcome(
      *this, [this] { return LoadWritten(); }, *recorder);
  getrusage(RUSAGE_SELF, &after);
  EXPECT_TRUE(std::regex_search(outcome, std::regex("section 'tag': 2147483632 records of 20 bytes"))) << outcome;
  // In KiB: far below the 2 GiB of a byte per tag.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024);
}

// No tag refers to the added record, so the refusal comes from reading the section itself. It ends
// in false with a recorded message, not in an exception.
TEST_F(ProjectLoadTest, MemberDescriptionsBeyondTheFileAreAWrongFileStructure) {
  Fixtures::ProjectWriter w = SmallProject();
  std::vector<std::uint8_t> record(36, 0);
  record[0] = 40;    // member descriptions follow
  record[6] = 0x60;  // 0xEA60 of them: far more than the file holds
  record[7] = 0xEA;
  w.AddCommRecord(record);
  w.WriteTo(dir.Path());
  EXPECT_EQ(Outcome(
                *this, [this] { return LoadWritten(); }, *recorder),
            "false: Wrong file structure (tag comm)");
}

TEST_F(ProjectLoadTest, UnknownDataTypeCodeNamesCodeAndTag) {
  Fixtures::ProjectWriter w = SmallProject();
  w.AddTag(SpecOf(14));
  w.WriteTo(dir.Path());
  EXPECT_EQ(Outcome(
                *this, [this] { return LoadWritten(); }, *recorder),
            "exception: Unknown data type code 14 of tag 10");
}

// One tag whose own data stops the load, and the full text of the exception, which is compared
// exactly and not as a pattern.
struct TrailerCase {
  TagSpec tag;
  const char* expected;
};

class BadTrailerTest : public ProjectLoadTest, public ::testing::WithParamInterface<TrailerCase> {};

TEST_P(BadTrailerTest, StopsTheLoad) {
  Fixtures::ProjectWriter w = SmallProject();
  w.AddTag(GetParam().tag);
  w.WriteTo(dir.Path());
  EXPECT_EQ(Outcome(
                *this, [this] { return LoadWritten(); }, *recorder),
            GetParam().expected);
}

TagSpec Encoding15() {
  TagSpec t = SpecOf(Fixtures::CodeString);
  t.encoding = 15;
  return t;
}
TagSpec BadDuration() {
  TagSpec t = SpecOf(Fixtures::CodeDuration);
  t.durationByte = 1;
  return t;
}
TagSpec BadSystemId() {
  TagSpec t = SpecOf(Fixtures::CodeSysUInt16);
  // 0x42 is 66, the decimal number in the expected message.
  t.functionId = 0x42;
  return t;
}
TagSpec LimitBeyondBuckets() {
  TagSpec t = SpecOf(Fixtures::CodeInt16);
  t.limits.none = false;
  // The limit is the value of another tag. With this one the project has 11 tags, so id 5000 lies
  // far past the last, and the search already ends at the bucket.
  t.limits.upper = Fixtures::Limit::Tag(5000);
  return t;
}

INSTANTIATE_TEST_SUITE_P(
    Trailers, BadTrailerTest,
    ::testing::Values(
        TrailerCase{Encoding15(), "exception: TagDefContainerDeserializer::DeserializeString() internal error!"},
        TrailerCase{BadDuration(),
                    "exception: TagDefinitionContainerDeserializer::DeserializeDuration() invalid format"},
        TrailerCase{BadSystemId(), "exception: unknown system value function ID 66"},
        TrailerCase{LimitBeyondBuckets(), "exception: Cannot find bucket for tagID=5000"}));

TEST_F(ProjectLoadTest, StructLevelJump) {
  Fixtures::ProjectWriter w("jump");
  w.AddCommunication(Fixtures::Communication{});
  // The third value is the member's level: 1, 1, then 3. The last member goes two levels deeper at
  // once, with nothing at level 2 to hold it.
  w.AddStruct(0, "S", {MemberSpec{"a", false, 1}, MemberSpec{"b", false, 1}, MemberSpec{"c", false, 3}});
  w.WriteTo(dir.Path());
  EXPECT_EQ(Outcome(
                *this, [this] { return LoadWritten(); }, *recorder),
            "exception: KVP file inconsistent: struct level");
}

TEST_F(ProjectLoadTest, GatewayWithInvalidTagId) {
  Fixtures::ProjectWriter w = SmallProject();
  // All bits set is refused as an id, with another message than 900 in the next test, which is
  // well formed but belongs to no tag.
  w.AddGateway(0xFFFFFFFF, 2);
  w.WriteTo(dir.Path());
  EXPECT_EQ(Outcome(
                *this, [this] { return LoadWritten(); }, *recorder),
            "exception: TagID is invalid");
}

TEST_F(ProjectLoadTest, GatewayToAMissingTag) {
  Fixtures::ProjectWriter w = SmallProject();
  w.AddGateway(3, 900);
  w.WriteTo(dir.Path());
  EXPECT_EQ(Outcome(
                *this, [this] { return LoadWritten(); }, *recorder),
            "exception: deser: gateway: cannot get master or slave value");
}

// The small project couples tag 0 (master) to tag 1 (slave); each case adds
// one more pair.
struct GatewayCase {
  std::uint32_t master, slave;
  const char* expected;
};

class BadGatewayTest : public ProjectLoadTest, public ::testing::WithParamInterface<GatewayCase> {};

TEST_P(BadGatewayTest, IsRefusedWithItsReason) {
  Fixtures::ProjectWriter w = SmallProject();
  w.AddGateway(GetParam().master, GetParam().slave);
  w.WriteTo(dir.Path());
  EXPECT_EQ(Outcome(
                *this, [this] { return LoadWritten(); }, *recorder),
            GetParam().expected);
}

// In the first pair tag 1 would get master 2 beside its master 0. In the last one tag 1, the slave
// of 0, would itself be the master of 3, so chains are refused as well as shared slaves.
INSTANTIATE_TEST_SUITE_P(
    Pairs, BadGatewayTest,
    ::testing::Values(GatewayCase{2, 1, "exception: Gateway is invalid: slave tag has multiple masters"},
                      // The same pair twice is not merged: the slave has two masters.
                      GatewayCase{0, 1, "exception: Gateway is invalid: slave tag has multiple masters"},
                      GatewayCase{1, 3, "exception: Gateway is invalid: tag id is listed as master and slave"}));

TEST_F(ProjectLoadTest, MoreThanEightCommunicationsAreRefused) {
  Fixtures::ProjectWriter w("many");
  for (int i = 0; i < 9; ++i) w.AddCommunication(Fixtures::Communication{});
  // Nine communications have the indexes 0 to 8, so this tag belongs to the ninth, the first one
  // over the limit. The project is refused as a whole; the extra communication is not just left
  // out.
  w.AddCommTag(8, "X", SpecOf(Fixtures::CodeBool));
  w.WriteTo(dir.Path());
  EXPECT_EQ(Outcome(
                *this, [this] { return LoadWritten(); }, *recorder),
            "false: The project has 9 communications, but at most 8 are supported");
}

}  // namespace
