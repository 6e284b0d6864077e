// The tag service factories of the modes: the system value factory each
// makes and what it wires the values to (the tag services' connection
// states, the web process flag, the serving runtime's web user count).
#include "TagsFixture.h"

#include "app/factory/RTMode.h"
#include "app/project/Project.h"
#include "project/values/ConnectionStatus.h"
#include "rpc/Module.h"
#include "project/values/NumericValue.h"
#include "tags/cs/ServiceAbs.h"
#include "tags/module/ControlStatusOfService.h"
#include "tags/module/LoadServices.h"
#include "tags/module/ServiceFactory.h"
#include "tags/module/Services.h"
#include "tags/module/SystemValueFactoryKDXDaemon.h"
#include "tags/sysvalue/Factory.h"
#include "tags/sysvalue/observer/Factory.h"

namespace {

using tagtest::PumpUntil;

class ServiceFactoryTest : public ::testing::Test {
 protected:
  // Declared before the project, whose constructor takes its address.
  int mode = 0;
  Project project{false, false, false, false, &mode};
};

TEST_F(ServiceFactoryTest, EachModeMakesItsSystemValueFactory) {
  // The expected dynamic type of the factory and whether the mode counts as a web process.
  struct Row {
    boost::shared_ptr<Tag::ServiceFactory> factory;
    const std::type_info& type;
    bool webProcess;
  };
  const Row rows[] = {
      {boost::make_shared<Tag::ServiceFactoryKDX>(), typeid(Tag::SystemValue::FactoryKDX), false},
      {boost::make_shared<Tag::ServiceFactoryKDXDaemon>(), typeid(Tag::SystemValue::FactoryKDXDaemon), false},
      {boost::make_shared<Tag::ServiceFactoryKVB>(), typeid(Tag::SystemValue::FactoryKVB), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type.name());
    boost::shared_ptr<Tag::SystemValue::Factory> values = r.factory->CreateSystemValueFactory(&project);
    ASSERT_TRUE(values);
    // typeid on a reference to a polymorphic object gives the type it was created with, not the
    // declared base type.
    const auto& made = *values;
    EXPECT_TRUE(typeid(made) == r.type);
    // 0x8B is the web process flag, true for the last row alone.
    EXPECT_EQ(values->CreateBool(0x8B)->GetBool(), r.webProcess);
    EXPECT_TRUE(r.factory->CreateSystemValueObserverFactory());
    // Both temporaries live until the end of the statement, so different pointers prove that each
    // call makes a new observer factory.
    EXPECT_NE(r.factory->CreateSystemValueObserverFactory(), r.factory->CreateSystemValueObserverFactory());
  }
}

TEST_F(ServiceFactoryTest, ProjectLoadTakesTheModesSystemValues) {
  // The factory type that comes back shows that the load asks the mode's service factory instead
  // of choosing by itself.
  Tag::LoadServices load(ValueManager::Instance(), boost::make_shared<Tag::ServiceFactoryKVB>(), nullptr);
  auto values = load.CreateSystemValueFactory(project);
  EXPECT_TRUE(boost::dynamic_pointer_cast<Tag::SystemValue::FactoryKVB>(values));
  // Without a tag service factory the load makes plain values.
  Tag::LoadServices plain(ValueManager::Instance(), nullptr, nullptr);
  EXPECT_FALSE(boost::dynamic_pointer_cast<Tag::SystemValue::Factory>(plain.CreateSystemValueFactory(project)));
}

TEST_F(ServiceFactoryTest, ProjectLoadSetsUpTheControlStatusServiceOnce) {
  // Two control words and a status word of communication 1.
  NumericValue<unsigned short> control0(0), control1(0), status0(0);
  // All three words belong to communication 1, so slot 1 gets filled and slot 0 exists but stays
  // empty.
  for (Value* word : {static_cast<Value*>(&control0), static_cast<Value*>(&control1), static_cast<Value*>(&status0)})
    word->SetCommunicationIndex(1);
  // Two values share the id 0xF0; their order here decides their word index, so control1 becomes
  // word 1.
  project.AddSystemValue(0xF0, &control0);
  project.AddSystemValue(0xF0, &control1);
  project.AddSystemValue(0xF1, &status0);

  auto factory = boost::make_shared<Tag::ServiceFactoryKDX>();
  boost::shared_ptr<Tag::Services> services(new Tag::ServicesKDX(factory->CreateControlStatusService()));
  // The services have to be attached before the setup below, because the load reaches them only
  // through the factory.
  factory->AttachServices(services);
  // The concrete type is needed to get at the service inside; cs then observes the same slots that
  // the load fills.
  const boost::shared_ptr<Tag::CS::ServiceAbs> cs =
      boost::dynamic_pointer_cast<Tag::ControlStatusOfService>(services->GetControlStatusService())->GetService();
  Tag::LoadServices load(ValueManager::Instance(), factory, nullptr);
  load.InitializeControlStatus(project);
  // The highest communication index is 1, which makes two slots, 0 and 1.
  ASSERT_EQ(2u, cs->GetSlotCount());
  EXPECT_EQ(2u, cs->GetSlot(1).GetControl().GetWordCount());
  EXPECT_EQ(&control1, &cs->GetSlot(1).GetControl().GetWord(1));
  EXPECT_EQ(0u, cs->GetSlot(0).GetControl().GetWordCount());
  // Once only.
  load.InitializeControlStatus(project);
  // A repeated setup adds no slots.
  EXPECT_EQ(2u, cs->GetSlotCount());
  // Without tag services there is nothing to set up.
  Tag::LoadServices plain(ValueManager::Instance(), nullptr, nullptr);
  plain.InitializeControlStatus(project);
  services.reset();
}

TEST_F(ServiceFactoryTest, ConnectionStateValuesShowTheTagServicesStates) {
  Tag::ServiceFactoryKDX factory;
  boost::shared_ptr<Tag::Services> services(new Tag::ServicesKDX(factory.CreateControlStatusService()));
  boost::shared_ptr<Tag::ConnectionStatus> states = services->GetConnectionStatus();
  ASSERT_TRUE(states);
  // Creates state 0, the one that system value 0x60 shows. There is no state 1, which is what 0x61
  // relies on below.
  states->AddCommunication();

  factory.AttachServices(services);
  boost::shared_ptr<Tag::SystemValue::Factory> values = factory.CreateSystemValueFactory(&project);
  // The value is created once and must follow later changes of the state in both directions, so it
  // is linked to the state and not a snapshot.
  std::unique_ptr<Value> shown = values->CreateBool(0x60);
  ASSERT_TRUE(states->GetValue(0)->Set(true));
  EXPECT_TRUE(shown->GetBool());
  ASSERT_TRUE(states->GetValue(0)->Set(false));
  EXPECT_FALSE(shown->GetBool());
  // A communication the status does not have: a plain false value.
  EXPECT_FALSE(values->CreateBool(0x61)->GetBool());
}

TEST_F(ServiceFactoryTest, ServingRuntimeCountsTheConnectedWebProcesses) {
  Q2Q::ModuleKDXDaemon server(0);
  // The count comes from the server's connections, which the factory reaches through this IO
  // object.
  Tag::ServiceFactoryKDXDaemon factory(server.GetIO());
  // Created before the server starts, with no client connected yet, so the later numbers can only
  // come from updates.
  std::unique_ptr<Value> users = factory.CreateSystemValueFactory(&project)->CreateUInt32(0x8C);
  server.GetRpcClient()->Start();
  {
    // Clients take the port that the server reports. Both live in this block, so leaving it
    // destroys them and the count has to go from 2 back to 0.
    Q2Q::ModuleKVB first(server.GetPort());
    first.GetRpcClient()->Start();
    // Connecting is asynchronous; the count is right only after pending work has been processed,
    // hence pumping instead of a direct check.
    EXPECT_TRUE(PumpUntil([&] { return users->GetUInt32() == 1; }));
    Q2Q::ModuleKVB second(server.GetPort());
    second.GetRpcClient()->Start();
    EXPECT_TRUE(PumpUntil([&] { return users->GetUInt32() == 2; }));
  }
  EXPECT_TRUE(PumpUntil([&] { return users->GetUInt32() == 0; }));
  // The runtime process and the web process leave the count alone.
  EXPECT_EQ(Tag::ServiceFactoryKDX().CreateSystemValueFactory(&project)->CreateUInt32(0x8C)->GetUInt32(), 0u);
}

}  // namespace
