// The real kdx recording trends: a serving runtime with two graph blocks
// (every second and every two seconds) over a tag that the simulated PLC
// changes; this test process plays the web process: it maps the runtime's
// graph shared memory, starts and stops the blocks over the graph service
// and reads the samples.
#include "AppTestSupport.h"
#include "KdxProcess.h"

#include "rpc/Module.h"
#include "rpc/SessionKey.h"
#include "tests/fixtures/GraphSectionWriter.h"
#include "tests/fixtures/ProjectWriter.h"
#include "tests/trend/TrendTestSupport.h"
#include "utility/WorkQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using AppTest::KdxProcess;
using AppTest::ReadFile;

class KdxTrend : public ::testing::Test, protected AppTest::KdxDirs {
 protected:
  KdxTrend() : AppTest::KdxDirs("kaveno-trend") {}
  ~KdxTrend() override {
    manager.reset();
    module.reset();
    if (process) process->Terminate();
  }
  std::string Env(const std::string& name) const {
    for (const std::string& e : env)
      if (e.compare(0, name.size() + 1, name + "=") == 0) return e.substr(name.size() + 1);
    return std::string();
  }

  std::unique_ptr<KdxProcess> process;
  boost::shared_ptr<Q2Q::ModuleKVB> module;
  std::unique_ptr<GraphBlockManagerKVB> manager;
};

TEST_F(KdxTrend, RecordsTwoBlocksThatAWebProcessStartsStopsAndReads) {
  const std::string control = work + "/plc.txt";
  Fixtures::ProjectWriter w("trend");
  Fixtures::Communication plc;
  plc.name = "PLC1";
  plc.extraLines = {"Value.T=1", "ControlFile=" + control};
  w.AddCommunication(plc);
  Fixtures::TagSpec int32;
  int32.code = Fixtures::CodeInt32;
  const std::uint32_t tag = w.AddCommTag(0, "T", int32, 0x01);
  // The alarm service's system tag, which every runtime needs.
  Fixtures::TagSpec historyFull;
  historyFull.code = Fixtures::CodeSysBool;
  historyFull.functionId = 130;
  w.AddTag(historyFull);
  // Project texts of the runtime: the archive folder and the column title.
  const std::uint32_t folder = 500, name = 501;
  w.AddHeaderText(folder, "trenddata");
  w.AddHeaderText(name, "T");
  Fixtures::GraphBlockSpec first;
  first.id = 1;
  first.tags = {{tag, name}};
  first.archiving = true;
  first.continuousSaving = true;
  first.directoryText = folder;
  Fixtures::GraphBlockSpec second = first;
  second.id = 2;
  second.periodSeconds = 2;
  second.archiving = second.continuousSaving = false;
  Fixtures::GraphSectionWriter section;
  section.Add(first);
  section.Add(second);
  section.AddTo(w);
  w.WriteTo(project);

  const std::string log = work + "/kdx.log";
  process.reset(new KdxProcess(
      {"-project", project, "-webdaemon", "-nogui", "-q2qport", "0", "-debug", "Debug4", "-dbglogpath", log}, work,
      env));
  ASSERT_TRUE(AppTest::WaitFor(20000, [&] {
    return ReadFile(log).find("Started 2 graph block(s)") != std::string::npos || !process->IsRunning();
  })) << ReadFile(log);
  ASSERT_TRUE(process->IsRunning()) << process->Stderr();
  std::uint16_t port = 0;
  for (const AppTest::TcpSocket& s : process->Sockets())
    if (s.state == 10) port = s.localPort;
  ASSERT_NE(0, port);

  // The web side: the same project's blocks over the runtime's memory.
  setenv(Q2Q::SessionKey::EnvironmentVariable, Env(Q2Q::SessionKey::EnvironmentVariable).c_str(), 1);
  auto webEnv = std::make_shared<TrendTest::FakeEnvironment>(project);
  // The runtime's memory is named after its device directory.
  const std::string ownDevice = std::getenv("KAVENO_DEVICE_DIR") ? std::getenv("KAVENO_DEVICE_DIR") : "";
  setenv("KAVENO_DEVICE_DIR", deviceDir.c_str(), 1);
  webEnv->SetSharedMemoryPrefix(Trend::SharedMemoryPrefixForDevice());
  setenv("KAVENO_DEVICE_DIR", ownDevice.c_str(), 1);
  webEnv->AddTagWithId<int>(tag, 0);
  module = boost::make_shared<Q2Q::ModuleKVB>(port);
  module->GetRpcClient()->Start();
  manager.reset(new GraphBlockManagerKVB(webEnv, module->GetRpcClient()));
  ASSERT_TRUE(TrendTest::Create(*manager, section));
  manager->StartGraphBlocks();
  Trend::GraphBlock* one = manager->FindGraphBlock(1);
  Trend::GraphBlock* two = manager->FindGraphBlock(2);
  ASSERT_TRUE(one && two);
  TrendTest::CountingControl counter;
  one->RegisterGraphControl(&counter, false);

  ASSERT_TRUE(manager->StartStopGraphBlock(1, 1, 1));
  ASSERT_TRUE(manager->StartStopGraphBlock(2, 1, 1));
  EXPECT_TRUE(one->IsRecording());
  EXPECT_TRUE(two->IsRecording());
  // The simulated PLC changes the tag while the blocks record.
  int value = 100;
  EXPECT_TRUE(TrendTest::DrainUntil(12000, [&] {
    std::ofstream(control) << "T=" << ++value << "\n";
    return one->GetCount() >= 5 && two->GetCount() >= 3;
  }));

  for (Trend::GraphBlock* b : {one, two}) {
    const Trend::GraphDataSeries* times = b->GetTimeStampSeries(false);
    for (std::uint32_t i = 0; i + 2 < b->GetCount(); ++i) {
      EXPECT_EQ(0, std::uint64_t(times->GetValue(i)) % 1000);
      EXPECT_EQ(1000.0 * b->GetId(), times->GetValue(i) - times->GetValue(i + 1)) << "block " << b->GetId();
    }
    EXPECT_GT(b->GetLiveSeries()[0]->GetValue(0), b->GetLiveSeries()[0]->GetValue(b->GetCount() - 1));
  }
  EXPECT_GE(counter.newData, 3);

  // Stopping over the service: both processes agree.
  ASSERT_TRUE(manager->StartStopGraphBlock(2, 0, 1));
  EXPECT_FALSE(two->IsRecording());
  std::uint8_t state = 9;
  manager->GetClient()->RequestGraphBlockState(2, state);
  EXPECT_EQ(0, state);
  manager->GetClient()->RequestGraphBlockState(1, state);
  EXPECT_EQ(1, state);

  // Block 1 saves continuously into its data file.
  const std::string tdb = project + "trenddata/GraphBlock_1.tdb";
  const std::string bytes = ReadFile(tdb);
  ASSERT_GE(bytes.size(), 28u);
  std::uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 8, 4);
  EXPECT_GE(count, 4u);

  manager.reset();
  module.reset();
  process->Terminate();
  EXPECT_EQ(0, process->Wait());
}

}  // namespace
