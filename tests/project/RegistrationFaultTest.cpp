// Faults of communication creation and tag registration give their system
// messages, and the debug printout of the tag sets.

#include "tests/project/ProjectLoadFixture.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "project/tags/CommunicationSet.h"
#include "project/tags/Identifiers.h"
#include "project/tags/TagRuntimeData.h"
#include "project/tags/TagSetPrinter.h"
#include "project/values/BoolValue.h"

#include <regex>

using namespace ProjectTest;
using Fixtures::MemberSpec;
using Fixtures::NoIndex;
using Fixtures::TagSpec;

namespace {

// Sets the type code alone; the other fields keep the defaults of TagSpec, and a test that needs a
// functionId or commRecord adds it afterwards.
TagSpec Spec(std::uint8_t code) {
  TagSpec t;
  t.code = code;
  return t;
}

// The lines go into the communication's settings, where they steer the simulation, such as
// RejectTags or RefuseCreation. With inIni false the communication is in the project but has no
// section in comm.ini.
Fixtures::Communication Comm(const std::vector<std::string>& lines = {}, bool inIni = true) {
  Fixtures::Communication c;
  c.extraLines = lines;
  c.inIni = inIni;
  return c;
}

// Missing settings make the load return false, unlike a refused creation, which is only reported.
// The fault in the middle one of three communications shows that the loop over them goes on after
// it.
TEST_F(ProjectLoadTest, CommunicationWithoutSettingsFailsTheLoadButOthersAreCreated) {
  Fixtures::ProjectWriter w("three");
  w.AddCommunication(Comm());
  w.AddCommunication(Comm({}, false));
  w.AddCommunication(Comm());
  EXPECT_FALSE(Load(w));
  ASSERT_EQ(recorder->messages.size(), 1u) << recorder->All();
  EXPECT_EQ(recorder->messages[0].text,
            "Communication 1: No section [Communication1] in '" + dir.Path() + "appl/comm.ini'");
  // Communications 0 and 2 exist in the manager; status values for both.
  EXPECT_EQ(project.GetTagRuntimeData().GetCommunicationStatusCount(), 2u);
  // The survivors keep their project indexes: the third communication stays number 2 and does not
  // move up to the free place 1.
  EXPECT_EQ(project.GetCommunicationNumber(0), 0);
  EXPECT_EQ(project.GetCommunicationNumber(2), 2);
}

// A refusal by the driver leaves the load successful. Two messages are expected in this order: the
// failed creation with the text from RefuseText, then one for the tags that are left out because
// of it.
TEST_F(ProjectLoadTest, RefusedCommunicationIsReportedAndItsTagsSkipped) {
  Fixtures::ProjectWriter w("refused");
  w.AddCommunication(Comm({"RefuseCreation=1", "RefuseText=no PLC here"}));
  w.AddCommunication(Comm());
  w.AddCommTag(0, "A", Spec(Fixtures::CodeInt16));
  w.AddCommTag(1, "B", Spec(Fixtures::CodeInt16));
  ASSERT_TRUE(Load(w)) << recorder->All();
  ASSERT_EQ(recorder->messages.size(), 2u) << recorder->All();
  EXPECT_EQ(recorder->messages[0].text, "Communication 0: Communication creation failed: no PLC here");
  EXPECT_EQ(recorder->messages[1].text,
            "No tags for the communication(s) 0 are registered, because the communications were not created");
  // Tag A is not even offered, so there is no line marked rejected for it, and communication 0
  // gets no finished call either.
  EXPECT_EQ(registrations.lines, (std::vector<std::string>{"1 simple(mode=0 life=0)"}));
  EXPECT_EQ(registrations.finished, (std::vector<std::uint8_t>{1}));
  // The status value of the refused communication is kept in its place.
  EXPECT_EQ(project.GetTagRuntimeData().GetCommunicationStatusCount(), 2u);
}

// Checks how the numbers are joined: commas between them and "and" before the last, so 0, 2 and 3
// for three refusals. Has searches for the text because the refused creations add messages of
// their own.
TEST_F(ProjectLoadTest, MissingCommunicationsAreListed) {
  Fixtures::ProjectWriter w("list");
  const std::vector<std::string> refuse = {"RefuseCreation=1"};
  w.AddCommunication(Comm(refuse));
  w.AddCommunication(Comm());
  w.AddCommunication(Comm(refuse));
  w.AddCommunication(Comm(refuse));
  ASSERT_TRUE(Load(w)) << recorder->All();
  EXPECT_TRUE(recorder->Has(
      "No tags for the communication(s) 0, 2 and 3 are registered, because the communications were not created"))
      << recorder->All();
}

// Here the communication exists and turns down a single tag by name. The load still succeeds, and
// the tag is offered to the observer with accepted false, which gives its line the ending "
// rejected".
TEST_F(ProjectLoadTest, RejectedTagIsReportedAndTheWalkGoesOn) {
  Fixtures::ProjectWriter w("reject");
  w.AddCommunication(Comm({"RejectTags=Bad"}));
  w.AddCommTag(0, "Bad", Spec(Fixtures::CodeInt16));
  w.AddCommTag(0, "Good", Spec(Fixtures::CodeInt16));
  ASSERT_TRUE(Load(w)) << recorder->All();
  ASSERT_EQ(recorder->messages.size(), 1u) << recorder->All();
  EXPECT_EQ(recorder->messages[0].text, "Communication REJECTES registration of tag");
  std::vector<std::string> lines = registrations.lines;
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"0 simple(mode=0 life=0)", "0 simple(mode=0 life=0) rejected"}));
}

// The tags of several communications reach each in the file's order, and
// a tag whose address fails stops the registration there: every tag before
// it, of whichever communication, is registered, none after it.
TEST_F(ProjectLoadTest, TagsReachTheirCommunicationsInOrderAndAFaultyAddressStopsWhereItStands) {
  Fixtures::ProjectWriter w("order");
  w.AddCommunication(Comm());
  w.AddCommunication(Comm());
  Fixtures::Communication numeric = Comm();
  numeric.addressMode = "numeric";
  w.AddCommunication(numeric);
  const std::uint32_t a0 = w.AddCommTag(0, "A0", Spec(Fixtures::CodeInt16));
  const std::uint32_t b0 = w.AddCommTag(1, "B0", Spec(Fixtures::CodeInt16));
  const std::uint32_t a1 = w.AddCommTag(0, "A1", Spec(Fixtures::CodeInt16));
  const std::uint32_t b1 = w.AddCommTag(1, "B1", Spec(Fixtures::CodeInt16));
  w.AddAddressText("DB");
  // A numeric address whose address text (byte 25) is not in the list.
  std::vector<std::uint8_t> record(36, 0);
  // Bytes 0 to 3 hold the record's length in little-endian order, so 36 fits into the first byte
  // alone. Byte 15 is the communication index, here 2 for the numeric one added last.
  record[0] = 36;
  record[15] = 2;
  record[24] = 1;
  // The list of address texts holds only "DB", so a lookup of number 9 fails and std::out_of_range
  // leaves the load.
  record[25] = 9;
  TagSpec faulty = Spec(Fixtures::CodeInt16);
  faulty.commRecord = w.AddCommRecord(record, {});
  w.AddTag(faulty);
  const std::uint32_t a2 = w.AddCommTag(0, "A2", Spec(Fixtures::CodeInt16));
  // The exception passes through LoadProject to the test. The store, the manager and the recorded
  // lines stay as they were at that moment, so the checks below can look at the half-finished
  // registration.
  EXPECT_THROW(Load(w), std::out_of_range);

  std::vector<std::string> lines = registrations.lines;
  std::sort(lines.begin(), lines.end());
  // Two lines for each of the communications 0 and 1, and none for 2: the faulty tag fails before
  // it is offered, and A2 behind it is not reached.
  EXPECT_EQ(lines, (std::vector<std::string>{"0 simple(mode=0 life=0)", "0 simple(mode=0 life=0)",
                                             "1 simple(mode=0 life=0)", "1 simple(mode=0 life=0)"}));
  // The mode query succeeds only on a communication that knows the tag's data. It can be asked for
  // A2 too, because the values of all tags exist before the registration starts.
  const auto registeredWith = [this](int comm, std::uint32_t tag) {
    kq::Core::Command::TagIOModeQuery query(ValueOf(tag)->GetData());
    return kq::Manager::Instance().GetCommunication(comm).Execute(query);
  };
  EXPECT_TRUE(registeredWith(0, a0) && registeredWith(0, a1) && registeredWith(1, b0) && registeredWith(1, b1));
  EXPECT_FALSE(registeredWith(0, a2));
  // Each communication's PLC took the addresses in the file's order.
  const std::shared_ptr<kq::Simulation::SimulatedPlc> plc0 = kq::Manager::Instance().GetSimulatedPlc(0);
  const std::shared_ptr<kq::Simulation::SimulatedPlc> plc1 = kq::Manager::Instance().GetSimulatedPlc(1);
  ASSERT_TRUE(plc0 && plc1);
  // The queries above prove that the tags are registered, these slots prove the order. Resolve
  // gives an unknown address the next free slot, so A2 gets 2 only if exactly two addresses came
  // before it.
  EXPECT_EQ(plc0->Resolve("A0"), 0u);
  EXPECT_EQ(plc0->Resolve("A1"), 1u);
  EXPECT_EQ(plc0->Resolve("A2"), 2u);  // new: never registered
  EXPECT_EQ(plc1->Resolve("B0"), 0u);
  EXPECT_EQ(plc1->Resolve("B1"), 1u);
}

// The tag has function F1 and so takes its cycle from the communication. As "abc" is no number,
// the load reports it and goes on with 10, seen as life=10; mode 8 is the mode of an F1 tag that
// is a master without options.
TEST_F(ProjectLoadTest, InvalidLifeTimeCycleFallsBackToTenSeconds) {
  Fixtures::ProjectWriter w("life");
  Fixtures::Communication c = Comm();
  c.lifeTimeCycle = "abc";
  w.AddCommunication(c);
  TagSpec sys = Spec(Fixtures::CodeSysUInt16);
  sys.functionId = 0xF1;
  w.AddCommTag(0, "Watchdog", sys);
  ASSERT_TRUE(Load(w)) << recorder->All();
  ASSERT_EQ(recorder->messages.size(), 1u) << recorder->All();
  EXPECT_EQ(recorder->messages[0].text,
            "LifeTimeCycle is invalid (use default 10s): Conversion error: Conversion of 'abc' to numeric type "
            "failed");
  EXPECT_EQ(registrations.lines, (std::vector<std::string>{"0 simple(mode=8 life=10)"}));
}

TEST(ToUnsignedShort, Conversions) {
  EXPECT_EQ(ToUnsignedShort("20"), 20);
  // 70000 is a number but above 65535, the largest 16-bit value; it must throw like text that is
  // no number, and not wrap round to 4464.
  for (const char* bad : {"abc", "70000", ""}) EXPECT_THROW(ToUnsignedShort(bad), KQL::BadConversion) << bad;
}

// With DateTimeEnabled the F2 tag is taken out of the simple set and put into the date-time slot,
// so of two tags one is left in the set. The single line is that of Other: an F2 tag registered
// the usual way would show mode=3.
TEST_F(ProjectLoadTest, DateTimeTagLeavesTheSetsAndIsRegisteredAsSpecialTag) {
  Fixtures::ProjectWriter w("clock");
  w.AddCommunication(Comm({"DateTimeEnabled=1", "DateTimeElements=0"}));
  TagSpec f2 = Spec(Fixtures::CodeSysUInt16);
  f2.functionId = 0xF2;
  w.AddCommTag(0, "Clock", f2);
  w.AddCommTag(0, "Other", Spec(Fixtures::CodeInt16));
  ASSERT_TRUE(Load(w)) << recorder->All();
  EXPECT_EQ(parameters->tagPart->GetTagSets().simple.size(), 1u);
  EXPECT_EQ(registrations.lines, (std::vector<std::string>{"0 simple(mode=0 life=0)"}));
  DateTimeSlot& slot = project.GetTagRuntimeData().GetDateTimeSlot(0);
  EXPECT_EQ(slot.current->Items().size(), 1u);
}

// The tags of the system functions F0, F1 and F2 (system values of the
// boolean, 32-bit and 16-bit kinds; a text system value of such an id is
// none of them) carry their function into their set entries; other tags
// carry none.
TEST_F(ProjectLoadTest, SystemFunctionTagsAreMarkedInTheirSetEntries) {
  struct Case {
    std::uint8_t code;
    std::uint8_t functionId;
    std::uint8_t functions;
  };
  // The position in this table is also the tag id, since the tags are added in this order to an
  // otherwise empty project. The fourth case has the id 0xF0 but a text kind, and the fifth a
  // fitting kind but another id; both must give 0.
  const Case cases[] = {
      {Fixtures::CodeSysBool, 0xF0, KPN::DeSer::Tag::SystemF0},
      {Fixtures::CodeSysUInt32, 0xF1, KPN::DeSer::Tag::SystemF1},
      {Fixtures::CodeSysUInt16, 0xF2, KPN::DeSer::Tag::SystemF2},
      {Fixtures::CodeSysString, 0xF0, 0},
      {Fixtures::CodeSysUInt32, 0x17, 0},
      {Fixtures::CodeInt16, 0, 0},
  };
  Fixtures::ProjectWriter w("functions");
  w.AddCommunication(Comm());
  for (const Case& c : cases) {
    TagSpec spec = Spec(c.code);
    spec.functionId = c.functionId;
    w.AddCommTag(0, "Tag", spec);
  }
  ASSERT_TRUE(Load(w)) << recorder->All();
  const KPN::DeSer::Tag::Deserializer& part = *parameters->tagPart;
  ASSERT_EQ(part.GetTagSets().simple.size(), std::size(cases));
  for (const KPN::DeSer::Tag::TagEntry& e : part.GetTagSets().simple) {
    // The set need not be in file order, so each entry finds its case by tag id and not by its
    // place.
    const std::uint32_t id = e.definition->tagId;
    ASSERT_LT(id, std::size(cases));
    EXPECT_EQ(unsigned(cases[id].functions), unsigned(e.systemFunctions)) << "tag " << id;
    EXPECT_EQ(unsigned(cases[id].functions), unsigned(part.GetContainer().SystemFunctionsOf(id))) << "tag " << id;
  }
  // An id that belongs to no tag gives 0 and does not throw.
  EXPECT_EQ(0u, part.GetContainer().SystemFunctionsOf(KPN::DeSer::Tag::InvalidTagIdValue));
}

// The project defines no tags at all, so the system values asked for here must come from the load
// itself. Setting value 112 has to reach the firstBusy hook exactly once and before Set returns,
// as seen is checked right after.
TEST_F(ProjectLoadTest, ProjectWithoutBusySystemValueStillLoads) {
  Fixtures::ProjectWriter w("busy");
  ASSERT_TRUE(Load(w)) << recorder->All();
  Value* busy = project.GetSystemValue(112);
  ASSERT_NE(busy, nullptr);
  std::vector<bool> seen;
  project.GetTagRuntimeData().firstBusy = [&seen](bool on) { seen.push_back(on); };
  busy->Set(true);
  EXPECT_EQ(seen, (std::vector<bool>{true}));
  for (std::uint32_t id : {132u, 136u, 113u, 120u}) EXPECT_NE(project.GetSystemValue(id), nullptr) << id;
}

TEST_F(ProjectLoadTest, EmptyProjectHoldsOnlyTheInternalEntries) {
  Fixtures::ProjectWriter w("empty");
  ASSERT_TRUE(Load(w)) << recorder->All();
  EXPECT_EQ(parameters->tagPart->GetContainer().Size(), 219u);
  // The internal entries take no room in the value store: there are 219 of them in the container
  // and still no bucket.
  EXPECT_EQ(store.BucketCount(), 0u);
}

// Three outcomes for a set of two communications: 0xFF has an exception of its own, 2 is just past
// the end and gives std::out_of_range, and 1 is a valid place where nothing was created yet, which
// gives an empty proxy without a throw.
TEST(CommunicationSetTest, InvalidIndexes) {
  int mode = 0;
  Project project(false, false, false, false, &mode);
  KPN::DeSer::Tag::PlexbuildKQLWrapper plexbuild;
  KPN::DeSer::Tag::CommunicationSet set(project, plexbuild, 2);
  try {
    set.GetProxy(0xFF);
    FAIL();
  } catch (const KPN::DeSer::Tag::InvalidCommIndex& e) {
    EXPECT_STREQ(e.what(), "CommIndex is invalid");
  }
  EXPECT_THROW(set.GetProxy(2), std::out_of_range);
  EXPECT_TRUE(set.GetProxy(1).IsEmpty());
}

// The printout with the addresses replaced by "ADDR".
std::string Masked(const std::string& text) {
  // A pointer may be printed as 0x with digits or, when null, as a plain 0. The longer form stands
  // first in the pattern; otherwise "pData=0x7f10" would match only up to the 0 and leave "x7f10"
  // behind. The names before the equals sign are kept by $1.
  return std::regex_replace(text, std::regex("(pValue|pData)=(0x[0-9a-f]+|0)"), "$1=ADDR");
}

// The expected ids follow the order of adding: Speed 0, Batch 1 and 2, Heat 3, Copy 4. The
// substructure marker and Zone, which has no tag, use up an element_index but no tag id, so Copy
// comes directly after Heat.
TEST_F(ProjectLoadTest, DebugPrintoutOfTheTagSets) {
  Fixtures::ProjectWriter w("print");
  w.AddCommunication(Comm());
  w.AddCommunication(Comm());
  w.AddCommTag(0, "Speed", Spec(Fixtures::CodeInt16));
  w.AddArray(0, "Batch", Fixtures::CodeUInt16, 2);
  w.AddStruct(0, "Oven",
              {MemberSpec{"Heat", false, 1, false, NoIndex, Fixtures::CodeBool}, MemberSpec{"", true, 1},
               MemberSpec{"Zone", false, 2, false, 4, Fixtures::CodeInt16, false}});
  const std::uint32_t slave = w.AddCommTag(1, "Copy", Spec(Fixtures::CodeInt16));
  // The first argument is the master's tag id, 0 for Speed. This link is what turns isMaster to no
  // for Copy; tags without a gateway are printed as masters.
  w.AddGateway(0, slave);
  ASSERT_TRUE(Load(w)) << recorder->All();
  KPN::DeSer::Tag::TagSetPrinter printer(parameters->tagPart->GetTexts());
  const std::string text = Masked(printer.Text(parameters->tagPart->GetTagSets()));
  const std::string rule(53, '=');
  // The simple set's order is the container's; sort those two lines.
  const std::string speed = "   Speed: tag_id=0, comm_index=0, pValue=ADDR, pData=ADDR, isMaster=yes\n";
  const std::string copy = "   Copy: tag_id=4, comm_index=1, pValue=ADDR, pData=ADDR, isMaster=no\n";
  const std::string head =
      rule + "\nDebug printout showing the tags after deserialization\n" + rule + "\n\nSimple tags:\n============\n";
  const std::string tail =
      "\nArray tags:\n============\n"
      "   Batch: TagCount=2\n"
      "      element_index=0, tag_id=1, comm_index=0, pValue=ADDR, pData=ADDR, isMaster=yes\n"
      "      element_index=1, tag_id=2, comm_index=0, pValue=ADDR, pData=ADDR, isMaster=yes\n"
      "\nStruct tags:\n============\n"
      "   Oven: TagCount=3\n"
      "      Heat: element_index=0, nestedLevel=1, tag_id=3, comm_index=0, pValue=ADDR, pData=ADDR, "
      "array_index=<invalid>, isMaster=yes\n"
      "      <begin substructure>: element_index=1, nestedLevel=1\n"
      "      Zone: element_index=2, nestedLevel=2, tag_id=<invalid>, comm_index=<invalid>, pValue=ADDR, "
      "pData=ADDR, array_index=4, isMaster=yes\n" +
      rule + "\n";
  EXPECT_TRUE(text == head + speed + copy + tail || text == head + copy + speed + tail) << text;
}

// Sets without tags still print all three headings, and the printer needs no loaded project for
// it.
TEST_F(ProjectLoadTest, EmptyPrintout) {
  KPN::DeSer::StringMap names;
  KPN::DeSer::Tag::TagSets sets;
  const std::string rule(53, '=');
  EXPECT_EQ(KPN::DeSer::Tag::TagSetPrinter(names).Text(sets),
            rule + "\nDebug printout showing the tags after deserialization\n" + rule +
                "\n\nSimple tags:\n============\n\nArray tags:\n============\n\nStruct tags:\n============\n" + rule +
                "\n");
}

}  // namespace

#include "project/tags/TagAddress.h"
#include "project/tags/TagSets.h"

namespace {

struct ModeCase {
  bool f1, f2, master;
  std::uint8_t options;  // access flags of the tag-communication record
  std::uint32_t mode;
};

class RegistrationModeTest : public ::testing::TestWithParam<ModeCase> {};

// Builds the entry by hand, without a load. The entry only points to the record and the
// definition, so these must live until GetRegistrationMode has run. The ASSERT makes sure that
// byte 14 really is what Options reads, since otherwise the modes would be compared for the wrong
// input.
TEST_P(RegistrationModeTest, FollowsTheFlagsOfTheEntry) {
  const ModeCase& c = GetParam();
  KPN::DeSer::Tag::TagCommRecord record;
  record.bytes[14] = c.options;
  KPN::DeSer::Tag::TagDefEntry definition;
  KPN::DeSer::Tag::TagEntry entry;
  entry.definition = &definition;
  entry.systemFunctions = std::uint8_t((c.f1 ? KPN::DeSer::Tag::SystemF1 : 0) | (c.f2 ? KPN::DeSer::Tag::SystemF2 : 0));
  entry.flags = c.master ? KPN::DeSer::Tag::TagEntry::FlagMaster : 0;
  entry.record = &record;
  ASSERT_EQ(record.Options(), c.options);
  EXPECT_EQ(KPN::DeSer::Tag::GetRegistrationMode(entry), c.mode);
}

// F2 gives 3 whatever else is set. Otherwise a slave starts with 2 and its options are ignored,
// while a master adds up its options: 0x02 gives 1, 0x08 gives 2, 0x04 gives 4, so 0x0F gives 7.
// F1 adds 8, which makes 10 for a slave and 8 for a master without options.
INSTANTIATE_TEST_SUITE_P(Modes, RegistrationModeTest,
                         ::testing::Values(ModeCase{false, true, true, 0x0F, 3},  // the second flag decides alone
                                           ModeCase{true, true, false, 0, 3}, ModeCase{false, false, false, 0x0F, 2},
                                           ModeCase{true, false, false, 0, 10}, ModeCase{false, false, true, 0, 0},
                                           ModeCase{true, false, true, 0, 8}, ModeCase{false, false, true, 0x04, 4},
                                           ModeCase{false, false, true, 0x02, 1}, ModeCase{false, false, true, 0x08, 2},
                                           ModeCase{false, false, true, 0x0F, 7}));

}  // namespace
