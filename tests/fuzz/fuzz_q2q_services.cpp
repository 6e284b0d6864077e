// libFuzzer target for the services a serving runtime offers its web
// processes: the input is what a peer sends after the key, read by the
// stream reader and handed, frame by frame, to the runtime's own handlers —
// the tag service over a few shared and one private tag, the alarm service
// over a small alarm store, remote system messages, remote special
// functions, the communication emulation (service 5) over the runtime's
// communications, the graph service (service 9) over two graph blocks,
// recipes over one recipe of three elements and user management over a
// user data file of three users — with the work they post to the GUI
// thread run after each input. Answers go to a transport that drops them. Every outcome but a
// crash, a buffer past the frame cap or an undefined operation is fine.
#include "alarm/FlashHistoryAbs.h"
#include "alarm/History.h"
#include "alarm/RpcKDX.h"
#include "alarm/RpcServiceHandlerKDX.h"
#include "alarm/ServiceBackend.h"
#include "app/factory/Factory.h"
#include "project/values/NumericValue.h"
#include "project/values/OptionalOwner.h"
#include "project/values/StringValue.h"
#include "recipe/RecipeDefinition.h"
#include "recipe/RecipeManagerKDX.h"
#include "rpc/RpcClient.h"
#include "rpc/ServiceHandlerCompletion.h"
#include "rpc/ServiceHandlerDispatcher.h"
#include "rpc/TransportAbs.h"
#include "rpc/commemul/ModuleKDXDaemon.h"
#include "sf/Factory.h"
#include "support/FuzzFiles.h"
#include "support/UserGroups.h"
#include "support/RecipeMix.h"
#include "support/StreamFeed.h"
#include "rpc/sysmsg/RemoteLink.h"
#include "rpc/sysmsg/RpcServiceHandler.h"
#include "tags/module/ServicesRemote.h"
#include "tags/rpc/Publishing.h"
#include "tags/store/ValueManager.h"
#include "tests/alarm/AlarmTestSupport.h"
#include "tests/fixtures/RecipeFiles.h"
#include "tests/fixtures/RecipeSectionWriter.h"
#include "tests/fixtures/UserEnvironmentStub.h"
#include "tests/fixtures/UserSectionWriter.h"
#include "tests/trend/TrendTestSupport.h"
#include "trend/GraphBlockManager.h"
#include "trend/GraphSharedMemory.h"
#include "users/PasswordCipher.h"
#include "users/UserManagement.h"
#include "utility/FatalHandler.h"
#include "utility/PathFunctions.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"

#include <boost/asio.hpp>
#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace {

const std::uint32_t kPayloadCap = 64 * 1024;

// The runtime's transport as its services see it: handlers are registered
// with the dispatcher the reader uses; whatever they send is dropped.
class DroppingIO : public Q2Q::BAsio::detail::IOAbs {
 public:
  explicit DroppingIO(Q2Q::detail::ServiceHandlerDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
  void Start() override {}
  void WriteTo(int, const unsigned char*, std::size_t) override {}
  void Write(const unsigned char*, std::size_t) override {}
  void WriteToAllBut(int, const unsigned char*, std::size_t) override {}
  void AddResponseWaiter(Q2Q::detail::ResponseWaiter&) override {}
  void RemoveResponseWaiter(Q2Q::detail::ResponseWaiter&) override {}
  void RegisterServiceHandler(uint8_t id, const boost::shared_ptr<Q2Q::ServiceHandlerAbs>& handler) override {
    m_dispatcher.Register(id, handler);
  }
  void UnregisterServiceHandler(uint8_t id) override { m_dispatcher.Unregister(id); }
  void AddConnectHandler(const boost::function<void(int)>&) override {}
  void AddCloseHandler(const boost::function<void(int)>&) override {}
  uint32_t GetThreadId() override { return 0; }
  uint16_t GetPort() override { return 0; }

 private:
  Q2Q::detail::ServiceHandlerDispatcher& m_dispatcher;
};

// Two groups (the first may do everything to both) and three users.
void WriteUserFiles() {
  FuzzSupport::WriteTwoUserGroups(FuzzSupport::ScratchDir() + "users/appl/plant.kvp");
  Fixtures::PwmWriter pwm;
  pwm.users = {{"boss", "secret", 1, 0, 0, 0, 500, 0, {"older"}},
               {"anna", "anna1", 1, 0, 0, 0, 0, 1, {}},
               {"carl", "carl1", 1, 0x08, 0, 3, 0, 1, {}}};
  KPN::Utility::CreatePath(FuzzSupport::ScratchDir() + "users/data/");
  KPN::Utility::CreatePath(FuzzSupport::ScratchDir() + "users/store/");
  pwm.WriteTo(FuzzSupport::ScratchDir() + "users/data/plant.pwm");
}

// The recipe "Mix" of tags 1, 2 and 5 with four entries.
RecipeManager::Environment RecipeEnvironment() { return FuzzSupport::MixRecipeEnvironment("recipes/"); }

struct NoDelete {
  void operator()(ValueStoreAbs*) const {}
};

void AddTag(std::uint32_t id, Value* value, bool shared) {
  value->Init(0, 0, false, false, shared);
  value->SetCommunicationIndex(0xFF);  // no PLC behind
  ValueManager::Instance()->SetValue(id, KPN::Utility::OptionalOwner<Value>::Own(value));
}

// The serving runtime's services, made once for the whole run.
struct Runtime {
  Runtime()
      : io(boost::make_shared<DroppingIO>(dispatcher)), rpc(boost::make_shared<Q2Q::RpcClient>(io)), alarmTags(4) {
    // The runtime's fatal handler ends the process; here a message that
    // asks for the fatal exit only records it, and the shutdown order
    // that follows it is taken like any other.
    KPN::Utility::SetFatalHandler([] {});
    dispatcher.Register(Q2Q::detail::CompletionServiceId, boost::make_shared<Q2Q::detail::ServiceHandlerCompletion>());

    ValueManager::Instance()->AddBucket(1, 8);
    AddTag(1, new NumericValue<int>(5), true);
    AddTag(2, new NumericValue<unsigned short>(7), true);
    AddTag(3, new NumericValue<int>(9), false);  // never reachable from a peer
    AddTag(4, new NumericValue<double>(1.5), true);
    AddTag(5, new StringValue(20, DataModel::StrEncoding::Utf8), true);
    tags.reset(new Tag::ServicesKDXDaemon(nullptr, rpc));
    tags->SetUpPublishing(Tag::Rpc::SharedValues());

    for (std::uint32_t n = 0; n < 4; ++n) alarmTags.Configure(n, n % 2 == 0, n < 2, true, n == 3);
    auto history = boost::make_shared<Alarm::History>(boost::make_shared<Alarm::FlashHistoryNull>(), 4, 10);
    auto backend = boost::make_shared<Alarm::ServiceBackend>(history, boost::shared_ptr<Alarm::FileSaver>(),
                                                             Alarm::ServiceBackend::EventNotifier(),
                                                             AlarmTest::TagStore::Base, false, nullptr, nullptr);
    dispatcher.Register(Alarm::AlarmServiceId,
                        boost::make_shared<Alarm::RpcServiceHandlerKDX>(
                            backend, boost::make_shared<Alarm::RpcKDX>(rpc, AlarmTest::TagStore::Base),
                            AlarmTest::TagStore::Base, boost::shared_ptr<ValueStoreAbs>(&alarmTags, NoDelete())));

    dispatcher.Register(SystemMessage::kRpcServiceId, boost::make_shared<SystemMessage::detail::RpcServiceHandler>());
    functions.reset(new SF::ModuleKDXDaemon(rpc));
    emulation.reset(new CommEmulQ2Q::ModuleKDXDaemon(
        rpc, boost::make_shared<Factory::detail::TagIdMapperOfServices>(tags->GetIDMapper())));

    graphEnvironment = std::make_shared<TrendTest::FakeEnvironment>(FuzzSupport::ScratchDir());
    graphEnvironment->AddTagWithId<int>(1, 0);
    graphs.reset(new GraphBlockManagerKDX(graphEnvironment, rpc));
    TrendTest::Create(*graphs, TrendTest::TwoBlocks(1));
    // The manager lives to the end, so it never removes its memory itself.
    if (graphs->GetSharedMemory()) FuzzSupport::RemoveSharedMemoryAtExit(graphs->GetSharedMemory()->GetName());

    // Recipes (service 7) and user management (service 8), bound by
    // their own objects as in the runtime.
    recipes.reset(new RecipeManagerKDX(RecipeEnvironment(), rpc));
    recipes->AddRecipe(FuzzSupport::MixRecipeDefinition());
    WriteUserFiles();
    Usermanagement::PasswordCipher::SetTexts(Usermanagement::PasswordTexts());
    // User management of the runtime, which serves web processes: its
    // project and user data file in the scratch folder.
    users.reset(new Fixtures::UserEnvironmentStub);
    users->projectFile = FuzzSupport::ScratchDir() + "users/appl/plant.kvp";
    users->projectFolder = FuzzSupport::ScratchDir() + "users/";
    users->storageFolder = FuzzSupport::ScratchDir() + "users/store/";
    users->serving = true;
    users->rpc = rpc;
    Usermanagement::StartUserManagement(*users);
  }

  Q2Q::detail::ServiceHandlerDispatcher dispatcher;
  boost::shared_ptr<DroppingIO> io;
  boost::shared_ptr<Q2Q::RpcClient> rpc;
  AlarmTest::DeviceDir deviceDir;
  AlarmTest::TagStore alarmTags;
  std::unique_ptr<Tag::ServicesKDXDaemon> tags;
  std::unique_ptr<SF::ModuleKDXDaemon> functions;
  std::unique_ptr<CommEmulQ2Q::ModuleKDXDaemon> emulation;
  std::shared_ptr<TrendTest::FakeEnvironment> graphEnvironment;
  std::unique_ptr<GraphBlockManagerKDX> graphs;
  std::unique_ptr<RecipeManagerKDX> recipes;
  std::unique_ptr<Fixtures::UserEnvironmentStub> users;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Runtime* runtime = [] {
    Runtime* made = new Runtime;  // lives for the run, as the runtime's services do
    FuzzSupport::RemoveAtExit(made->deviceDir.Path());
    return made;
  }();

  FuzzSupport::FeedStream(runtime->dispatcher, data, size, kPayloadCap);
  // What the handlers handed to the GUI thread (writes, raised messages,
  // special-function runs) runs now, as the main loop would.
  // A raised message whose action ends the runtime throws ShutDownError,
  // which the main loop takes as the order to shut down in order; here
  // the rest of the queue still runs, so nothing is left for the next input.
  for (;;) {
    try {
      KPN::Utility::WorkQueue::Instance().ProcessPending();
      break;
    } catch (const ShutDownError&) {
    }
  }
  return 0;
}
