#include "CsRecordingService.h"

#include "app/project/Project.h"
#include "platform/comm/DataModel/Data.h"
#include "tags/sysvalue/Factory.h"
#include "tags/sysvalue/Info.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

using namespace tagtest;

namespace {

class SysValueFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { NewProject(); }
  // A project registers each system value once; a test that builds them
  // again starts from a fresh facade.
  void NewProject() {
    // The project is given the address of mode, which is declared before projectHolder and
    // therefore outlives it.
    projectHolder.reset(new Project(false, false, false, false, &mode));
    projectHolder->SetProjectDirectory(".");
  }

  // The communication count is set on the project before the factory is constructed from it. The
  // remote flag reader captures this, so neither the factory nor what it makes may read it after
  // the fixture is gone.
  std::unique_ptr<Tag::SystemValue::Factory> MakeFactory(std::uint8_t communications, bool web = false) {
    project().SetCommunicationCount(communications);
    Tag::SystemValue::Sources sources;
    sources.project = &project();
    sources.controlStatus = &service;
    sources.connectionStates = connectionStates;
    sources.readRemoteControlFlag = [this](unsigned index, std::uint8_t& out) {
      auto it = remoteFlags.find(index);
      // An index missing from the map plays a failed device read: false is returned and out stays
      // as it was.
      if (it == remoteFlags.end()) return false;
      out = it->second;
      return true;
    };
    sources.readBoardRegisterPart = [](unsigned index, std::uint8_t& out) {
      // The answer carries the index it was asked for, so a result of 0xA3 proves that part 3 was
      // read.
      out = static_cast<std::uint8_t>(0xA0 + index);
      return true;
    };
    sources.numbers = [](std::uint8_t id, std::uint32_t& number) {
      if (id != 147) return false;
      number = 12;
      return true;
    };
    if (web) return std::unique_ptr<Tag::SystemValue::Factory>(new Tag::SystemValue::FactoryKVB(sources));
    return std::unique_ptr<Tag::SystemValue::Factory>(new Tag::SystemValue::FactoryKDX(sources));
  }

  // The pointer is registered before the move, while value still holds it. The returned reference
  // stays valid when the vector grows, because only the owning pointers move, not the values. An
  // id can be added once per project.
  Value& Add(std::unique_ptr<Value> value, std::uint8_t id) {
    project().AddSystemValue(id, value.get());
    values.push_back(std::move(value));
    return *values.back();
  }

  // 0x70 and the flags 0x71.. of count communications.
  std::vector<Value*> MakeSyncFlags(Tag::SystemValue::Factory& factory, unsigned count) {
    Add(factory.CreateBool(0x70), 0x70);
    std::vector<Value*> flags;
    for (unsigned n = 0; n < count; ++n)
      flags.push_back(&Add(factory.CreateBool(std::uint8_t(0x71 + n)), std::uint8_t(0x71 + n)));
    return flags;
  }
  // Looks 0x70 up through the project, so MakeSyncFlags must have registered it first.
  bool AllSynced() { return project().GetSystemValue(0x70)->GetBool(); }

  int mode = 0;
  std::unique_ptr<Project> projectHolder;
  Project& project() { return *projectHolder; }
  RecordingService service;
  std::vector<DataModel::Data<bool>*> connectionStates;
  std::map<unsigned, std::uint8_t> remoteFlags;
  std::vector<std::unique_ptr<Value>> values;
};

TEST_F(SysValueFactoryTest, AllSyncedFollowsTheLastCommunicationInAnyOrder) {
  // Each order lists zero-based communication numbers; {2, 0, 1} sets 0x73, then 0x71, then 0x72.
  const std::vector<std::vector<unsigned>> orders = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  for (const auto& order : orders) {
    values.clear();
    service.calls.clear();
    NewProject();
    auto factory = MakeFactory(3);
    auto flags = MakeSyncFlags(*factory, 3);
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Checked before every Set, so 0x70 must still be false with two of the three flags on.
      EXPECT_FALSE(AllSynced());
      flags[order[i]]->Set(true);
    }
    EXPECT_TRUE(AllSynced());
    EXPECT_EQ(service.calls.size(), 3u);
    // The number after the dot is the zero-based communication: for the order {2, 0, 1} the first
    // call is "6.2=1".
    EXPECT_EQ(service.calls[0], "6." + std::to_string(order[0]) + "=1");
  }
  // Once complete, every change is copied.
  auto flags = std::vector<Value*>{project().GetSystemValue(0x71), project().GetSystemValue(0x72)};
  // flags[1] is 0x72, hence the 1 in "6.1=0". The factory of the last round was destroyed with the
  // loop body, so this also shows that the values work on without it.
  flags[1]->Set(false);
  EXPECT_FALSE(AllSynced());
  EXPECT_EQ(service.calls.back(), "6.1=0");
  flags[1]->Set(true);
  EXPECT_TRUE(AllSynced());
}

TEST_F(SysValueFactoryTest, WithoutCommunicationsTheFirstFlagDecides) {
  auto factory = MakeFactory(0);
  auto flags = MakeSyncFlags(*factory, 1);
  flags[0]->Set(true);
  EXPECT_TRUE(AllSynced());
}

TEST_F(SysValueFactoryTest, MoreThanEightCommunicationsMakeNoFactory) {
  EXPECT_THROW(MakeFactory(9), std::logic_error);
}

TEST_F(SysValueFactoryTest, StatusFlagsReachTheirStatusBits) {
  auto factory = MakeFactory(1);
  // The bits do not follow the order of the ids: 0x83 goes to bit 1, below the bits of the three
  // ids before it.
  const std::vector<std::pair<std::uint8_t, std::string>> cases = {
      {0x80, "2.2"}, {0x81, "2.4"}, {0x82, "2.5"}, {0x83, "2.1"}};
  for (const auto& c : cases) {
    service.calls.clear();
    Value& value = Add(factory->CreateBool(c.first), c.first);
    value.Set(true);
    value.Set(false);
    // Comparing the whole list also rules out extra calls: 0x80 must give exactly "2.2=1" and then
    // "2.2=0".
    EXPECT_EQ(service.calls, (std::vector<std::string>{c.second + "=1", c.second + "=0"}));
  }
  service.calls.clear();
  // 0x84 can be created and set like its neighbours but must not reach the control status.
  Add(factory->CreateBool(0x84), 0x84).Set(true);
  EXPECT_TRUE(service.calls.empty());
}

TEST_F(SysValueFactoryTest, ConnectionStatesAreSharedAndMissingOnesStayFalse) {
  DataModel::Data<bool> state0(false);
  // One state is supplied, so 0x60 finds its datum at position 0 while 0x65 has none to share.
  connectionStates = {&state0};
  auto factory = MakeFactory(1);
  Value& shown = Add(factory->CreateBool(0x60), 0x60);
  Value& missing = Add(factory->CreateBool(0x65), 0x65);
  // The datum is changed directly, not through the value; shown sees it because both use the same
  // object.
  state0.SetValue(true);
  EXPECT_TRUE(shown.GetBool());
  EXPECT_EQ(shown.GetData(), &state0);
  EXPECT_FALSE(missing.GetBool());
  EXPECT_TRUE(missing.IsSystemValue());
}

TEST_F(SysValueFactoryTest, DeviceReadsAndTheirFailures) {
  remoteFlags = {{0, 1}, {2, 1}};  // flag 1 cannot be read
  auto factory = MakeFactory(1);
  EXPECT_TRUE(factory->CreateBool(0x12)->GetBool());
  EXPECT_FALSE(factory->CreateBool(0x13)->GetBool());
  EXPECT_FALSE(factory->CreateBool(0x14)->GetBool());
  EXPECT_TRUE(factory->CreateBool(0x15)->GetBool());
  EXPECT_EQ(factory->CreateUInt32(0x17)->GetUInt32(), 0xA3u);
  EXPECT_EQ(factory->CreateUInt32(0x18)->GetUInt32(), 0u);  // bit 0 of 0xA0
  EXPECT_FALSE(factory->CreateBool(0x8B)->GetBool());
  // The same id answers differently by factory: false from FactoryKDX above, true from FactoryKVB
  // here.
  EXPECT_TRUE(MakeFactory(1, true)->CreateBool(0x8B)->GetBool());
}

TEST_F(SysValueFactoryTest, SixteenBitValuesOnlyForTheirIds) {
  auto factory = MakeFactory(1);
  for (std::uint8_t id : {0xF0, 0xF1, 0xF2}) EXPECT_NE(factory->CreateUInt16(id), nullptr);
  try {
    factory->CreateUInt16(0x10);
    // Reached when nothing was thrown; without it the test would pass silently in that case. The
    // message names the id in decimal, so 0x10 appears as 16.
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "unknown system value function ID 16");
  }
}

TEST_F(SysValueFactoryTest, ActivationFetchesTheContent) {
  auto factory = MakeFactory(1);
  // The expectation is a predicate because some contents can only be bounded, such as "greater
  // than 0", while others are exact, such as the 12 supplied for id 147.
  struct Case {
    std::uint8_t id;
    std::function<bool(unsigned)> check;
  };
  const std::vector<Case> cases = {
      {0x00, [](unsigned v) { return v > 0; }},
      {0x10, [](unsigned v) { return v > 0; }},
      {0x11, [](unsigned v) { return v > 0; }},
      {0x85, [](unsigned v) { return v == 0xFFFFFFFFu; }},
      {0x86, [](unsigned v) { return v == 0xFFFFFFFFu; }},
      {0x96, [](unsigned v) { return v == 0; }},
      {147, [](unsigned v) { return v == 12; }},
      {0x30 /* not fetched */, [](unsigned v) { return v == 0; }},
  };
  for (const auto& c : cases) {
    // The id is cast to int because a std::uint8_t would be printed as a character.
    SCOPED_TRACE(int(c.id));
    auto value = factory->CreateUInt32(c.id);
    // The factory returns a plain Value, and activation is reached through the Info side of the
    // same object. The value must be inactive until Activate is called, which is when its content
    // is fetched.
    auto* info = dynamic_cast<Tag::SystemValue::Info*>(value.get());
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->IsActivated());
    info->Activate();
    EXPECT_TRUE(info->IsActivated());
    EXPECT_TRUE(c.check(value->GetUInt32())) << value->GetUInt32();
  }
  auto text = factory->CreateString(48);
  EXPECT_TRUE(text->IsString());
}

}  // namespace
