// Loading generated projects: values, tag sets, registration with the
// simulated communications, and the faults of broken projects.

#include "tests/project/ProjectLoadFixture.h"

#include "utility/ByteOrder.h"

#include "platform/comm/kq/Core/Command/Commands.h"
#include "platform/comm/kq/Simulation/SimulatedPlc.h"
#include "project/tags/TagRuntimeData.h"
#include "project/tags/TagSetPrinter.h"
#include "project/values/BoolValue.h"
#include "project/values/StringValue.h"

#include <regex>

using namespace ProjectTest;
using Fixtures::Break;
using Fixtures::MemberSpec;
using Fixtures::NoIndex;
using Fixtures::SpecOf;
using Fixtures::TagSpec;

namespace {

// Arrays, a structure with a substructure and an array, a gateway pair and
// system tags on two communications.
Fixtures::ProjectWriter RichProject() {
  Fixtures::ProjectWriter w("rich");
  Fixtures::Communication c0, c1;
  c0.name = "Line1";
  c1.name = "Line2";
  c1.lifeTimeCycle = "20";
  w.AddCommunication(c0);
  w.AddCommunication(c1);
  w.AddCommTag(0, "Speed", SpecOf(Fixtures::CodeInt16), 0x04, 5);  // 0
  w.AddArray(0, "Batch", Fixtures::CodeUInt16, 3);                 // 1-3
  w.AddStruct(1, "Oven",
              {MemberSpec{"Heat", false, 1, false, NoIndex, Fixtures::CodeBool}, MemberSpec{"", true, 1},
               MemberSpec{"Zone", false, 2, false, NoIndex, Fixtures::CodeInt16},
               MemberSpec{"Vals", false, 2, true, 0, Fixtures::CodeFloat},
               MemberSpec{"Vals", false, 2, false, 1, Fixtures::CodeFloat},
               MemberSpec{"Last", false, 1, false, NoIndex, Fixtures::CodeInt32}});        // 4-8
  const std::uint32_t master = w.AddCommTag(0, "Shared", SpecOf(Fixtures::CodeInt32));     // 9
  const std::uint32_t slave = w.AddCommTag(1, "SharedCopy", SpecOf(Fixtures::CodeInt32));  // 10
  w.AddGateway(master, slave);
  TagSpec sys = SpecOf(Fixtures::CodeSysUInt16);
  sys.functionId = 0xF1;
  w.AddCommTag(1, "Watchdog", sys);  // 11
  TagSpec clock = SpecOf(Fixtures::CodeSysUInt32);
  clock.functionId = 7;
  w.AddTag(clock);                            // 12
  w.AddTag(SpecOf(Fixtures::CodeIntString));  // 13
  TagSpec text = SpecOf(Fixtures::CodeString);
  text.text = "hello";
  text.maxLength = 16;
  w.AddCommTag(0, "Greeting", text);  // 14
  return w;
}

TEST_F(ProjectLoadTest, RichProjectLoadsAndRegistersEveryTree) {
  ASSERT_TRUE(Load(RichProject())) << recorder->All();
  EXPECT_TRUE(recorder->messages.empty()) << recorder->All();
  for (std::uint32_t id = 0; id <= 14; ++id) EXPECT_NE(ValueOf(id), nullptr) << id;
  EXPECT_EQ(static_cast<StringValue*>(ValueOf(14))->GetText(), "hello");
  EXPECT_TRUE(ValueOf(13)->IsInternal());
  EXPECT_EQ(project.GetSystemValue(7), ValueOf(12));
  EXPECT_EQ(ValueOf(0)->GetCommunicationIndex(), 0);
  EXPECT_EQ(ValueOf(10)->GetCommunicationIndex(), 1);

  const KPN::DeSer::Tag::Deserializer& part = *parameters->tagPart;
  EXPECT_EQ(part.GetTagSets().simple.size(), 5u);
  EXPECT_EQ(part.GetTagSets().arrays.size(), 1u);
  EXPECT_EQ(part.GetTagSets().structs.size(), 1u);
  // 15 tags and the 219 internal entries.
  EXPECT_EQ(part.GetContainer().Size(), 15u + 219u);

  std::vector<std::string> lines = registrations.lines;
  std::sort(lines.begin(), lines.end());
  const std::vector<std::string> expected = {
      "0 array[simple(mode=0 life=0),simple(mode=0 life=0),simple(mode=0 life=0)]",
      "0 simple(mode=0 life=0)",   // Greeting
      "0 simple(mode=0 life=0)",   // Shared (master without options)
      "0 simple(mode=4 life=5)",   // Speed: option bit 2
      "1 simple(mode=2 life=0)",   // SharedCopy: gateway slave
      "1 simple(mode=8 life=20)",  // Watchdog: F1 takes the communication's cycle
      "1 struct[simple(mode=0 life=0),struct[simple(mode=0 life=0),array[simple(mode=0 life=0),"
      "simple(mode=0 life=0)]],simple(mode=0 life=0)]",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(registrations.finished, (std::vector<std::uint8_t>{0, 1}));

  // The simulated communications know the tags with their modes.
  const kq::CommunicationProxy line1 = kq::Manager::Instance().GetCommunication(0);
  kq::Core::Command::TagIOModeQuery speed(ValueOf(0)->GetData());
  ASSERT_TRUE(line1.Execute(speed));
  EXPECT_EQ(speed.mode, 4u);
  const kq::CommunicationProxy line2 = kq::Manager::Instance().GetCommunication(1);
  kq::Core::Command::TagIOModeQuery zone(ValueOf(6)->GetData());
  ASSERT_TRUE(line2.Execute(zone));
  kq::Core::Command::TagIOModeQuery elsewhere(ValueOf(6)->GetData());
  EXPECT_FALSE(line1.Execute(elsewhere));
}

// The registration fills one address bag tag after tag; a bag that a
// driver keeps must keep its own tag's address, and every tag must reach
// its communication with its own address.
TEST_F(ProjectLoadTest, EveryTagIsRegisteredWithItsOwnAddressWhetherOrNotABagIsKept) {
  // Names of changing length: the bags must grow on the way. More tags
  // than the registration takes together, so that bags serve again.
  const auto name = [](unsigned i) { return "Motor" + std::string(8 * (i % 7), 'x') + std::to_string(i); };
  Fixtures::ProjectWriter w("bags");
  w.AddCommunication(Fixtures::Communication{});
  const unsigned count = 150;
  for (unsigned i = 0; i < count; ++i) w.AddCommTag(0, name(i), SpecOf(Fixtures::CodeInt32));
  registrations.keepEvery = 2;
  ASSERT_TRUE(Load(w)) << recorder->All();

  ASSERT_EQ(registrations.kept.size(), (count + 1) / 2);
  for (unsigned k = 0; k < registrations.kept.size(); ++k) {
    const unsigned i = 2 * k;
    ASSERT_TRUE(registrations.kept[k]);
    EXPECT_STREQ(registrations.kept[k]->Find("Symbol"), name(i).c_str());
    EXPECT_EQ(registrations.kept[k]->Size(), 1u);
  }
  const std::shared_ptr<kq::Simulation::SimulatedPlc> plc = kq::Manager::Instance().GetSimulatedPlc(0);
  ASSERT_TRUE(plc);
  kq::Core::DataList data;
  for (unsigned i = 0; i < count; ++i) {
    plc->SetValue(name(i), kq::Simulation::PlcValue::FromInt(100 + i));
    data.push_back(ValueOf(i)->GetData());
  }
  ASSERT_TRUE(kq::Manager::Instance().GetCommunication(0).PriorityReadSync(data));
  for (unsigned i = 0; i < count; ++i) EXPECT_EQ(ValueOf(i)->GetInt64(), 100 + std::int64_t(i)) << i;
}

}  // namespace

namespace {

// A symbolic record of the given name parts (text ids) and address index.
std::vector<std::uint8_t> SymbolicRecord(std::uint8_t comm, const std::uint32_t (&parts)[4], std::uint32_t index,
                                         std::uint8_t options) {
  std::vector<std::uint8_t> r(36, 0);
  KPN::Utility::WriteLe32At(r, 0, 36);
  KPN::Utility::WriteLe32At(r, 8, parts[0]);
  r[14] = options;
  r[15] = comm;
  for (int i = 0; i < 4; ++i) KPN::Utility::WriteLe32At(r, 16 + 4 * i, parts[i]);
  KPN::Utility::WriteLe32At(r, 32, index);
  return r;
}

}  // namespace

// Every form of symbolic address, mixed in the file's order on one
// communication, reaches the PLC address its parts and index name: a name
// alone, a name with an index, names of several parts, a part of the empty
// text, no name at all, a name given twice, a refused name and long names;
// each takes the PLC slot of its place in the file.
TEST_F(ProjectLoadTest, EveryFormOfSymbolicAddressReachesItsPlcAddressInTheFilesOrder) {
  Fixtures::ProjectWriter w("forms");
  Fixtures::Communication c;
  c.extraLines = {"RejectTags=Refused"};
  w.AddCommunication(c);
  const std::uint32_t none = Fixtures::NoId;
  const std::uint32_t empty = w.AddText("");
  const std::uint32_t noIndex = 0x80000000u;
  const auto text = [&w](const std::string& t) { return w.AddText(t); };
  const std::string longName = "AName" + std::string(40, 'n');
  const struct {
    std::uint32_t parts[4];
    std::uint32_t index;
    const char* plcAddress;  // null: refused
    std::uint8_t options;    // record byte 14: the registration mode
    unsigned mode;
  } cases[] = {
      {{text("Alone"), none, none, none}, noIndex, "Alone", 0x00, 0},
      {{text("Arr"), none, none, none}, 3, "Arr[3]", 0x01, 1},
      {{text("Next"), none, none, none}, noIndex, "Next", 0x04, 4},
      {{text("S"), text("m"), none, none}, noIndex, "S.m", 0x08, 2},
      {{text("P"), empty, none, none}, noIndex, "P", 0x0D, 7},
      {{text("Q"), none, text("r"), none}, noIndex, "Q.r", 0x00, 0},
      {{none, text("OnlySecond"), none, none}, noIndex, "OnlySecond", 0x01, 1},
      {{text("Refused"), none, none, none}, noIndex, nullptr, 0x04, 4},
      {{text("Alone"), none, none, none}, noIndex, "Alone", 0x08, 2},
      {{text(longName), none, none, none}, noIndex, longName.c_str(), 0x0D, 7},
      {{text("Arr"), none, none, none}, 0, "Arr[0]", 0x00, 0},
      {{text("T"), none, none, text("u")}, noIndex, "T.u", 0x01, 1},
      {{none, none, none, none}, noIndex, "", 0x04, 4},
      {{text("Last"), empty, empty, empty}, noIndex, "Last", 0x08, 2},
  };
  const std::size_t count = sizeof cases / sizeof cases[0];
  for (const auto& k : cases) {
    TagSpec t = SpecOf(Fixtures::CodeInt32);
    t.commRecord = w.AddCommRecord(SymbolicRecord(0, k.parts, k.index, k.options), {});
    t.elementIndex = 0;
    w.AddTag(t);
  }
  ASSERT_TRUE(Load(w)) << recorder->All();
  EXPECT_EQ(recorder->messages.size(), 1u) << recorder->All();
  EXPECT_TRUE(recorder->Has("Communication REJECTES registration of tag")) << recorder->All();

  const std::shared_ptr<kq::Simulation::SimulatedPlc> plc = kq::Manager::Instance().GetSimulatedPlc(0);
  ASSERT_TRUE(plc);
  const kq::CommunicationProxy proxy = kq::Manager::Instance().GetCommunication(0);
  // The slots in the order the addresses first came.
  std::vector<std::string> firstSeen;
  for (const auto& k : cases) {
    if (k.plcAddress && std::find(firstSeen.begin(), firstSeen.end(), k.plcAddress) == firstSeen.end())
      firstSeen.push_back(k.plcAddress);
  }
  for (std::size_t slot = 0; slot < firstSeen.size(); ++slot) EXPECT_EQ(plc->GetAddress(slot), firstSeen[slot]) << slot;
  for (std::size_t i = 0; i < firstSeen.size(); ++i)
    plc->SetValue(firstSeen[i], kq::Simulation::PlcValue::FromInt(int(100 + i)));
  for (std::size_t i = 0; i < count; ++i) {
    const bool read = proxy.PriorityReadSync({ValueOf(std::uint32_t(i))->GetData()});
    if (!cases[i].plcAddress) {
      EXPECT_FALSE(read) << i;
      continue;
    }
    ASSERT_TRUE(read) << i << " " << cases[i].plcAddress;
    const std::size_t slot =
        std::size_t(std::find(firstSeen.begin(), firstSeen.end(), cases[i].plcAddress) - firstSeen.begin());
    EXPECT_EQ(ValueOf(std::uint32_t(i))->GetInt64(), std::int64_t(100 + slot)) << i << " " << cases[i].plcAddress;
  }
  // What the observer was offered: one simple tag each, in the file's
  // order, with its record's mode, the refused one marked.
  ASSERT_EQ(registrations.lines.size(), count);
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_EQ(registrations.lines[i],
              "0 simple(mode=" + std::to_string(cases[i].mode) + " life=0)" + (cases[i].plcAddress ? "" : " rejected"))
        << i;
}
