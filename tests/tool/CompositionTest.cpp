// One production composition per mode: the products of each mode's module
// factory (the four runtime modes and the tool's), walked one by one. A null
// product is allowed only where a subsystem is not built yet or where the
// mode has nothing to do for it by design; the README's list of what is not
// built yet names exactly the subsystems allowed here.
#include "tool/Factory.h"

#include "alarm/AlarmFactory.h"
#include "alarm/ServiceAbs.h"
#include "app/config/Configuration.h"
#include "app/core/Module.h"
#include "app/factory/Factory.h"
#include "app/project/Project.h"
#include "controls/foundation/Control.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "device/PrinterAbs.h"
#include "device/TouchFactory.h"
#include "platform/scheduler/ThreadScheduler.h"
#include "project/file/StringMap.h"
#include "project/load/Factory.h"
#include "project/tags/CommunicationSet.h"
#include "project/tags/PlexbuildAbs.h"
#include "project/tags/RegistrationContext.h"
#include "project/tags/TagSets.h"
#include "recipe/RecipeManager.h"
#include "render/ModelBase.h"
#include "render/RendererModules.h"
#include "web/KavenoWebServer.h"
#include "rpc/Module.h"
#include "rpc/ModuleAbs.h"
#include "rpc/commemul/EmulationModuleAbs.h"
#include "screen/Module.h"
#include "screen/ScreenManagerAbs.h"
#include "render/Window.h"
#include "screen/items/ItemControlsAbs.h"
#include "screen/items/ScreenRecords.h"
#include "script/EventManager.h"
#include "script/event/EventEnvironmentAbs.h"
#include "script/event/MqttClientManagerAbs.h"
#include "sf/Factory.h"
#include "tags/gateway/Service.h"
#include "tags/module/ControlStatusOfService.h"
#include "tags/module/ServiceFactory.h"
#include "tags/module/Services.h"
#include "tags/sysvalue/Factory.h"
#include "tests/fixtures/ProjectWriter.h"
#include "trend/GraphBlockManager.h"
#include "trend/GraphFactory.h"
#include "users/UserManagement.h"
#include "utility/ObjectAbs.h"
#include "tags/mqtt/MqttConfiguration.h"
#include "web/WebServerInstance.h"
#include "project/web/WebServerSettings.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The one place that says which null products may remain.

// The subsystems that are not built yet. Each stays behind its interface with
// a null object until its own work replaces it; the README lists exactly these.
const std::set<std::string> NotBuiltYet = {};

// Which subsystem a null object of a type stands for, wherever it appears.
const std::map<std::string, std::string> NullStandsFor = {};

// What a mode has nothing to do for by design: the null product is the
// mode's own (a process without display prints nothing, a web process keeps
// no gateways and serves no web pages itself, the tool runs no events, neither a web process nor the tool
// starts the start-up synchronisation of the communications).
const char* const ByDesign = "by design";
// A null product of one mode and why it is allowed there: by design, or the
// subsystem that is not built yet.
const std::map<std::pair<std::string, std::string>, std::string> NullInMode = {
    {{"KDXDaemon", "printer"}, ByDesign},          {{"KVB", "printer"}, ByDesign},
    {{"KVB", "gateway service"}, ByDesign},        {{"KDXDaemon", "renderer model"}, ByDesign},
    {{"KVB", "communications starter"}, ByDesign}, {{"TagProbe", "communications starter"}, ByDesign},
    {{"TagProbe", "event manager"}, ByDesign},     {{"KVB", "web server"}, ByDesign},
    {{"KVB", "JSON tag interface"}, ByDesign},     {{"KVB", "MQTT client manager"}, ByDesign},
};

// Types that are null bindings without the name saying so: bases whose
// every operation does nothing, and the service handlers that took every
// frame of their service and did nothing with it while the service was not
// built (the serving runtime's recipe service handler was the recipe
// service's "Server").
const std::set<std::string> NullBindings = {"Ux::MainLoopServices", "Ux::RunnerGUIServices", "Recipe::Rpc::Server"};

// ---------------------------------------------------------------------------

std::string Demangle(const char* name) {
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string result = status == 0 && text ? text : name;
  std::free(text);
  return result;
}

// The first class name in the type that marks it as a null object ("...Null",
// "...NullImpl"); empty when none does.
std::string NullMarker(const std::string& type) {
  if (NullBindings.count(type)) return type;
  static const std::regex marker("([A-Za-z_][A-Za-z0-9_]*Null)(Impl)?\\b");
  std::smatch found;
  return std::regex_search(type, found, marker) ? found[1].str() : std::string();
}

struct Product {
  std::string name;
  std::string type;  // empty: the operation gave nothing
};

class Composition {
 public:
  template <class T>
  void AddObject(const std::string& name, const T* product) {
    m_products.push_back({name, product ? Demangle(typeid(*product).name()) : std::string()});
  }
  template <class P>
  void Add(const std::string& name, const P& product) {
    AddObject(name, product.get());
  }
  const std::vector<Product>& Products() const { return m_products; }

 private:
  std::vector<Product> m_products;
};

int runtimeMode = 0;

// Every product of the factory, made the way the boot makes them.
Composition Walk(::Factory::FactoryAbs& factory, uint16_t q2qPort) {
  Composition c;
  Project project(false, false, false, false, &runtimeMode);
  c.Add("Q2Q module", factory.GetQ2QModule(q2qPort));
  c.Add("core module", factory.GetCoreModule());
  c.Add("tag module", factory.GetTagModule());
  c.Add("communication emulation", factory.GetCommunicationEmulationModule());
  c.Add("window module", factory.CreateWindowModule());
  c.Add("gateway service", factory.CreateGatewayService());
  c.Add("touch factory", factory.CreateTouchFactory());
  c.Add("thread-scheduler handler", factory.CreateThreadSchedulerHandler());
  c.Add("single-instance guard", factory.CreateSingleInstanceGuard());
  c.Add("recipe manager", factory.CreateRecipeManager(project));
  const boost::shared_ptr<EventManagerAbs> eventManager = factory.CreateEventManager(project);
  c.Add("event manager", eventManager);
  c.Add("graph block manager", factory.CreateGraphBlockManager(project));
  c.Add("graph factory", factory.CreateGraphFactory());
  c.Add("printer", factory.CreatePrinter(project));
  c.Add("special-function factory", factory.CreateSpecialFunctionFactory());
  c.Add("screen manager", factory.CreateScreenManager(project));
  c.Add("configuration", factory.CreateConfiguration(project, "Local"));
  c.Add("user management", factory.CreateUserManagement(project, nullptr));
  // What the products bound on the process's transport: the handlers of
  // the special-function, recipe and user management services.
  if (const auto transport = boost::dynamic_pointer_cast<Q2Q::ModuleTransport>(factory.GetQ2QModule(q2qPort))) {
    const boost::shared_ptr<Q2Q::BAsio::detail::IOAbs> io = transport->GetIO();
    for (uint8_t service : {3, 7, 8})
      if (const boost::shared_ptr<Q2Q::ServiceHandlerAbs> handler = io->FindServiceHandler(service))
        c.Add("service handler " + std::to_string(service), handler);
  }

  const boost::shared_ptr<KPN::DeSer::Factory> deserialization = factory.CreateDeserializationFactory();
  c.Add("deserialization factory", deserialization);
  if (deserialization) {
    // The starter is asked for with a project of no communications.
    const boost::shared_ptr<KPN::DeSer::Tag::PlexbuildAbs> plexbuild = deserialization->CreatePlexbuild();
    c.Add("driver library", plexbuild);
    KPN::DeSer::Tag::CommunicationSet communications(project, *plexbuild, 0);
    KPN::DeSer::StringMap texts;
    std::vector<std::string> addressTexts;
    KPN::DeSer::Tag::RegistrationContext context{communications, texts, addressTexts};
    KPN::DeSer::Tag::TagSets sets;
    c.Add("communications starter", deserialization->CreateCommunicationsStarter(context, sets));
  }

  const boost::shared_ptr<Tag::ServiceFactory> tags = factory.CreateTagFactory();
  c.Add("tag factory", tags);
  if (tags) {
    const boost::shared_ptr<Tag::ControlStatusOfService> controlStatus = tags->CreateControlStatusService();
    c.Add("control/status", controlStatus);
    if (controlStatus) c.Add("control/status service", controlStatus->GetService());
    c.Add("system-value factory", tags->CreateSystemValueFactory(&project));
  }

  const boost::shared_ptr<Alarm::FactoryAbs> alarms = factory.CreateAlarmFactory();
  c.Add("alarm factory", alarms);
  if (alarms) c.Add("alarm service", alarms->CreateService());

  const ::Factory::WindowPtr window = factory.CreateRuntimeWindow(800, 480, "Composition", "Composition", project);
  c.Add("runtime window", window);
  c.Add("window", factory.CreateWindow(80, 20, "Composition", "Composition", project));
  if (window) {
    const boost::shared_ptr<::Factory::GuiModelHandle> model = factory.CreateGuiModel(window, project);
    c.Add("GUI model", model ? model->GetModel() : std::shared_ptr<Ux::ModelBase>());
  }
  Rnd::FrameSettings frames;
  const boost::shared_ptr<Rnd::RendererModule> renderer = factory.CreateRendererModule(window, frames, project, false);
  c.Add("renderer module", renderer);
  if (renderer) c.Add("renderer model", renderer->Model());
  // The web process's link to its daemon (every mode has one; only a web
  // process uses it).
  c.AddObject("web process link", &WebInterface::KavenoWebServer::Instance());

  // The web server a project with a JSON tag interface gets.
  {
    WebInterface::WebSettings web;
    web.apiEnabled = true;
    WebInterface::WebServerInstance* record = WebInterface::WebServerInstance::Create();
    factory.CreateWebServer(*record, web);
    c.Add("web server", record->httpServer);
    c.Add("JSON tag interface", record->apiMqttService);
    WebInterface::WebServerInstance::Stop();
  }
  // One whose project enables MQTT: the events reach its client.
  if (auto* events = dynamic_cast<EventManager*>(eventManager.get())) {
    WebInterface::WebSettings web;
    web.apiEnabled = web.mqttEnabled = true;
    web.mqttConfiguration = boost::make_shared<KPN::DeSer::MqttConfiguration>();
    WebInterface::WebServerInstance* record = WebInterface::WebServerInstance::Create();
    factory.CreateWebServer(*record, web);
    c.AddObject("MQTT client manager", events->GetEnvironment().GetMqttClientManager());
    WebInterface::WebServerInstance::Stop();
  }

  // What the GUI runner and its models are bound to.
  if (auto* base = dynamic_cast<::Factory::Base*>(&factory)) {
    c.AddObject("main-loop services", base->GetMainLoopServices());
    // The makers of the media controls answer a control: the makers'
    // base answers null, which has no "Null" name to be seen by.
    if (KPN::DeSer::ItemControlsAbs* makers = base->GetItemControls()) {
      KPN::Controls::Screen screen(nullptr, &project, nullptr, CGUIRect(0, 0, eC_FromInt(800), eC_FromInt(480)), 1, 5,
                                   nullptr);
      KPN::DeSer::ObjectHeader header;
      auto made = [&](const std::string& name, KPN::Controls::Control* control) {
        const std::unique_ptr<KPN::Controls::Control> owned(control);
        c.AddObject(name, owned.get());
      };
      made("webcam", makers->MakeWebcam({screen, header, std::vector<uint8_t>(24, 0)}));
      made("video player", makers->MakeVideoPlayer({screen, header, std::vector<uint8_t>(12, 0)}));
      made("HTML viewer", makers->MakeHtmlViewer({screen, header, std::vector<uint8_t>(8, 0)}));
    }
  }
  return c;
}

// The README's list of what is not built yet: the "- " lines after the line
// that ends with "Not built yet:".
std::set<std::string> ReadmeNotBuiltYet() {
  std::ifstream in(std::string(KAVENO_SOURCE_DIR) + "/README.md");
  std::set<std::string> listed;
  std::string line;
  bool inList = false;
  while (std::getline(in, line)) {
    if (!inList) {
      inList = line.size() >= 14 && line.compare(line.size() - 14, 14, "Not built yet:") == 0;
      continue;
    }
    if (line.compare(0, 2, "- ") != 0) break;
    listed.insert(line.substr(2));
  }
  return listed;
}

class ProductionComposition : public ::testing::Test {
 protected:
  void SetUp() override {
    Set("KAVENO_DEVICE_DIR", device.Path());
    Set("SDL_VIDEODRIVER", "offscreen");
  }
  // The tests after this one (programs started with this environment)
  // see the environment as it was.
  void TearDown() override {
    for (const auto& variable : m_saved) {
      if (variable.second.first)
        setenv(variable.first.c_str(), variable.second.second.c_str(), 1);
      else
        unsetenv(variable.first.c_str());
    }
  }
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    m_saved[name] = {old != nullptr, old ? old : ""};
    setenv(name.c_str(), value.c_str(), 1);
  }

  // Fails on every null product that is not allowed in the mode.
  void Check(const std::string& mode, const Composition& composition) {
    for (const Product& product : composition.Products()) {
      const std::string marker = product.type.empty() ? std::string("(none)") : NullMarker(product.type);
      const bool isNull = !marker.empty();
      const std::pair<std::string, std::string> key(mode, product.name);
      SCOPED_TRACE(mode + ": " + product.name + " is " + (product.type.empty() ? "(none)" : product.type));
      if (!isNull) continue;
      const auto inMode = NullInMode.find(key);
      const auto standsFor = NullStandsFor.find(marker);
      if (inMode != NullInMode.end()) {
        EXPECT_TRUE(inMode->second == ByDesign || NotBuiltYet.count(inMode->second)) << inMode->second;
      } else if (standsFor != NullStandsFor.end()) {
        EXPECT_EQ(1u, NotBuiltYet.count(standsFor->second)) << "built already: " << standsFor->second;
      } else {
        ADD_FAILURE() << "a null product of a built subsystem";
      }
    }
  }

  Fixtures::TempDir device;
  std::map<std::string, std::pair<bool, std::string>> m_saved;
};

TEST_F(ProductionComposition, EveryRuntimeModeComposesWhatIsBuilt) {
  // The web process's transport needs a serving runtime to talk to.
  const boost::shared_ptr<::Factory::FactoryAbs> server = ::Factory::Create(RTMode::KDXDaemon);
  const uint16_t port = server->GetQ2QModule(0)->GetPort();
  for (RTMode mode : {RTMode::KDX, RTMode::KDXDaemon, RTMode::KDXPlusPlus, RTMode::KVB}) {
    runtimeMode = int(mode);
    const boost::shared_ptr<::Factory::FactoryAbs> factory = ::Factory::Create(mode);
    Check(RTModeName(mode), Walk(*factory, mode == RTMode::KVB ? port : 0));
  }
  runtimeMode = 0;
}

TEST_F(ProductionComposition, TheToolComposesWhatIsBuilt) {
  TagProbe::Factory factory;
  Check("TagProbe", Walk(factory, 0));
}

TEST_F(ProductionComposition, NullsAreRecognisedByTheirNames) {
  EXPECT_EQ("PrinterNull", NullMarker("KPN::Print::PrinterNull"));
  EXPECT_EQ("RendererModelNull", NullMarker("Rnd::RendererModelBase<Rnd::RendererModelNullImpl>"));
  EXPECT_EQ("Ux::MainLoopServices", NullMarker("Ux::MainLoopServices"));
  EXPECT_EQ("", NullMarker("Ux::MainLoopServicesKDX"));
  EXPECT_EQ("", NullMarker("Tag::Gateway::Service"));
  EXPECT_EQ("", NullMarker("NullifyingThing"));
  // A stub without the name saying so.
  EXPECT_EQ("Recipe::Rpc::Server", NullMarker("Recipe::Rpc::Server"));
  EXPECT_EQ("", NullMarker("Recipe::Rpc::ServiceHandlerKDX"));
}

TEST_F(ProductionComposition, ReadmeListsExactlyWhatIsNotBuiltYet) {
  EXPECT_EQ(NotBuiltYet, ReadmeNotBuiltYet());
  for (const auto& entry : NullStandsFor) EXPECT_EQ(1u, NotBuiltYet.count(entry.second)) << entry.first;
}

}  // namespace
