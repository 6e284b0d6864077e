#include "app/factory/Factory.h"

#include "web/server/LwsServer.h"

#include "alarm/ServiceAbs.h"
#include "app/core/Module.h"
#include "app/factory/HandshakeServices.h"
#include "app/factory/ProcessWindowBindings.h"
#include "app/factory/SystemMessageView.h"
#include "app/factory/RuntimeMainLoopServices.h"
#include "app/factory/EventEnvironmentRuntime.h"
#include "app/factory/RuntimeRunnerServices.h"
#include "app/users/UserEnvironment.h"
#include "project/ProjectAbs.h"
#include "render/RunnerGUIImpl.h"
#include "rpc/Module.h"
#include "screen/Module.h"
#include "project/tables/ScreenTable.h"
#include "screen/ScreenChanger.h"
#include "screen/ScreenChangerAbs.h"
#include "script/EventManager.h"
#include "sf/Factory.h"
#include "trend/GraphBlockManager.h"
#include "sysmsg/SystemMessage.h"
#include "rpc/sysmsg/RemoteLink.h"
#include "tags/cs/CommunicationSlot.h"
#include "tags/module/ControlStatusOfService.h"
#include "tags/module/ServiceFactory.h"
#include "tags/module/ServicesRemote.h"
#include "tags/rpc/IDMapper.h"

#include "app/Application.h"
#include "app/factory/ScreenEnvironmentOfProject.h"
#include "app/factory/ScreenImageWiring.h"
#include "controls/scroll/ScrollableScreen.h"
#include "app/factory/ScriptEnvironmentOfProject.h"
#include "script/ScriptManager.h"
#include "script/ScriptTagAccess.h"
#include "tags/store/ValueManager.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "screen/ScreenManager.h"
#include "app/factory/ProcessSpecialFunctions.h"
#include "app/factory/ValueControlMakers.h"
#include "controls/keyboards/TypedKeyboard.h"
#include "controls/buttons/KeyboardDisplayActions.h"
#include "project/config/ConfigAbs.h"
#include "project/format/DisplayableValue.h"
#include "screen/items/AppearanceLayers.h"
#include "screen/items/SerializedItem.h"
#include "screen/resource/Manager.h"

#include <boost/make_shared.hpp>
#include "web/KavenoWebServer.h"
#include "web/visu/KavenoWebServerKVB.h"
#include "web/visu/VisuSessionHandler.h"
#include "web/WebServerInstance.h"
#include "project/web/WebServerSettings.h"

#include <climits>

namespace Factory {

boost::shared_ptr<FactoryAbs> Create(RTMode mode) {
  switch (mode) {
    case RTMode::KDX: return boost::make_shared<KDX>();
    case RTMode::KDXDaemon: return boost::make_shared<KDXDaemon>();
    case RTMode::KDXPlusPlus: return boost::make_shared<KDXPlusPlus>();
    case RTMode::KVB: return boost::make_shared<KVB>();
    default: throw std::runtime_error("Invalid RTMode");
  }
}

namespace detail {

bool TagIdMapperOfServices::GetTagId(const DataModel::DataAbs* data, uint32_t& id) const {
  if (!m_mapper) return false;
  const std::pair<bool, std::uint32_t> found = m_mapper->GetTagId(data);
  if (found.first) id = found.second;
  return found.first;
}

DataModel::DataAbs* TagIdMapperOfServices::GetData(uint32_t id) const {
  return m_mapper ? m_mapper->GetData(id) : nullptr;
}

}  // namespace detail

Base::Base() = default;

Base::~Base() {
  m_scriptManager.reset();
  // System messages stop going to the web processes before the transport goes.
  if (forwardsSystemMessages) SystemMessage::SetRemote(boost::shared_ptr<Q2Q::RpcClient>());
  // The kept products go in the reverse of their declaration order.
  commEmulModule.reset();
  sfModule.reset();
  tagIdMapper.reset();
  tagModule.reset();
  q2qModule.reset();
  coreModule.reset();
}

const boost::shared_ptr<Q2Q::RpcClient>& Base::RequireRpcClient() {
  if (!q2qModule) throw Q2QModuleNotExisting();
  return q2qModule->GetRpcClient();
}

boost::shared_ptr<Q2Q::ModuleAbs> Base::KeepQ2QModule(const boost::function<Q2Q::ModuleAbs*()>& make) {
  if (!q2qModule) q2qModule.reset(make());
  return q2qModule;
}

boost::shared_ptr<Tag::Services> Base::KeepTagModule(
    const boost::function<Tag::Services*(const boost::shared_ptr<Tag::ServiceFactory>&)>& make) {
  if (!tagModule) tagModule.reset(make(CreateTagFactory()));
  return tagModule;
}

std::shared_ptr<HandshakeServices> Base::KeepHandshakeServices(const boost::function<HandshakeServices*()>& make) {
  if (!handshakeServices) handshakeServices.reset(make());
  return handshakeServices;
}

boost::shared_ptr<SF::ModuleAbs> Base::KeepSFModule(const boost::function<SF::ModuleAbs*()>& make) {
  if (!sfModule) sfModule.reset(make());
  // The HTML functions resolve their paths as this process's media
  // controls do.
  InstallProcessMediaEnvironment();
  return sfModule;
}

const boost::shared_ptr<CommEmulQ2Q::Rpc::TagIdMapperAbs>& Base::TagIdMapper() {
  if (!tagIdMapper) {
    const boost::shared_ptr<Tag::ServicesRemote> remote =
        boost::dynamic_pointer_cast<Tag::ServicesRemote>(GetTagModule());
    tagIdMapper = boost::make_shared<detail::TagIdMapperOfServices>(remote ? remote->GetIDMapper()
                                                                           : boost::shared_ptr<Tag::Rpc::IDMapper>());
  }
  return tagIdMapper;
}

boost::shared_ptr<Tag::ServiceFactory> Base::WithTagModule(const boost::shared_ptr<Tag::ServiceFactory>& factory) {
  if (tagModule) factory->AttachServices(tagModule);
  return factory;
}

boost::shared_ptr<Q2Q::BAsio::detail::IOAbs> Base::TransportIO() const {
  const boost::shared_ptr<Q2Q::ModuleTransport> transport =
      boost::dynamic_pointer_cast<Q2Q::ModuleTransport>(q2qModule);
  return transport ? transport->GetIO() : boost::shared_ptr<Q2Q::BAsio::detail::IOAbs>();
}

boost::shared_ptr<KPN::Core::Module> Base::GetCoreModule() {
  if (!coreModule) coreModule = boost::make_shared<KPN::Core::Module>();
  return coreModule;
}

boost::shared_ptr<Wnd::Module> Base::CreateWindowModule() { return boost::make_shared<Wnd::Module>(); }

boost::shared_ptr<EventManagerAbs> Base::CreateEventManager(ProjectAbs& project) {
  EventEnvironmentRuntime::SetClockFromEnvironment();
  // The event manager owns the project's script manager and reads it first.
  return boost::make_shared<EventManager>(project, std::make_shared<EventEnvironmentRuntime>(project),
                                          [this, &project](EventManager&) { return MakeScriptManager(project); });
}

ScriptManagerAbs* Base::GetScriptManager(ProjectAbs& project) {
  // The one an owner made through MakeScriptManager, or one kept here.
  if (ScriptManagerAbs::HasInstalled()) return &ScriptManagerAbs::Installed();
  m_scriptManager = MakeScriptManager(project);
  return m_scriptManager.get();
}

std::unique_ptr<ScriptManagerAbs> Base::MakeScriptManager(ProjectAbs& project) {
  if (!m_scriptEnvironment) m_scriptEnvironment.reset(new ScriptEnvironmentOfProject(project));
  if (!m_scriptAccess) m_scriptAccess.reset(new ScriptTagAccess);
  std::unique_ptr<ScriptManagerAbs> scripts(
      new ScriptManager(*m_scriptEnvironment, *ValueManager::Instance(), *m_scriptAccess));
  ScriptManagerAbs::Install(scripts.get());
  return scripts;
}

bool ProjectHasScreen(ProjectAbs& project, std::uint16_t id) {
  std::uint16_t count = 0;
  std::uint32_t offset = 0;
  return project.GetScreenTable().GetResourceList(id, count, offset);
}

bool Base::CreateWebServer(WebInterface::WebServerInstance& record, const WebInterface::WebSettings& settings) {
  // A web visualisation process shows its serving runtime's screens; its
  // web part is the process's web server object, not a server.
  if (IsWebProcess()) return true;
  if (!WebInterface::LwsServer::Create(record, settings)) return false;
  // The daemon's browsers each get a web process of its own.
  const boost::shared_ptr<WebInterface::LwsServer> server =
      boost::dynamic_pointer_cast<WebInterface::LwsServer>(record.httpServer);
  if (ServesWebVisualisation() && settings.visuEnabled && server) {
    const boost::shared_ptr<WebInterface::VisuSessionHandler> visu =
        boost::make_shared<WebInterface::VisuSessionHandler>();
    visu->SetDaemonArguments(WebInterface::KDXStarterWindows::OwnArguments());
    record.visuService = visu;
    server->AddHandler(visu);
  }
  return true;
}

std::unique_ptr<Usermanagement::UserManagementAbs> Base::CreateUserManagement(ProjectAbs& project, RunnerGUI* runner) {
  // The logout screen goes through the screen changer; the facade outlives
  // the user management. A web process takes its users from its runtime,
  // a serving runtime tells its web processes every change.
  std::function<bool(std::uint16_t)> exists = [&project](std::uint16_t id) { return ProjectHasScreen(project, id); };
  const boost::shared_ptr<Q2Q::RpcClient> rpc =
      q2qModule ? q2qModule->GetRpcClient() : boost::shared_ptr<Q2Q::RpcClient>();
  return std::unique_ptr<Usermanagement::UserManagementAbs>(
      new App::UserManagementRuntime(runner, std::make_shared<ScreenChanger>(exists), rpc, IsWebProcess()));
}

namespace {

// The process's screen manager, which owns the screen loading: the loaded
// screens go before the object that holds them.
class ProcessScreenManager : public ScreenManager {
 public:
  using ScreenManager::ScreenManager;
  ~ProcessScreenManager() override { Resource::Manager::DestroyInstance(); }
};

}  // namespace

namespace {

// Keyboards are made for the project and the screen manager, and keep their
// positions in the project's configuration.
void InstallKeyboards(ProjectAbs& project, ScreenManager& screens, Resource::Manager& resources) {
  ScreenManager* host = &screens;
  resources.SetKeyboardMaker([&project, host](CGUICompositeObject* owner, const CGUIRect& rect, std::uint16_t id,
                                              std::uint8_t inputType, std::uint8_t dataType, DisplayableValue* value) {
    return std::unique_ptr<KPN::Controls::Keyboard>(
        KPN::Controls::CreateKeyboardById(id, inputType, dataType, owner, &project, host, rect, nullptr, value)
            .release());
  });
  // A physical key runs its keyboard function through the process's
  // special functions.
  KPN::Controls::Keyboard::SetSpecialFunctions(ProcessSpecialFunctions());
  // The limit and input keys of keyboard screens show the keyboard's values.
  KPN::Controls::Keyboard::SetDisplayKeyBinder(&KPN::Controls::KeyboardDisplayKeyBinder::Instance());
  // Their information texts name entries of the current recipe control.
  KPN::Controls::Keyboard::SetInfoTextSource(&RecipeInfoTexts());
  ConfigAbs* config = project.GetConfiguration();
  KPN::Controls::Keyboard::SetPositionStore(
      [config](std::uint32_t id, std::uint16_t& x, std::uint16_t& y) {
        return config && config->GetKeyboardPos(id, x, y);
      },
      [config](std::uint32_t id, std::uint16_t x, std::uint16_t y) {
        if (config) config->SetKeyboardPos(id, x, y);
      });
}

}  // namespace

KPN::DeSer::ItemControlsAbs* Base::GetItemControls() const {
  return m_screenEnvironment ? &m_screenEnvironment->GetItemControls() : nullptr;
}

std::unique_ptr<ScreenManagerAbs> Base::CreateScreenManager(ProjectAbs& project) {
  int width = 0, height = 0;
  Application::GetDisplaySize(project, width, height);
  // Screens larger than the display scroll by finger.
  KPN::Controls::ScrollableScreenMaker* maker =
      new KPN::Controls::ScrollableScreenMaker(&project, nullptr, width, height);
  m_containerMaker.reset(maker);
  // The items' appearance layers are made by the controls that read them.
  if (!m_appearanceLayers) m_appearanceLayers.reset(new KPN::DeSer::AppearanceLayers);
  m_screenEnvironment.reset(new ScreenEnvironmentOfProject(project, *m_containerMaker, *m_appearanceLayers));
  m_screenEnvironment->SetGraphFactory(CreateGraphFactory());
  m_screenEnvironment->SetNativeMediaWindows(!IsWebProcess());
  InstallHelpMedia(project, !IsWebProcess());
  const uint32_t start = project.GetStartValue();
  const int32_t startId = start < ScreenManager::kNoScreen ? static_cast<int32_t>(start) : -1;
  Resource::Manager::DestroyInstance();
  Resource::Manager& resources = Resource::Manager::Instance();
  std::unique_ptr<ScreenManager> screens(new ProcessScreenManager(nullptr, eC_FromInt(width), eC_FromInt(height),
                                                                  *m_screenEnvironment, resources, startId));
  maker->SetHost(screens.get());
  InstallKeyboards(project, *screens, resources);
  resources.Setup(*screens, *m_screenEnvironment);
  WireScreenImages(project, resources, width, height, m_screenEnvironment->GetMinimumFreeMemory());
  WireScrollPositions();
  return std::unique_ptr<ScreenManagerAbs>(screens.release());
}

namespace {

// The project exchanges control and status words with a PLC.
bool IsControlStatusConfigured(ProjectAbs& project) {
  const Tag::CS::ServiceAbs* controlStatus = Tag::ControlStatusServiceOf(project.GetTagModule());
  if (!controlStatus) return false;
  // Every communication has a slot; a project that uses the exchange
  // gives one of them control or status words.
  const Tag::CS::ServiceAbs& service = *controlStatus;
  for (std::size_t i = 0; i < service.GetSlotCount(); ++i) {
    const Tag::CS::detail::CommunicationSlot& slot = service.GetSlot(static_cast<unsigned>(i));
    if (slot.GetControl().GetWordCount() != 0 || slot.GetStatus().GetWordCount() != 0) return true;
  }
  return false;
}

}  // namespace

boost::shared_ptr<RunnerGUIImpl> Base::CreateGuiRunner(ProjectAbs& project, const WindowPtr& window) {
  // The runner draws into the window for its whole life, and its screens
  // reach the screen manager and the special functions: all of them live
  // as long as the runner, and so do the services bound to them.
  WindowPtr kept = window;
  boost::shared_ptr<ScreenManagerAbs> screens(CreateScreenManager(project).release());
  m_runnerScreens = screens;
  // The special functions with the project's caller masks; the runner
  // gives them out to buttons, scripts and the PLC's requests.
  const boost::shared_ptr<SF::FactoryAbs> functionFactory = CreateSpecialFunctionFactory();
  boost::shared_ptr<SF::SpecialFunctions> functions =
      functionFactory ? functionFactory->Create(*project.GetIdByteMap(), &project, kept.get(), screens.get())
                      : boost::shared_ptr<SF::SpecialFunctions>();
  if (!functions) SystemMessage::OutOfMemory(" Load Special Functions", SystemMessage::ActionShutDown);
  const std::shared_ptr<SF::SpecialFunctionsAbs> sharedFunctions(functions.get(),
                                                                 [functions](SF::SpecialFunctionsAbs*) {});
  // A graph block's archive confirmation runs through the same table.
  if (GraphBlockManager* graphs = project.GetGraphBlockManager())
    if (Trend::ProjectGraphEnvironment* graphEnvironment =
            dynamic_cast<Trend::ProjectGraphEnvironment*>(&graphs->GetEnvironment()))
      graphEnvironment->SetSpecialFunctions(sharedFunctions);
  std::shared_ptr<RuntimeRunnerServices> services =
      std::make_shared<RuntimeRunnerServices>(project, screens, functions);
  RunnerGUIImpl* runner = new RunnerGUIImpl(*kept, *services, IsWebProcess());
  // The screen manager covers the display under the kit's root; the
  // runner lends it that place, it does not own it.
  ScreenManager* manager = dynamic_cast<ScreenManager*>(screens.get());
  if (manager) runner->AddObject(manager);
  InstallRuntimeWindows(project, *runner);
  // A web process tells its browser every change of the language.
  if (IsWebProcess())
    if (auto* web = dynamic_cast<WebInterface::KavenoWebServerKVB*>(&WebInterface::KavenoWebServer::Instance()))
      runner->SetLanguageHook([web](uint8_t language) { web->SetState(language); });
  // Between two kit steps, once a second: the status bits of the
  // control/status exchange that the alarm service resets.
  if (!IsWebProcess() && IsControlStatusConfigured(project)) {
    ProjectAbs* facade = &project;
    runner->AddPeriodicCallback(
        [facade] {
          if (Alarm::ServiceAbs* alarms = facade->GetAlarmService()) alarms->ResetStatusBits();
        },
        1000);
  }
  runner->StartInactivityTimers(INT_MAX);
  // The handshake's services reach the runtime while the runner lives.
  std::shared_ptr<HandshakeServices> handshake = handshakeServices;
  if (handshake) handshake->Bind(&project, sharedFunctions);
  return boost::shared_ptr<RunnerGUIImpl>(runner, [kept, services, handshake, manager](RunnerGUIImpl* r) {
    if (handshake) handshake->Bind(nullptr, nullptr);
    if (manager) r->RemoveObject(manager);
    // The runtime's windows (the banner's guard uncovers the screens)
    // go first; then the loaded screens close while the runner lives:
    // their clock items leave the runner's clock as they go.
    RemoveRuntimeWindows();
    Resource::Manager::DestroyInstance();
    delete r;
  });
}

Ux::MainLoopServices& Base::MainLoopServicesFor(ProjectAbs& project) {
  if (!m_mainLoopServices) m_mainLoopServices.reset(new RuntimeMainLoopServices(project));
  return *m_mainLoopServices;
}

Wnd::TouchLockTarget* Base::TouchLockFor(ProjectAbs& project) {
  if (!m_touchLock) m_touchLock.reset(new TouchLockOfProject(project));
  return m_touchLock.get();
}

Wnd::GestureSink* Base::GestureSink() {
  if (!m_gestureSink) m_gestureSink.reset(new GestureSinkOfManager);
  return m_gestureSink.get();
}

}  // namespace Factory
