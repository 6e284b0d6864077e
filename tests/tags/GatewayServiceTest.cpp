// The gateway service: a change of the master value reaches the slave value
// and the slave's PLC; the web process's service links nothing; the project
// load hands its gateways to the mode's service.
#include "TagsFixture.h"

#include "app/project/Project.h"
#include "platform/comm/kq/Manager.h"
#include "project/file/ProjectFile.h"
#include "project/load/Factory.h"
#include "project/load/ProjectLoad.h"
#include "project/load/TagServicesAbs.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/fixtures/TestValueStore.h"
#include "tags/gateway/Service.h"
#include "tags/module/LoadServices.h"
#include "tags/module/ServiceFactory.h"

namespace {

using tagtest::TagsFixture;
using tagtest::WaitUntil;

class GatewayServiceTest : public TagsFixture {
 protected:
  // The value the PLC holds at the address, as text.
  std::string PlcValue(int plc, const std::string& address) { return Plc(plc)->GetValue(address).ToString(); }
};

TEST_F(GatewayServiceTest, MasterChangeIsCopiedToTheSlaveAndWrittenToItsPlc) {
  LoadCommunications({"", ""});
  auto* master = MakeTag<int>(0, "m");
  auto* slave = MakeTag<int>(1, "s");
  Tag::Gateway::Service service;
  service.AddGateway(*master, *slave);
  Plc(0)->ClearRecord();

  ASSERT_TRUE(master->Set(42));
  EXPECT_EQ(slave->GetInt32(), 42);
  EXPECT_TRUE(WaitUntil([&] { return PlcValue(1, "s") == "42"; }));
  // Nothing goes back to the master's PLC.
  EXPECT_TRUE(Entries(Plc(0)->GetRecord(), "write").empty());
}

TEST_F(GatewayServiceTest, PlcChangeOfTheMasterReachesEverySlavePlc) {
  LoadCommunications({"Value.m=7\n", "", ""});
  auto* master = MakeTag<int>(0, "m");
  auto* first = MakeTag<int>(1, "a");
  auto* second = MakeTag<short>(2, "b");
  Tag::Gateway::Service service;
  service.AddGateway(*master, *first);
  service.AddGateway(*master, *second);

  ASSERT_TRUE(Tag::CommunicationAccess::Instance().ReadSync(0, {master->GetData()}));
  EXPECT_EQ(first->GetInt32(), 7);
  EXPECT_EQ(second->GetInt16(), 7);
  EXPECT_TRUE(WaitUntil([&] { return PlcValue(1, "a") == "7" && PlcValue(2, "b") == "7"; }));
}

TEST_F(GatewayServiceTest, SlaveWithoutCommunicationIsOnlySet) {
  auto* master = MakeInternal<int>();
  auto* slave = MakeInternal<int>();
  Tag::Gateway::Service service;
  service.AddGateway(*master, *slave);
  ASSERT_TRUE(master->Set(-3));
  EXPECT_EQ(slave->GetInt32(), -3);
  // The slave follows; a change of the slave does not reach the master.
  ASSERT_TRUE(slave->Set(5));
  EXPECT_EQ(master->GetInt32(), -3);
}

TEST_F(GatewayServiceTest, WebProcessServiceLinksNothing) {
  auto* master = MakeInternal<int>();
  auto* slave = MakeInternal<int>(1);
  Tag::Gateway::ServiceNull service;
  service.AddGateway(*master, *slave);
  ASSERT_TRUE(master->Set(9));
  EXPECT_EQ(slave->GetInt32(), 1);
  EXPECT_EQ(master->GetData()->GetObserverCount(), 0u);
}

TEST_F(GatewayServiceTest, ProjectLoadHandsItsGatewaysToTheService) {
  auto* master = MakeInternal<int>();
  auto* slave = MakeInternal<int>();
  Tag::LoadServices linked(ValueManager::Instance(), nullptr, boost::make_shared<Tag::Gateway::Service>());
  KPN::DeSer::TagServicesAbs& load = linked;
  load.AddGateway(*master, *slave);
  ASSERT_TRUE(master->Set(11));
  EXPECT_EQ(slave->GetInt32(), 11);

  // Without a gateway service nothing is linked.
  auto* other = MakeInternal<int>();
  Tag::LoadServices plain(ValueManager::Instance(), nullptr, nullptr);
  plain.AddGateway(*master, *other);
  ASSERT_TRUE(master->Set(12));
  EXPECT_EQ(other->GetInt32(), 0);
}

// A project with a gateway, loaded as the runtime loads it: the load links
// the slave to the master through the mode's gateway service.
TEST_F(GatewayServiceTest, LoadedGatewayCopiesTheMasterToTheSlavePlc) {
  const std::string projectDir = dir + "/project/";
  Fixtures::ProjectWriter writer("gateways");
  for (const char* name : {"PLC1", "PLC2"}) {
    Fixtures::Communication comm;
    comm.name = name;
    writer.AddCommunication(comm);
  }
  Fixtures::TagSpec spec;
  spec.code = Fixtures::CodeInt16;
  const std::uint32_t master = writer.AddCommTag(0, "M", spec);
  const std::uint32_t slave = writer.AddCommTag(1, "S", spec);
  writer.AddGateway(master, slave);
  writer.WriteTo(projectDir);

  KPN::DeSer::ProjectFile file(projectDir, "");
  ASSERT_TRUE(file.Open());
  Fixtures::TestValueStore store;
  Tag::LoadServices tags(&store, boost::make_shared<Tag::ServiceFactoryKDX>(),
                         boost::make_shared<Tag::Gateway::Service>());
  KPN::DeSer::DeserializationFactory factory;
  KPN::DeSer::ProjectLoadParameters parameters(projectDir, file.GetHeader(), file.GetReader(), factory, tags,
                                               KPN::DeSer::LoadMode::Tool);
  int mode = 0;
  Project project(false, false, false, false, &mode);
  ASSERT_TRUE(KPN::DeSer::LoadProject(parameters, project));

  Value* masterValue = store.GetValue(master);
  Value* slaveValue = store.GetValue(slave);
  ASSERT_TRUE(masterValue && slaveValue);
  Plc(1)->ClearRecord();
  ASSERT_TRUE(masterValue->Set(short(123)));
  EXPECT_EQ(slaveValue->GetInt16(), 123);
  EXPECT_TRUE(WaitUntil([&] { return PlcValue(1, "S") == "123"; }));
  EXPECT_TRUE(Entries(Plc(0)->GetRecord(), "write").empty());
  // The communications write into the loaded tags until they end, so they
  // end before the project and the store go.
  kq::Manager::Destroy();
}

}  // namespace
