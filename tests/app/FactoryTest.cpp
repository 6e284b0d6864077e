// The module factories: mode codes, kept products, the order the RPC
// products need, and what each mode makes.
#include "AppTestSupport.h"

#include "alarm/AlarmFactory.h"
#include "app/factory/Factory.h"
#include "app/project/Project.h"
#include "device/PrinterCE.h"
#include "device/PrinterNull.h"
#include "device/TouchFactory.h"
#include "platform/scheduler/ThreadScheduler.h"
#include "project/load/Factory.h"
#include "recipe/RecipeManager.h"
#include "recipe/RecipeManagerKDX.h"
#include "recipe/RecipeManagerKVB.h"
#include "render/ModelBase.h"
#include "render/ModelNoGUI.h"
#include "rpc/Module.h"
#include "rpc/commemul/ModuleKDXDaemon.h"
#include "screen/WindowNoGUI.h"
#include "sf/Factory.h"
#include "project/values/ConnectionStatus.h"
#include "tags/gateway/Service.h"
#include "tags/module/SystemValueFactoryKDXDaemon.h"
#include "tags/sysvalue/Factory.h"
#include "tags/module/ServiceFactory.h"
#include "tags/module/ServicesRemote.h"
#include "trend/GraphBlockManager.h"
#include "trend/GraphFactory.h"
#include "utility/ObjectAbs.h"
#include "utility/ShutDownError.h"
#include "utility/SingleInstanceGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <typeinfo>

namespace {

using Factory::FactoryAbs;

// Holds one project for whatever factories a test makes. The project reads its mode through the
// address of modeCode, so that member is declared first and outlives it.
class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { AppTest::DeviceDir(); }
  // The mode code is stored before the factory is created, so the project already reports the
  // matching mode. With several factories in one test, the project follows the latest call.
  boost::shared_ptr<FactoryAbs> Make(RTMode mode) {
    modeCode = int(mode);
    return Factory::Create(mode);
  }
  int modeCode = 0;
  Project project{false, false, false, false, &modeCode};
};

// Compares the exact dynamic type, where a dynamic cast would also accept a derived class. This
// matters for the touch factories: the KVB one is held through a KDX pointer, so a cast to KDX
// would succeed for both. A null product gives false.
template <class Product, class Class>
bool Is(const boost::shared_ptr<Product>& product) {
  return product && typeid(*product) == typeid(Class);
}

TEST_F(FactoryTest, CreateRefusesCodesOutsideTheFourModes) {
  // 4 is the first code past the valid range and -1 lies just below it. Each must throw with this
  // exact text; returning normally reaches FAIL.
  for (int code : {4, -1, 1000}) {
    try {
      Factory::Create(static_cast<RTMode>(code));
      FAIL() << code;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ("Invalid RTMode", e.what());
    }
  }
  EXPECT_TRUE(boost::dynamic_pointer_cast<Factory::KDX>(Make(RTMode::KDX)));
  EXPECT_TRUE(boost::dynamic_pointer_cast<Factory::KDXDaemon>(Make(RTMode::KDXDaemon)));
  EXPECT_TRUE(boost::dynamic_pointer_cast<Factory::KDXPlusPlus>(Make(RTMode::KDXPlusPlus)));
  EXPECT_TRUE(boost::dynamic_pointer_cast<Factory::KVB>(Make(RTMode::KVB)));
}

TEST_F(FactoryTest, KeptProductsAreMadeOnceAndOthersOnEveryCall) {
  auto f = Make(RTMode::KDX);
  EXPECT_EQ(f->GetCoreModule(), f->GetCoreModule());
  EXPECT_EQ(f->GetTagModule(), f->GetTagModule());
  EXPECT_EQ(f->GetCommunicationEmulationModule(), f->GetCommunicationEmulationModule());
  // Both results stay alive until the comparison is done, so the second product cannot reuse the
  // address of the first and look identical.
  EXPECT_NE(f->CreateTagFactory(), f->CreateTagFactory());
  EXPECT_NE(f->CreateGraphFactory(), f->CreateGraphFactory());
  auto sf1 = boost::dynamic_pointer_cast<SF::FactoryLocal>(f->CreateSpecialFunctionFactory());
  auto sf2 = boost::dynamic_pointer_cast<SF::FactoryLocal>(f->CreateSpecialFunctionFactory());
  ASSERT_TRUE(sf1 && sf2);
  EXPECT_NE(sf1, sf2);
  // The two special function factories are separate objects, but they work on one kept module.
  EXPECT_EQ(sf1->GetModule(), sf2->GetModule());
}

TEST_F(FactoryTest, PlainRuntimeHasNoTransport) {
  auto f = Make(RTMode::KDX);
  // The port is ignored in this mode: the module reports 0, has no client, and a later request
  // with another port returns the same object. The timeout call is accepted without a transport
  // behind it.
  auto q2q = f->GetQ2QModule(5000);
  EXPECT_TRUE(boost::dynamic_pointer_cast<Factory::detail::Q2QModuleKDX>(q2q));
  EXPECT_EQ(0, q2q->GetPort());
  EXPECT_FALSE(q2q->GetRpcClient());
  q2q->SetResponseTimeout(10);
  EXPECT_EQ(q2q, f->GetQ2QModule(6000));
  // Nothing of the plain runtime needs the RPC client, in any order.
  EXPECT_TRUE(f->CreateAlarmFactory());
  EXPECT_NO_THROW(f->ConnectSystemMessages());
  EXPECT_TRUE(f->CreateRecipeManager(project));
}

// Each of these products throws until GetQ2QModule has been called on the same factory. Plain KDX
// is left out because it has no such requirement.
TEST_F(FactoryTest, ServingModesNeedTheQ2QModuleFirst) {
  for (RTMode mode : {RTMode::KDXDaemon, RTMode::KDXPlusPlus, RTMode::KVB}) {
    auto f = Make(mode);
    EXPECT_THROW(f->CreateAlarmFactory(), Factory::Q2QModuleNotExisting) << RTModeName(mode);
    EXPECT_THROW(f->ConnectSystemMessages(), Factory::Q2QModuleNotExisting);
    EXPECT_THROW(f->GetTagModule(), Factory::Q2QModuleNotExisting);
    EXPECT_THROW(f->GetCommunicationEmulationModule(), Factory::Q2QModuleNotExisting);
    EXPECT_THROW(f->CreateGraphBlockManager(project), Factory::Q2QModuleNotExisting);
    EXPECT_THROW(f->CreateRecipeManager(project), Factory::Q2QModuleNotExisting);
    EXPECT_THROW(f->CreateSpecialFunctionFactory(), Factory::Q2QModuleNotExisting);
    // Catching std::logic_error here checks the base class and the message, which EXPECT_THROW
    // above does not look at.
    try {
      f->CreateAlarmFactory();
    } catch (const std::logic_error& e) {
      EXPECT_STREQ("Q2Q module was not created", e.what());
    }
  }
}

TEST_F(FactoryTest, ServerKeepsTheFirstPortAskedFor) {
  auto f = Make(RTMode::KDXDaemon);
  // Port 0 lets the system choose a free port, and GetPort reports the one actually in use, hence
  // the check that it is not zero.
  auto first = f->GetQ2QModule(0);
  EXPECT_TRUE(boost::dynamic_pointer_cast<Q2Q::ModuleKDXDaemon>(first));
  EXPECT_NE(0, first->GetPort());
  EXPECT_TRUE(first->GetRpcClient());
  // The second request is answered with the existing module, so 6000 has no effect and the port
  // stays the same.
  auto second = f->GetQ2QModule(6000);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetPort(), second->GetPort());
}

TEST_F(FactoryTest, DeserializationFactoryOfServingRuntimeKeepsTagAndEmulationModules) {
  auto f = boost::dynamic_pointer_cast<Factory::KDXDaemon>(Make(RTMode::KDXDaemon));
  // The tag and emulation modules requested below throw without this call.
  f->GetQ2QModule(0);
  EXPECT_TRUE(f->CreateDeserializationFactory());
  auto tags = f->GetTagModule();
  EXPECT_TRUE(boost::dynamic_pointer_cast<Tag::ServicesKDXDaemon>(tags));
  EXPECT_TRUE(boost::dynamic_pointer_cast<CommEmulQ2Q::ModuleKDXDaemon>(f->GetCommunicationEmulationModule()));
  EXPECT_EQ(tags, f->GetTagModule());
}

TEST_F(FactoryTest, ProductsOfEachMode) {
  // What the modes differ in beyond their class names: whether the process has a display, the
  // scheduler scope and whether graphs are made for the web.
  struct Row {
    RTMode mode;
    bool display;
    kpnlibc::ThreadScheduler::Scope scope;
    bool webGraphs;
  };
  const Row rows[] = {
      {RTMode::KDX, true, kpnlibc::ThreadScheduler::ScopeRuntime, false},
      {RTMode::KDXDaemon, false, kpnlibc::ThreadScheduler::ScopeServing, false},
      {RTMode::KDXPlusPlus, true, kpnlibc::ThreadScheduler::ScopeServing, false},
      {RTMode::KVB, false, kpnlibc::ThreadScheduler::ScopeServing, true},
  };
  // A server for the web process of the last row to talk to.
  auto server = Make(RTMode::KDXDaemon);
  // The server variable keeps this port served during the whole loop. If it were released earlier,
  // the KVB row would have nothing to connect to.
  const uint16_t port = server->GetQ2QModule(0)->GetPort();
  for (const Row& r : rows) {
    SCOPED_TRACE(RTModeName(r.mode));
    auto f = Make(r.mode);
    // The web process passes the port of the running server, while the serving modes pass 0 and
    // open a free port of their own. This comes before the other products because most of them
    // need the module.
    f->GetQ2QModule(r.mode == RTMode::KVB ? port : 0);
    EXPECT_TRUE(f->CreateDeserializationFactory());
    // KDXDaemon and KDXPlusPlus share their tag, graph, recipe and alarm classes, and differ here
    // in the display and what depends on it.
    const bool serving = r.mode == RTMode::KDXDaemon || r.mode == RTMode::KDXPlusPlus;
    auto tags = f->GetTagModule();
    // Comparing the cast result with the expected truth value checks both directions: the right
    // mode must have the class and the other modes must not.
    EXPECT_EQ(r.mode == RTMode::KDX, bool(boost::dynamic_pointer_cast<Tag::ServicesKDX>(tags)));
    EXPECT_EQ(serving, bool(boost::dynamic_pointer_cast<Tag::ServicesKDXDaemon>(tags)));
    EXPECT_EQ(r.mode == RTMode::KVB, bool(boost::dynamic_pointer_cast<Tag::ServicesKVB>(tags)));
    auto tagFactory = f->CreateTagFactory();
    EXPECT_EQ(serving, bool(boost::dynamic_pointer_cast<Tag::ServiceFactoryKDXDaemon>(tagFactory)));
    EXPECT_EQ(r.mode == RTMode::KVB, bool(boost::dynamic_pointer_cast<Tag::ServiceFactoryKVB>(tagFactory)));
    EXPECT_TRUE(tagFactory->CreateControlStatusService());
    // Printers of the processes with a display print; the others print nothing.
    auto printer = f->CreatePrinter(project);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(r.display, (Is<KPN::Print::PrinterAbs, KPN::Print::PrinterCE>(printer)));
    EXPECT_EQ(!r.display, (Is<KPN::Print::PrinterAbs, KPN::Print::PrinterNull>(printer)));
    const bool web = r.mode == RTMode::KVB;
    auto touch = f->CreateTouchFactory();
    EXPECT_EQ(!web, (Is<KPN::Touch::FactoryKDX, KPN::Touch::FactoryKDX>(touch)));
    EXPECT_EQ(web, (Is<KPN::Touch::FactoryKDX, KPN::Touch::FactoryKVB>(touch)));
    auto gateways = f->CreateGatewayService();
    EXPECT_EQ(!web, (Is<Tag::Gateway::ServiceAbs, Tag::Gateway::Service>(gateways)));
    EXPECT_EQ(web, (Is<Tag::Gateway::ServiceAbs, Tag::Gateway::ServiceNull>(gateways)));
    // The first service is still held here, so a different address means a newly made object.
    EXPECT_NE(gateways, f->CreateGatewayService());
    EXPECT_EQ(r.scope, f->CreateThreadSchedulerHandler()->GetScope());
    EXPECT_EQ(r.webGraphs, f->CreateGraphFactory()->IsWeb());
    auto graphs = f->CreateGraphBlockManager(project);
    EXPECT_EQ(r.webGraphs, graphs->IsWeb());
    // For plain KDX both casts must fail, as it uses neither the serving nor the web class. The
    // recipe managers below follow the same pattern.
    EXPECT_EQ(serving, bool(boost::dynamic_pointer_cast<GraphBlockManagerKDX>(graphs)));
    EXPECT_EQ(r.mode == RTMode::KVB, bool(boost::dynamic_pointer_cast<GraphBlockManagerKVB>(graphs)));
    auto recipes = f->CreateRecipeManager(project);
    EXPECT_EQ(serving, bool(boost::dynamic_pointer_cast<RecipeManagerKDX>(recipes)));
    EXPECT_EQ(r.mode == RTMode::KVB, bool(boost::dynamic_pointer_cast<RecipeManagerKVB>(recipes)));
    auto alarms = f->CreateAlarmFactory();
    EXPECT_EQ(r.mode == RTMode::KDX, bool(boost::dynamic_pointer_cast<Alarm::FactoryKDX>(alarms)));
    EXPECT_EQ(serving, bool(boost::dynamic_pointer_cast<Alarm::FactoryKDXDaemon>(alarms)));
    EXPECT_EQ(r.mode == RTMode::KVB, bool(boost::dynamic_pointer_cast<Alarm::FactoryKVB>(alarms)));
    EXPECT_TRUE(alarms->CreateService());
  }
}

TEST_F(FactoryTest, WebProcessTakesNoSingleInstanceGuard) {
  KPN::Utility::SingleInstanceGuard runtime;
  // The rest depends on the guard really being held; otherwise the serving factory could take it
  // and the expected exception would not come.
  ASSERT_TRUE(runtime.IsHeld());
  // The serving runtime gives up with ShutDownError when the guard is already taken, whereas the
  // KVB factory passes the same call without an exception.
  EXPECT_THROW(Make(RTMode::KDXDaemon)->CreateSingleInstanceGuard(), ShutDownError);
  EXPECT_NO_THROW(Make(RTMode::KVB)->CreateSingleInstanceGuard());
}

}  // namespace

namespace {

TEST_F(FactoryTest, OneGuiModelIsInstalledAtATime) {
  auto f = Make(RTMode::KDXDaemon);
  Factory::WindowPtr window = f->CreateWindow(100, 80, "ModelTest", "ModelTest", project);
  ASSERT_TRUE(std::dynamic_pointer_cast<Wnd::WindowNoGUI>(window));
  auto first = f->CreateGuiModel(window, project);
  ASSERT_TRUE(first);
  EXPECT_TRUE(std::dynamic_pointer_cast<Ux::ModelNoGUI>(first->GetModel()));
  // A second request while the first handle lives returns a handle to the same model, so the two
  // share it instead of installing another.
  auto second = f->CreateGuiModel(window, project);
  EXPECT_EQ(first->GetModel(), second->GetModel());
  EXPECT_EQ(first->GetModel(), Factory::GetInstalledGuiModel());
  // A weak pointer watches the model without keeping it alive. It must expire once both handles
  // are gone, which shows that the installed entry does not own the model either.
  std::weak_ptr<Ux::ModelBase> model = first->GetModel();
  first.reset();
  second.reset();
  EXPECT_TRUE(model.expired());
  EXPECT_FALSE(Factory::GetInstalledGuiModel());
  // After the release a new request installs a model again, so the empty state is not final.
  auto third = f->CreateGuiModel(window, project);
  EXPECT_EQ(third->GetModel(), Factory::GetInstalledGuiModel());
}

TEST_F(FactoryTest, HiddenModesMakeTheSameWindowWhateverTheParent) {
  for (RTMode mode : {RTMode::KDXDaemon, RTMode::KVB}) {
    auto f = Make(mode);
    auto plain = f->CreateWindow(40, 30, "Child", "Child", project);
    // The parent handle is a made-up number. These modes create a window without a GUI, so the
    // result has the same class and size as the one made without a parent.
    auto child = f->CreateChildWindow(40, 30, "Child", "Child", reinterpret_cast<HWND>(0x1234), 8);
    EXPECT_TRUE(std::dynamic_pointer_cast<Wnd::WindowNoGUI>(plain)) << RTModeName(mode);
    EXPECT_TRUE(std::dynamic_pointer_cast<Wnd::WindowNoGUI>(child)) << RTModeName(mode);
    EXPECT_EQ(plain->GetWidth(), child->GetWidth());
    EXPECT_EQ(plain->GetHeight(), child->GetHeight());
  }
}

}  // namespace

namespace {

// The tag factory asked after the tag module reports that module's
// connection states; the serving runtime's counts its web processes.
TEST_F(FactoryTest, TagFactoryWiresSystemValuesToTheTagModule) {
  auto f = Make(RTMode::KDX);
  // The tag module is requested before the tag factory, so that the system values made later are
  // tied to its connection states.
  auto tags = f->GetTagModule();
  ASSERT_TRUE(tags->GetConnectionStatus());
  // Adds the first connection, which is the entry 0 that is set further down.
  tags->GetConnectionStatus()->AddCommunication();
  auto values = f->CreateTagFactory()->CreateSystemValueFactory(&project);
  EXPECT_TRUE(boost::dynamic_pointer_cast<Tag::SystemValue::FactoryKDX>(values));
  // The value is created while the connection is still off and reads true after the state is set,
  // so it follows the live state instead of a snapshot.
  std::unique_ptr<Value> connected = values->CreateBool(0x60);
  ASSERT_TRUE(tags->GetConnectionStatus()->GetValue(0)->Set(true));
  EXPECT_TRUE(connected->GetBool());

  // The board register's parts: bit 0 and the top byte.
  std::ofstream(AppTest::DeviceDir() + "/board.ini", std::ios::trunc) << "[Board]\nStatus=" << 0x05000001 << "\n";
  // The file holds the register in decimal, 83886081, which is 0x05000001. Value 0x18 returns its
  // lowest bit, 1, and value 0x17 returns the register shifted right by 24 bits, 5.
  EXPECT_EQ(1u, values->CreateUInt32(0x18)->GetUInt32());
  EXPECT_EQ(5u, values->CreateUInt32(0x17)->GetUInt32());
  // Remote control is not running: its flags read false.
  EXPECT_FALSE(values->CreateBool(0x13)->GetBool());
  // Removes the file so that a later test using the same folder does not read this register.
  std::remove((AppTest::DeviceDir() + "/board.ini").c_str());

  auto serving = Make(RTMode::KDXDaemon);
  // The serving factory gets its module first, in keeping with the order the other products need.
  serving->GetQ2QModule(0);
  EXPECT_TRUE(boost::dynamic_pointer_cast<Tag::SystemValue::FactoryKDXDaemon>(
      serving->CreateTagFactory()->CreateSystemValueFactory(&project)));
}

TEST_F(FactoryTest, ScreenManagerOfTheGuiRunnerHasNoStartScreenYet) {
  auto f = Make(RTMode::KDXDaemon);
  auto screens = f->CreateScreenManager(project);
  ASSERT_TRUE(screens);
  EXPECT_FALSE(screens->HasPendingStartScreen());
  // With nothing pending, showing the start screen reports false instead of failing.
  EXPECT_FALSE(screens->ShowStartScreen());
}

TEST_F(FactoryTest, ScreenManagerTakesItsStartScreenFromTheProject) {
  auto f = Make(RTMode::KDX);
  // The start value is set before the manager is made, and the manager then reports a pending
  // start screen until it is dropped.
  project.SetStartValue(3);
  auto screens = f->CreateScreenManager(project);
  ASSERT_TRUE(screens);
  EXPECT_TRUE(screens->HasPendingStartScreen());
  screens->DropPendingStartScreen();
  EXPECT_FALSE(screens->HasPendingStartScreen());
}

}  // namespace
