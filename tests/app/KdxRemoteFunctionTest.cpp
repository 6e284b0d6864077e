// The real kdx serving web processes runs the panel's special functions for
// them: this test process plays the web process with its own table, whose
// panel functions go to the runtime over the special-function service; the
// runtime switches a communication of the simulated PLC off, and the system
// messages of a function that fails there are raised here, not there.
#include "AppTestSupport.h"
#include "KdxPlc.h"
#include "KdxProcess.h"

#include "rpc/Module.h"
#include "rpc/SessionKey.h"
#include "sf/Factory.h"
#include "sf/RpcClient.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/sf/SfTestSupport.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;

const std::uint16_t SecondOff = 0x0B01, WriteClock = 0x0097, Screenshot = 0x00FF;

class KdxRemoteFunction : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxRemoteFunction() : AppTest::KdxDirs("kaveno-remote-sf"), plc(work) {}
  ~KdxRemoteFunction() override {
    module.reset();
    AppTest::EndProcess(process);
    SystemMessage::ClearObservers();
  }
  std::string Env(const std::string& name) const {
    for (const std::string& e : env)
      if (e.compare(0, name.size() + 1, name + "=") == 0) return e.substr(name.size() + 1);
    return std::string();
  }

  AppTest::PlcFiles plc;
  std::unique_ptr<KdxProcess> process;
  boost::shared_ptr<Q2Q::ModuleKVB> module;
};

TEST_F(KdxRemoteFunction, TheServingRuntimeRunsThePanelsFunctionsAndItsMessagesComeBack) {
  const std::string secondRecord = work + "/plc2-record.txt", log = work + "/kdx.log";
  Fixtures::ProjectWriter writer = plc.Project("remote", {});
  Fixtures::Communication second;
  second.name = "PLC2";
  second.extraLines = {"UpdateCycle=20", "RecordFile=" + secondRecord};
  writer.AddCommunication(second);
  for (std::uint16_t id : {SecondOff, WriteClock, Screenshot}) writer.AddIdByte(id, 0x01);
  writer.WriteTo(project);

  std::vector<std::string> offscreen = env;
  offscreen.push_back("SDL_VIDEODRIVER=offscreen");
  process.reset(new KdxProcess(
      {"-project", project, "-webdaemon", "-q2qport", "0", "-debug", "Debug4", "-dbglogpath", log}, work, offscreen));
  ASSERT_TRUE(AppTest::WaitFor(60000, [&] {
    return ReadFile(log).find("Control/status requests reach the runtime environment") != std::string::npos ||
           !process->IsRunning();
  })) << ReadFile(log);
  ASSERT_TRUE(process->IsRunning()) << process->Stderr() << ReadFile(log);
  std::uint16_t port = 0;
  for (const AppTest::TcpSocket& s : process->Sockets())
    if (s.state == 10) port = s.localPort;
  ASSERT_NE(0, port);

  // The web side: its own table, linked to the runtime.
  setenv(Q2Q::SessionKey::EnvironmentVariable, Env(Q2Q::SessionKey::EnvironmentVariable).c_str(), 1);
  module = boost::make_shared<Q2Q::ModuleKVB>(port);
  module->GetRpcClient()->Start();
  module->GetRpcClient()->SetResponseTimeout(10000);
  SF::FactoryKVB factory(boost::make_shared<SF::ModuleKVB>(), module->GetRpcClient());
  const SF::CallerMasks masks{{SecondOff, 0x01}, {WriteClock, 0x01}, {Screenshot, 0x01}};
  const boost::shared_ptr<SF::SpecialFunctions> table = factory.Create(masks, nullptr, nullptr, nullptr);
  const boost::shared_ptr<SfTest::Messages> messages = SfTest::Messages::Install();

  // The runtime switches its second communication off.
  EXPECT_TRUE(table->Execute(SecondOff, SF::Param(), SF::Param(), nullptr, SF::Caller::Screen, -1));
  EXPECT_TRUE(AppTest::WaitFor(
      20000, [&] { return ReadFile(secondRecord).find("command CommunicationOff") != std::string::npos; }))
      << ReadFile(secondRecord) << ReadFile(log);
  EXPECT_TRUE(messages->texts.empty());

  // A function that fails in the runtime: its message is raised here only.
  const std::string failed = "Unable to write local DateTime to PLC with communication number 5";
  EXPECT_TRUE(table->Execute(WriteClock, SF::Param(9, 5u), SF::Param(), nullptr, SF::Caller::Screen, -1));
  // The runtime's message texts carry their number.
  ASSERT_EQ(1u, messages->texts.size());
  EXPECT_NE(std::string::npos, messages->texts[0].find(failed)) << messages->texts[0];
  EXPECT_EQ(std::string::npos, ReadFile(log).find(failed)) << ReadFile(log);

  // An id the runtime's table does not know: false, and its message here.
  messages->texts.clear();
  SF::RpcClient client(module->GetRpcClient());
  EXPECT_FALSE(client.Execute(0x0FFF, SF::Param(), SF::Param(), nullptr, -1, SF::Caller::Screen));
  ASSERT_EQ(1u, messages->texts.size());
  EXPECT_NE(std::string::npos, messages->texts[0].find("0x0fff")) << messages->texts[0];

  // A panel function that the web process refuses itself.
  messages->texts.clear();
  EXPECT_TRUE(table->Execute(Screenshot, SF::Param(), SF::Param(), nullptr, SF::Caller::Screen, -1));
  EXPECT_EQ(std::vector<std::string>{"Function 'Save Screen as Bitmap' is not supported by remote access"},
            messages->texts);
}

}  // namespace
