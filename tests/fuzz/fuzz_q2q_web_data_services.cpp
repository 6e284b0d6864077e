// libFuzzer target for what a web visualisation process takes from its
// serving runtime on the tag, alarm, graph and special-function services:
// the input is what the runtime sends after the key, read by the stream
// reader and handed, frame by frame, to the web process's own handlers —
// its tag services over a few shared tags (the runtime's publishes and the
// results of its writes), its alarm copy over a small alarm store (the
// runtime's pushes), its graph manager over two graph blocks (the
// runtime's graph notices) — with the work they post to the GUI thread run
// after each input. The same bytes are then the reply to each request the
// web process waits for: tags read again, the alarm history and its
// clearing, loading and indicators, the start, stop and state of a graph
// block, and a special function run by the runtime (its result and the
// system messages it raised, raised again here). Every outcome but a
// crash, a buffer past the frame cap or an undefined operation is fine.
#include "alarm/AlarmContainer.h"
#include "alarm/FlashHistoryAbs.h"
#include "alarm/History.h"
#include "alarm/RpcKDXAbs.h"
#include "alarm/RpcKVB.h"
#include "alarm/RpcServiceHandlerKVB.h"
#include "alarm/ServiceBackend.h"
#include "project/rpc/TagValueTransfer.h"
#include "project/values/NumericValue.h"
#include "project/values/StringValue.h"
#include "sf/RpcClient.h"
#include "support/FuzzFiles.h"
#include "support/WebProcessLink.h"
#include "tags/module/ServicesRemote.h"
#include "tags/rpc/Publishing.h"
#include "tags/rpc/Server.h"
#include "tags/rpc/UpdateTagsRequester.h"
#include "tags/store/ValueManager.h"
#include "tests/alarm/AlarmTestSupport.h"
#include "tests/fixtures/Q2QFrameWriter.h"
#include "tests/trend/TrendTestSupport.h"
#include "trend/GraphBlockManager.h"
#include "trend/GraphRpc.h"
#include "trend/GraphSharedMemory.h"

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct NoDelete {
  void operator()(ValueStoreAbs*) const {}
};

// The web process's services, made once for the whole run, as its start
// makes them.
struct WebProcess {
  WebProcess() : alarmTags(4) {
    ValueManager::Instance()->AddBucket(1, 8);
    FuzzSupport::AddLocalTag(1, new NumericValue<int>(5));
    FuzzSupport::AddLocalTag(2, new NumericValue<unsigned short>(7));
    FuzzSupport::AddLocalTag(3, new NumericValue<int>(9), false);  // the web process's own
    FuzzSupport::AddLocalTag(4, new NumericValue<double>(1.5));
    FuzzSupport::AddLocalTag(5, new StringValue(20, DataModel::StrEncoding::Utf8));
    tags.reset(new Tag::ServicesKVB(nullptr, link.rpc));
    // The start reads the shared tags from the runtime, which answers
    // with the values they have.
    Fixtures::Q2QFrameWriter values;
    values.U8(1).U8(1).U16(4);
    for (std::uint32_t id : {1, 2, 4, 5}) {
      const std::vector<unsigned char> bytes =
          Tag::Rpc::SerializeData(*ValueManager::Instance()->GetValue(id)->GetData());
      values.U32(id).U16(std::uint16_t(bytes.size())).Raw(bytes);
    }
    const Fixtures::ScriptedIO::Bytes reply = values.Payload();
    link.io->answer = [reply](std::uint8_t service, const Fixtures::ScriptedIO::Bytes&) {
      return service == Tag::Rpc::TagServiceId ? reply : Fixtures::ScriptedIO::Bytes();
    };
    tags->SetUpPublishing(Tag::Rpc::SharedValues());
    link.io->answer = nullptr;

    for (std::uint32_t n = 0; n < 4; ++n) alarmTags.Configure(n, n % 2 == 0, n < 2, true, n == 3);
    const boost::shared_ptr<ValueStoreAbs> definitions(&alarmTags, NoDelete());
    auto history = boost::make_shared<Alarm::History>(boost::make_shared<Alarm::FlashHistoryNull>(), 4, 10);
    auto backend = boost::make_shared<Alarm::ServiceBackend>(history, boost::shared_ptr<Alarm::FileSaver>(),
                                                             Alarm::ServiceBackend::EventNotifier(),
                                                             AlarmTest::TagStore::Base, false, nullptr, nullptr);
    alarms = boost::make_shared<Alarm::RpcKVB>(link.rpc, AlarmTest::TagStore::Base, definitions);
    alarms->Register(boost::make_shared<Alarm::RpcServiceHandlerKVB>(backend, AlarmTest::TagStore::Base, definitions));

    // The graph blocks' samples lie in the runtime's shared memory,
    // which its own manager makes; the web process's opens it.
    runtimeGraphEnvironment = std::make_shared<TrendTest::FakeEnvironment>(FuzzSupport::ScratchDir() + "runtime/");
    runtimeGraphEnvironment->AddTagWithId<int>(1, 0);
    runtimeGraphs.reset(new GraphBlockManagerKDX(runtimeGraphEnvironment, runtime.rpc));
    TrendTest::Create(*runtimeGraphs, TrendTest::TwoBlocks(1));
    if (runtimeGraphs->GetSharedMemory())
      FuzzSupport::RemoveSharedMemoryAtExit(runtimeGraphs->GetSharedMemory()->GetName());
    graphEnvironment = std::make_shared<TrendTest::FakeEnvironment>(FuzzSupport::ScratchDir() + "web/");
    graphEnvironment->SetSharedMemoryPrefix(runtimeGraphEnvironment->GetSharedMemoryPrefix());
    graphEnvironment->AddTagWithId<int>(1, 0);
    graphs.reset(new GraphBlockManagerKVB(graphEnvironment, link.rpc));
    TrendTest::Create(*graphs, TrendTest::TwoBlocks(1));

    functions.reset(new SF::RpcClient(link.rpc));

    link.Serve({Tag::Rpc::TagServiceId, Alarm::AlarmServiceId, GraphCore::Rpc::ServiceId});
  }

  // The requests whose replies the web process reads.
  void Ask() {
    tags->GetUpdateTagsRequester()->Update({1, 2, 4, 5});
    Alarm::AlarmContainer entries;
    alarms->GetHistory(entries);
    alarms->ClearHistory({1, 0, 1});
    alarms->LoadHistory(true);
    alarms->UpdateIndicators();
    std::uint8_t state = 0;
    graphs->GetClient()->RequestStartStop(1, 1, state);
    graphs->GetClient()->RequestGraphBlockState(2, state);
    graphs->GetClient()->RequestUpdateAfterLoadArchive(1);
    graphs->GetClient()->RequestUpdateGraphControl(2);
    functions->Execute(7, SF::Param(1, "a"), SF::Param(), nullptr, 3, SF::Caller::Screen);
  }

  FuzzSupport::WebProcessLink link;
  FuzzSupport::WebProcessLink runtime;  // the other end, for the runtime's graph manager only
  AlarmTest::DeviceDir deviceDir;
  AlarmTest::TagStore alarmTags;
  std::unique_ptr<Tag::ServicesKVB> tags;
  boost::shared_ptr<Alarm::RpcKVB> alarms;
  std::shared_ptr<TrendTest::FakeEnvironment> runtimeGraphEnvironment;
  std::unique_ptr<GraphBlockManagerKDX> runtimeGraphs;
  std::shared_ptr<TrendTest::FakeEnvironment> graphEnvironment;
  std::unique_ptr<GraphBlockManagerKVB> graphs;
  std::unique_ptr<SF::RpcClient> functions;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static WebProcess* web = [] {
    WebProcess* made = new WebProcess;  // lives for the run, as a web process's services do
    FuzzSupport::RemoveAtExit(made->deviceDir.Path());
    return made;
  }();

  web->link.Feed(data, size);
  // An empty reply is none: each request would wait out its time.
  if (size > 0) web->link.Answer(data, size, [] { web->Ask(); });
  web->runtime.io->ClearSent();
  return 0;
}
