// The products of each runtime mode. Each factory lists, operation by
// operation, the class it makes.
#include "app/factory/Factory.h"

#include "alarm/AlarmFactory.h"
#include "app/config/AppStateWeb.h"
#include "app/config/Configuration.h"
#include "app/factory/DeviceHosts.h"
#include "app/factory/HandshakeServices.h"
#include "app/factory/ProcessSpecialFunctions.h"
#include "app/factory/RecipeLoadingAnimation.h"
#include "device/PrinterCE.h"
#include "device/PrinterNull.h"
#include "device/TouchFactory.h"
#include "platform/scheduler/ThreadScheduler.h"
#include "project/load/Factory.h"
#include "project/ProjectAbs.h"
#include "app/project/UserLogEnvironment.h"
#include "userlog/FilenamePrefixCreator.h"
#include "recipe/PlcRecipeLoader.h"
#include "recipe/RecipeManager.h"
#include "recipe/RecipeManagerKDX.h"
#include "recipe/RecipeManagerKVB.h"
#include "app/SplashScreen.h"
#include "render/ModelGUI.h"
#include "render/ModelNoGUI.h"
#include "render/ModelWeb.h"
#include "render/RendererModules.h"
#include "rpc/Module.h"
#include "rpc/commemul/ModuleKDXDaemon.h"
#include "rpc/commemul/ModuleKVB.h"
#include "screen/ScreenChanger.h"
#include "project/tables/ScreenTable.h"
#include "render/RunnerGUIImpl.h"
#include "screen/WindowCreator.h"
#include "script/EventManager.h"
#include "screen/WindowNoGUI.h"
#include "screen/WindowWin.h"
#include "sf/Factory.h"
#include "render/SpecialFunctionsAbs.h"
#include "rpc/sysmsg/RemoteLink.h"
#include "tags/module/ServiceFactory.h"
#include "tags/module/ServicesRemote.h"
#include "tags/startup/CommunicationsStarter.h"
#include "device/TextConversions.h"
#include "tags/config/DeserializationFactoryKVB.h"
#include "tags/gateway/Service.h"
#include "trend/GraphBlockManager.h"
#include "trend/GraphFactory.h"
#include "utility/SingleInstanceGuard.h"
#include "screen/WindowState.h"
#include "web/KavenoWebServer.h"
#include "web/links/WsMessage.h"
#include "web/visu/KavenoWebServerKVB.h"
#include "web/visu/RendererModelWebImpl.h"

#include <boost/make_shared.hpp>

namespace Factory {

namespace {

using kpnlibc::ThreadScheduler::Handler;
typedef std::unique_ptr<KPN::Utility::ObjectAbs> Owned;

// The model gets the window and the main loop services as they come, and callers get only the
// handle that InstallGuiModel returns. The template argument is the sole difference between the
// modes: ModelGUI, ModelNoGUI or ModelWeb.
template <class Model>
boost::shared_ptr<GuiModelHandle> MakeModel(const WindowPtr& window, Ux::MainLoopServices& services) {
  return InstallGuiModel(std::make_shared<Model>(window, services));
}

// The size comes first here and last in the window's constructor, while the two strings keep their
// order. The helper gives them no meaning, so each caller decides which string goes first.
WindowPtr DisplayWindow(int width, int height, const std::string& first, const std::string& second) {
  return std::make_shared<Wnd::WindowWin>(first, second, width, height);
}

// Takes the same arguments in the same order as DisplayWindow, so a mode picks a visible or a
// hidden window by the helper it calls.
WindowPtr HiddenWindow(int width, int height, const std::string& first, const std::string& second) {
  return std::make_shared<Wnd::WindowNoGUI>(first, second, width, height);
}

// The tag services run the process's queued callbacks first thing in their
// teardown, while the communications still exist.
void RunPendingCallbacks() { KPN::Utility::RunPendingCallbacks(KPN::Utility::GetPendingCallbackQueue()); }

typedef boost::shared_ptr<Tag::ServiceFactory> TagFactoryPtr;

// Whether the running project's screen table has the screen.
bool ProjectHasScreen(std::uint16_t id) {
  // The runner is looked up on each call because this function is handed out as a pointer and may
  // be called before the runner exists or after it has changed. With no runner or no project the
  // answer is false.
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* project = runner ? runner->GetRuntimeEnvironment() : nullptr;
  // The qualification is needed: an unqualified name would find the one-argument function of this
  // unnamed namespace first, and that one takes no project.
  return project && Factory::ProjectHasScreen(*project, id);
}

// The running project's recipe manager; null before the GUI runner exists.
RecipeManager* RunningRecipeManager() {
  RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
  ProjectAbs* project = runner ? runner->GetRuntimeEnvironment() : nullptr;
  return project ? project->GetRecipeManager() : nullptr;
}

// What the PLC's requests start: the screen change, the alarm refresh, the
// recipe load and the touch lock reach their services. Special functions
// run on the table of the GUI runner alive at the call (the one forwarder
// that key buttons and keyboards use too), and before it finish at once.
HandshakeServices* MakeHandshakeServices() {
  // The two lookups are passed as functions, not as results, so the running project is found when
  // a PLC request arrives. These services can therefore be built before there is a runner or a
  // project.
  return new HandshakeServices(std::make_shared<ScreenChanger>(&ProjectHasScreen),
                               std::make_shared<Recipe::PlcRecipeLoader>(&RunningRecipeManager),
                               ProcessSpecialFunctions());
}

// The recipe manager shows its start-up check on the splash screen and its
// operations' busy indicator in the loading animation window.
template <class Manager, class... Args>
boost::shared_ptr<RecipeManager> MakeRecipeManager(ProjectAbs& project, Args&&... args) {
  // The project and any further arguments go straight to the manager's constructor: RecipeManager
  // takes none, while the KDX and KVB managers also take the RPC client. The hooks below are set
  // through the base type, so they are the same for every mode.
  boost::shared_ptr<RecipeManager> manager = boost::make_shared<Manager>(project, std::forward<Args>(args)...);
  manager->SetSplashText([](const std::string& text) { Splash::SetText(text.c_str()); });
  manager->SetLoadingAnimation(std::make_shared<RecipeLoadingAnimation>());
  // A loaded entry reaches the events of the recipe-read kind in their next cycle.
  manager->SetRecipeLoadedNotice([&project](std::uint16_t recipe) {
    // The event manager is fetched at each notice, so one created after the recipe manager is
    // still reached, and a notice without one is dropped. The lambda holds the project by
    // reference, so the project must outlive the notice.
    if (EventManagerAbs* events = project.GetEventManager())
      events->Notify(false, EventNotification::RecipeRead, recipe);
  });
  return manager;
}

// The serving runtime's tag services, for both daemon modes.
Tag::Services* MakeServicesKDXDaemon(const boost::shared_ptr<Q2Q::RpcClient>& rpc, const TagFactoryPtr& tagFactory) {
  // The control status service comes from the tag factory handed in, so the services and the
  // factory belong to the same mode. The pending callbacks are passed as a function for the
  // services to run, not run here.
  return new Tag::ServicesKDXDaemon(tagFactory->CreateControlStatusService(), rpc, &RunPendingCallbacks);
}

// Until screens are built, the window shows the project's background
// colour (header colour 1) under them.
boost::shared_ptr<Rnd::RendererModule> WithBackground(const boost::shared_ptr<Rnd::RendererModule>& module,
                                                      const ProjectAbs& project) {
  // Returns the module it was given, so a factory can wrap the creation in a single expression.
  module->SetBackgroundColor(project.GetColor1());
  return module;
}

// The web process's link to its daemon, when the process has its own (a
// test may have installed another).
WebInterface::KavenoWebServerKVB* WebProcessServer() {
  // The cast gives null when the installed server is of another type. Every caller must test for
  // that, and none of them owns the object.
  return dynamic_cast<WebInterface::KavenoWebServerKVB*>(&WebInterface::KavenoWebServer::Instance());
}

// The application state of a web process lives in its browser: it goes
// there and comes back over the daemon link.
class WebAppStateLink : public AppStateWeb::Link {
 public:
  // Without the web server object the message is dropped silently. The size is narrowed to 32 bits
  // for the message's length.
  void SendMessage(const std::vector<uint8_t>& message) override {
    if (WebInterface::KavenoWebServerKVB* web = WebProcessServer())
      web->Send(WebInterface::WsMessage::Copy(uint32_t(message.size()), message.data()));
  }
  // False when there is no web server object, otherwise whatever Service reports.
  bool ServiceLink() override {
    WebInterface::KavenoWebServerKVB* web = WebProcessServer();
    return web && web->Service(50);
  }
  // The handler is passed on at once and not stored here, so a call made while there is no web
  // server object leaves nothing registered for later.
  void SetAppStateHandler(std::function<void(const std::string&)> handler) override {
    if (WebInterface::KavenoWebServerKVB* web = WebProcessServer()) web->SetAppStateCallback(handler);
  }
};

AppStateWeb::Link* WebAppState() {
  // The link has no state of its own and looks the server up in each method, so one static object
  // serves every caller and its address stays valid until the process ends. The null result is
  // decided only at the moment of this call.
  static WebAppStateLink link;
  return WebProcessServer() ? &link : nullptr;
}

// The web process's renderer module: the web model over the process's link;
// with another server object installed (tests), one of its own that never
// connects.
boost::shared_ptr<Rnd::RendererModule> MakeWebRendererModule(const WindowPtr& window, const Rnd::FrameSettings& frames,
                                                             bool flag) {
  // Static because the renderer module is given the server by reference, and a local object would
  // be gone when this function returns. It is built on the first call even when the process's own
  // server is then used.
  static WebInterface::KavenoWebServerKVB unconnected;
  WebInterface::KavenoWebServerKVB* web = WebProcessServer();
  if (!web) web = &unconnected;
  // A lost link ends the process as an orderly shutdown.
  web->SetLinkLostHandler([] {
    // The function is read when the link is lost, so a shutdown installed after this point still
    // counts. Calling a copy keeps the function alive even if the stored one is replaced while it
    // runs.
    const std::function<void()> shutdown = Wnd::WindowState::Instance().shutdown;
    if (shutdown) shutdown();
  });
  // Without a window the module starts with a size of 0 by 0.
  const uint32_t width = window ? uint32_t(window->GetWidth()) : 0, height = window ? uint32_t(window->GetHeight()) : 0;
  return WebInterface::MakeWebRendererModule(*web, width, height, frames, flag);
}

typedef boost::shared_ptr<KPN::Print::PrinterAbs> PrinterPtr;
typedef boost::shared_ptr<KPN::Touch::FactoryKDX> TouchFactoryPtr;
typedef boost::shared_ptr<Tag::Gateway::ServiceAbs> GatewayPtr;

// The printer of a process with a display, over a host that lives as long
// as the printer.
PrinterPtr MakePrinterCE(ProjectAbs& project) {
  std::shared_ptr<PrinterHost> host = std::make_shared<PrinterHost>(project);
  // The printer refers to the host by reference. The deleter holds the shared pointer to the host,
  // so the host is still there while the printer is destroyed and is released only after it.
  return PrinterPtr(new KPN::Print::PrinterCE(*host), [host](KPN::Print::PrinterAbs* printer) { delete printer; });
}

// A web visualisation process takes no single-instance guard.
class NoGuard : public KPN::Utility::ObjectAbs {};

}  // namespace

// ---------------------------------------------------------------- KDX
boost::shared_ptr<KPN::DeSer::Factory> KDX::CreateDeserializationFactory() {
  // This mode needs nothing set up beforehand. The daemon modes pass the same starter function but
  // first create their tag and emulation modules.
  return boost::make_shared<KPN::DeSer::DeserializationFactory>(&KPN::DeSer::Tag::CreateCommunicationsStarter);
}
boost::shared_ptr<GuiModelHandle> KDX::CreateGuiModel(const WindowPtr& w, ProjectAbs& p) {
  return MakeModel<Ux::ModelGUI>(w, MainLoopServicesFor(p));
}
// The string is not used here; only the web mode reads it, for its application state.
boost::shared_ptr<ConfigAbs> KDX::CreateConfiguration(ProjectAbs& p, const std::string&) {
  return boost::make_shared<Configuration>(p);
}
boost::shared_ptr<Rnd::RendererModule> KDX::CreateRendererModule(const WindowPtr& w, const Rnd::FrameSettings& s,
                                                                 ProjectAbs& p, bool sim) {
  // A missing window becomes a null handle and is not an error at this point.
  return WithBackground(boost::make_shared<Rnd::ModuleKDX>(w ? w->GetHandle() : nullptr, s, false, sim), p);
}
boost::shared_ptr<GraphFactoryAbs> KDX::CreateGraphFactory() { return boost::make_shared<GraphFactoryDefault>(); }
boost::shared_ptr<SF::FactoryAbs> KDX::CreateSpecialFunctionFactory() {
  // KeepSFModule gets a function that makes the module, not the module itself, so nothing is
  // created unless it calls that function. The Q2Q and tag modules below are handed over in the
  // same way.
  return boost::make_shared<SF::FactoryKDX>(KeepSFModule([] { return new SF::ModuleKDX; }));
}
void KDX::InstallUserLogFileNaming(ProjectAbs& p) {
  App::UserLogEnvironment::Install(p, UL::FilenamePrefixCreatorDefault(p.GetProjectBaseName()));
}
// The port is ignored, since this mode's module is made without one. The other three modes pass it
// to theirs.
boost::shared_ptr<Q2Q::ModuleAbs> KDX::GetQ2QModule(uint16_t) {
  return KeepQ2QModule([] { return new detail::Q2QModuleKDX; });
}
boost::shared_ptr<Tag::Services> KDX::GetTagModule() {
  // The maker receives the tag factory as its argument, because the services need the control
  // status service which that factory creates.
  return KeepTagModule([](const TagFactoryPtr& f) {
    return new Tag::ServicesKDX(f->CreateControlStatusService(), &RunPendingCallbacks);
  });
}
TagFactoryPtr KDX::CreateTagFactory() {
  // The maker of the handshake services is passed uncalled, and the finished factory goes through
  // WithTagModule before it is returned. Each mode keeps this pattern and changes only the factory
  // class and its arguments.
  return WithTagModule(boost::make_shared<Tag::ServiceFactoryKDX>(KeepHandshakeServices(&MakeHandshakeServices)));
}
boost::shared_ptr<CommEmulQ2Q::EmulationModuleAbs> KDX::GetCommunicationEmulationModule() {
  // Created on the first call and kept in commEmulModule, so later calls return the same object.
  // Nothing locks this check, so first calls must not run in parallel.
  if (!commEmulModule) commEmulModule = boost::make_shared<detail::CommEmulModuleKDX>();
  return commEmulModule;
}
WindowPtr KDX::CreateRuntimeWindow(int w, int h, const std::string& c, const std::string& t, ProjectAbs& p) {
  // The runtime window is the one that gets the project's touch lock and the gesture sink; windows
  // from CreateWindow and CreateChildWindow get neither.
  return Wnd::CreateWindowWithGestures(c, t, w, h, TouchLockFor(p), GestureSink());
}
WindowPtr KDX::CreateWindow(int w, int h, const std::string& a, const std::string& b, ProjectAbs&) {
  return DisplayWindow(w, h, a, b);
}
PrinterPtr KDX::CreatePrinter(ProjectAbs& p) { return MakePrinterCE(p); }
boost::shared_ptr<Alarm::FactoryAbs> KDX::CreateAlarmFactory() { return boost::make_shared<Alarm::FactoryKDX>(); }
// This mode routes no system messages through an RPC client, so there is nothing to connect and
// forwardsSystemMessages is left as it is.
void KDX::ConnectSystemMessages() {}
TouchFactoryPtr KDX::CreateTouchFactory() { return boost::make_shared<KPN::Touch::FactoryKDX>(); }
boost::shared_ptr<GraphBlockManager> KDX::CreateGraphBlockManager(ProjectAbs& p) {
  return boost::make_shared<GraphBlockManager>(p, false);
}
WindowPtr KDX::CreateChildWindow(int w, int h, const std::string& n, const std::string& c, HWND, uint32_t) {
  // The strings change places: a call with n as "A" and c as "B" creates the window with "B" first
  // and "A" second. The parent handle and the last number are not used.
  return DisplayWindow(w, h, c, n);
}
GatewayPtr KDX::CreateGatewayService() { return boost::make_shared<Tag::Gateway::Service>(); }
std::unique_ptr<Handler> KDX::CreateThreadSchedulerHandler() {
  // Only this mode uses the runtime scope; the other three create their handler with the serving
  // scope.
  return std::unique_ptr<Handler>(new Handler(kpnlibc::ThreadScheduler::ScopeRuntime));
}
// The caller owns the guard, so it lasts exactly as long as the returned pointer is kept.
Owned KDX::CreateSingleInstanceGuard() { return Owned(new KPN::Utility::SingleInstanceGuard); }
boost::shared_ptr<RecipeManager> KDX::CreateRecipeManager(ProjectAbs& p) { return MakeRecipeManager<RecipeManager>(p); }

// ---------------------------------------------------------------- KDXDaemon
boost::shared_ptr<KPN::DeSer::Factory> KDXDaemon::CreateDeserializationFactory() {
  // Both calls are made for their effect and their results are dropped: the modules are requested
  // before the factory that reads the project is made. Either call also requires the RPC client.
  GetTagModule();
  GetCommunicationEmulationModule();
  return boost::make_shared<KPN::DeSer::DeserializationFactory>(&KPN::DeSer::Tag::CreateCommunicationsStarter);
}
boost::shared_ptr<GuiModelHandle> KDXDaemon::CreateGuiModel(const WindowPtr& w, ProjectAbs& p) {
  // This process shows no screens of its own, so it takes the model without a GUI, although the
  // main loop services are the same as in the display modes.
  return MakeModel<Ux::ModelNoGUI>(w, MainLoopServicesFor(p));
}
boost::shared_ptr<ConfigAbs> KDXDaemon::CreateConfiguration(ProjectAbs& p, const std::string&) {
  return boost::make_shared<Configuration>(p);
}
// Window, frame settings, project and simulation flag are all ignored, and no background colour is
// set.
boost::shared_ptr<Rnd::RendererModule> KDXDaemon::CreateRendererModule(const WindowPtr&, const Rnd::FrameSettings&,
                                                                       ProjectAbs&, bool) {
  return boost::make_shared<Rnd::ModuleKDXDaemon>(0, false);
}
boost::shared_ptr<GraphFactoryAbs> KDXDaemon::CreateGraphFactory() { return boost::make_shared<GraphFactoryDefault>(); }
boost::shared_ptr<SF::FactoryAbs> KDXDaemon::CreateSpecialFunctionFactory() {
  // The maker asks for the RPC client only when it runs. It captures this, so the factory object
  // must still exist at that time.
  return boost::make_shared<SF::FactoryKDXDaemon>(
      KeepSFModule([this] { return new SF::ModuleKDXDaemon(RequireRpcClient()); }));
}
void KDXDaemon::InstallUserLogFileNaming(ProjectAbs& p) {
  App::UserLogEnvironment::Install(p, UL::FilenamePrefixCreatorDefault(p.GetProjectBaseName()));
}
boost::shared_ptr<Q2Q::ModuleAbs> KDXDaemon::GetQ2QModule(uint16_t port) {
  // The port is captured by value and has an effect only when the maker runs.
  return KeepQ2QModule([port] { return new Q2Q::ModuleKDXDaemon(port); });
}
boost::shared_ptr<Tag::Services> KDXDaemon::GetTagModule() {
  // The client is fetched before KeepTagModule is called, so it is required on every call, even
  // one that makes no new services. The lambda holds its own share of it.
  const boost::shared_ptr<Q2Q::RpcClient> rpc = RequireRpcClient();
  return KeepTagModule([rpc](const TagFactoryPtr& f) { return MakeServicesKDXDaemon(rpc, f); });
}
TagFactoryPtr KDXDaemon::CreateTagFactory() {
  // Called for its effect only. As a separate statement it is sure to run before TransportIO();
  // C++ leaves the order of evaluation among a call's arguments open.
  RequireRpcClient();
  return WithTagModule(
      boost::make_shared<Tag::ServiceFactoryKDXDaemon>(TransportIO(), KeepHandshakeServices(&MakeHandshakeServices)));
}
boost::shared_ptr<CommEmulQ2Q::EmulationModuleAbs> KDXDaemon::GetCommunicationEmulationModule() {
  if (!commEmulModule)
    commEmulModule = boost::make_shared<CommEmulQ2Q::ModuleKDXDaemon>(RequireRpcClient(), TagIdMapper());
  return commEmulModule;
}
WindowPtr KDXDaemon::CreateRuntimeWindow(int, int, const std::string& c, const std::string& t, ProjectAbs& p) {
  // The requested size is ignored, because the window with a tray icon is created without one.
  return Wnd::CreateWindowWithGesturesAndTray(c, t, TouchLockFor(p), GestureSink());
}
WindowPtr KDXDaemon::CreateWindow(int w, int h, const std::string& a, const std::string& b, ProjectAbs&) {
  return HiddenWindow(w, h, a, b);
}
// No printer host is built, and the project is not used.
PrinterPtr KDXDaemon::CreatePrinter(ProjectAbs&) { return boost::make_shared<KPN::Print::PrinterNull>(); }
boost::shared_ptr<Alarm::FactoryAbs> KDXDaemon::CreateAlarmFactory() {
  return boost::make_shared<Alarm::FactoryKDXDaemon>(RequireRpcClient());
}
void KDXDaemon::ConnectSystemMessages() {
  // The flag is set last, so it stays unset if getting the client or setting the remote throws.
  SystemMessage::SetRemote(RequireRpcClient());
  forwardsSystemMessages = true;
}
TouchFactoryPtr KDXDaemon::CreateTouchFactory() { return boost::make_shared<KPN::Touch::FactoryKDX>(); }
boost::shared_ptr<GraphBlockManager> KDXDaemon::CreateGraphBlockManager(ProjectAbs& p) {
  // Unlike the plain manager of the KDX mode, this one also takes the RPC client.
  return boost::make_shared<GraphBlockManagerKDX>(p, RequireRpcClient(), false);
}
WindowPtr KDXDaemon::CreateChildWindow(int w, int h, const std::string& n, const std::string& c, HWND, uint32_t) {
  return HiddenWindow(w, h, n, c);
}
GatewayPtr KDXDaemon::CreateGatewayService() { return boost::make_shared<Tag::Gateway::Service>(); }
std::unique_ptr<Handler> KDXDaemon::CreateThreadSchedulerHandler() {
  return std::unique_ptr<Handler>(new Handler(kpnlibc::ThreadScheduler::ScopeServing));
}
Owned KDXDaemon::CreateSingleInstanceGuard() { return Owned(new KPN::Utility::SingleInstanceGuard); }
boost::shared_ptr<RecipeManager> KDXDaemon::CreateRecipeManager(ProjectAbs& p) {
  // The client travels through MakeRecipeManager's extra arguments to the manager's constructor.
  return MakeRecipeManager<RecipeManagerKDX>(p, RequireRpcClient());
}

// ---------------------------------------------------------------- KDXPlusPlus
boost::shared_ptr<KPN::DeSer::Factory> KDXPlusPlus::CreateDeserializationFactory() {
  // This mode serves clients as the daemon does, so it also requests both modules before it makes
  // the factory.
  GetTagModule();
  GetCommunicationEmulationModule();
  return boost::make_shared<KPN::DeSer::DeserializationFactory>(&KPN::DeSer::Tag::CreateCommunicationsStarter);
}
boost::shared_ptr<GuiModelHandle> KDXPlusPlus::CreateGuiModel(const WindowPtr& w, ProjectAbs& p) {
  // This mode takes the display side from KDX (GUI model, visible windows, real printer) and the
  // serving side from KDXDaemon (RPC client, tag services, alarms, recipes). A change to either
  // side usually has to be made in both places.
  return MakeModel<Ux::ModelGUI>(w, MainLoopServicesFor(p));
}
boost::shared_ptr<ConfigAbs> KDXPlusPlus::CreateConfiguration(ProjectAbs& p, const std::string&) {
  return boost::make_shared<Configuration>(p);
}
boost::shared_ptr<Rnd::RendererModule> KDXPlusPlus::CreateRendererModule(const WindowPtr& w,
                                                                         const Rnd::FrameSettings& s, ProjectAbs& p,
                                                                         bool sim) {
  // The renderer is this mode's own class, but the null handle and the background colour are
  // handled as in KDX.
  return WithBackground(boost::make_shared<Rnd::ModuleKDXPlusPlus>(w ? w->GetHandle() : nullptr, s, false, sim), p);
}
boost::shared_ptr<GraphFactoryAbs> KDXPlusPlus::CreateGraphFactory() {
  return boost::make_shared<GraphFactoryDefault>();
}
boost::shared_ptr<SF::FactoryAbs> KDXPlusPlus::CreateSpecialFunctionFactory() {
  // Factory and module are the daemon's classes; this mode has none of its own for special
  // functions.
  return boost::make_shared<SF::FactoryKDXDaemon>(
      KeepSFModule([this] { return new SF::ModuleKDXDaemon(RequireRpcClient()); }));
}
void KDXPlusPlus::InstallUserLogFileNaming(ProjectAbs& p) {
  App::UserLogEnvironment::Install(p, UL::FilenamePrefixCreatorDefault(p.GetProjectBaseName()));
}
boost::shared_ptr<Q2Q::ModuleAbs> KDXPlusPlus::GetQ2QModule(uint16_t port) {
  return KeepQ2QModule([port] { return new Q2Q::ModuleKDXPlusPlus(port); });
}
boost::shared_ptr<Tag::Services> KDXPlusPlus::GetTagModule() {
  const boost::shared_ptr<Q2Q::RpcClient> rpc = RequireRpcClient();
  return KeepTagModule([rpc](const TagFactoryPtr& f) { return MakeServicesKDXDaemon(rpc, f); });
}
TagFactoryPtr KDXPlusPlus::CreateTagFactory() {
  // As in the daemon, the client has to be there before the transport is asked for in the next
  // statement.
  RequireRpcClient();
  return WithTagModule(
      boost::make_shared<Tag::ServiceFactoryKDXDaemon>(TransportIO(), KeepHandshakeServices(&MakeHandshakeServices)));
}
boost::shared_ptr<CommEmulQ2Q::EmulationModuleAbs> KDXPlusPlus::GetCommunicationEmulationModule() {
  if (!commEmulModule)
    commEmulModule = boost::make_shared<CommEmulQ2Q::ModuleKDXDaemon>(RequireRpcClient(), TagIdMapper());
  return commEmulModule;
}
WindowPtr KDXPlusPlus::CreateRuntimeWindow(int w, int h, const std::string& c, const std::string& t, ProjectAbs& p) {
  // Uses the requested size and has no tray icon, unlike the daemon's window.
  return Wnd::CreateWindowWithGestures(c, t, w, h, TouchLockFor(p), GestureSink());
}
WindowPtr KDXPlusPlus::CreateWindow(int w, int h, const std::string& a, const std::string& b, ProjectAbs&) {
  return DisplayWindow(w, h, a, b);
}
PrinterPtr KDXPlusPlus::CreatePrinter(ProjectAbs& p) { return MakePrinterCE(p); }
boost::shared_ptr<Alarm::FactoryAbs> KDXPlusPlus::CreateAlarmFactory() {
  return boost::make_shared<Alarm::FactoryKDXDaemon>(RequireRpcClient());
}
void KDXPlusPlus::ConnectSystemMessages() {
  SystemMessage::SetRemote(RequireRpcClient());
  // Only the two daemon modes set this flag; the web mode receives messages and does not forward
  // them.
  forwardsSystemMessages = true;
}
TouchFactoryPtr KDXPlusPlus::CreateTouchFactory() { return boost::make_shared<KPN::Touch::FactoryKDX>(); }
boost::shared_ptr<GraphBlockManager> KDXPlusPlus::CreateGraphBlockManager(ProjectAbs& p) {
  return boost::make_shared<GraphBlockManagerKDX>(p, RequireRpcClient(), false);
}
WindowPtr KDXPlusPlus::CreateChildWindow(int w, int h, const std::string& n, const std::string& c, HWND, uint32_t) {
  // The strings change places as in the KDX mode.
  return DisplayWindow(w, h, c, n);
}
GatewayPtr KDXPlusPlus::CreateGatewayService() { return boost::make_shared<Tag::Gateway::Service>(); }
std::unique_ptr<Handler> KDXPlusPlus::CreateThreadSchedulerHandler() {
  return std::unique_ptr<Handler>(new Handler(kpnlibc::ThreadScheduler::ScopeServing));
}
Owned KDXPlusPlus::CreateSingleInstanceGuard() { return Owned(new KPN::Utility::SingleInstanceGuard); }
boost::shared_ptr<RecipeManager> KDXPlusPlus::CreateRecipeManager(ProjectAbs& p) {
  return MakeRecipeManager<RecipeManagerKDX>(p, RequireRpcClient());
}

// ---------------------------------------------------------------- KVB
boost::shared_ptr<KPN::DeSer::Factory> KVB::CreateDeserializationFactory() {
  GetTagModule();
  // The cast is not checked at run time. It holds because this class fills commEmulModule only
  // with a ModuleKVB; storing another type there would make the next line undefined behaviour.
  auto emulation = boost::static_pointer_cast<CommEmulQ2Q::ModuleKVB>(GetCommunicationEmulationModule());
  // In place of a communications starter, the web process hands its factory the request client of
  // the emulation module.
  return boost::make_shared<KPN::DeSer::DeserializationFactoryKVB>(emulation->GetRequestClient());
}
boost::shared_ptr<GuiModelHandle> KVB::CreateGuiModel(const WindowPtr& w, ProjectAbs& p) {
  return MakeModel<Ux::ModelWeb>(w, MainLoopServicesFor(p));
}
boost::shared_ptr<ConfigAbs> KVB::CreateConfiguration(ProjectAbs& p, const std::string& t) {
  // The configuration takes ownership of the application state, which is given the string t and
  // the link to the browser. The link is null when another server object is installed.
  return boost::make_shared<Configuration>(p, std::unique_ptr<AppState>(new AppStateWeb(t, WebAppState())));
}
boost::shared_ptr<Rnd::RendererModule> KVB::CreateRendererModule(const WindowPtr& w, const Rnd::FrameSettings& f,
                                                                 ProjectAbs&, bool s) {
  // The project is not used, so no background colour is set from it here.
  return MakeWebRendererModule(w, f, s);
}
boost::shared_ptr<GraphFactoryAbs> KVB::CreateGraphFactory() { return boost::make_shared<GraphFactoryWeb>(); }
boost::shared_ptr<SF::FactoryAbs> KVB::CreateSpecialFunctionFactory() {
  // The client is fetched at once because the factory itself takes it; the module's maker needs
  // none.
  const boost::shared_ptr<Q2Q::RpcClient>& rpc = RequireRpcClient();
  return boost::make_shared<SF::FactoryKVB>(KeepSFModule([] { return new SF::ModuleKVB; }), rpc);
}
void KVB::InstallUserLogFileNaming(ProjectAbs& p) {
  // Only this mode uses the web-unique prefix creator; the others derive their prefix with the
  // default one from the same project base name.
  App::UserLogEnvironment::Install(p, UL::FilenamePrefixCreatorWebUnique(p.GetProjectBaseName()));
}
boost::shared_ptr<Q2Q::ModuleAbs> KVB::GetQ2QModule(uint16_t port) {
  return KeepQ2QModule([port] { return new Q2Q::ModuleKVB(port); });
}
boost::shared_ptr<Tag::Services> KVB::GetTagModule() {
  const boost::shared_ptr<Q2Q::RpcClient> rpc = RequireRpcClient();
  return KeepTagModule([rpc](const TagFactoryPtr& f) {
    // The services take the RPC client beside the control status service, as in the daemon modes,
    // but their class is the web mode's own.
    return new Tag::ServicesKVB(f->CreateControlStatusService(), rpc, &RunPendingCallbacks);
  });
}
TagFactoryPtr KVB::CreateTagFactory() {
  // Unlike the daemon modes, this one hands its tag factory no transport and does not request the
  // RPC client first.
  return WithTagModule(boost::make_shared<Tag::ServiceFactoryKVB>(KeepHandshakeServices(&MakeHandshakeServices)));
}
boost::shared_ptr<CommEmulQ2Q::EmulationModuleAbs> KVB::GetCommunicationEmulationModule() {
  if (!commEmulModule) commEmulModule = boost::make_shared<CommEmulQ2Q::ModuleKVB>(RequireRpcClient(), TagIdMapper());
  return commEmulModule;
}
WindowPtr KVB::CreateRuntimeWindow(int w, int h, const std::string& c, const std::string&, ProjectAbs& p) {
  // The second string is ignored; the web window is created from the first one and the size.
  return Wnd::CreateWebWindow(c, w, h, TouchLockFor(p), GestureSink());
}
WindowPtr KVB::CreateWindow(int w, int h, const std::string& a, const std::string& b, ProjectAbs&) {
  return HiddenWindow(w, h, a, b);
}
PrinterPtr KVB::CreatePrinter(ProjectAbs&) { return boost::make_shared<KPN::Print::PrinterNull>(); }
boost::shared_ptr<Alarm::FactoryAbs> KVB::CreateAlarmFactory() {
  return boost::make_shared<Alarm::FactoryKVB>(RequireRpcClient());
}
// The receiving end of the daemon's forwarding: messages are accepted from the client, and
// forwardsSystemMessages is not touched.
void KVB::ConnectSystemMessages() { SystemMessage::EnableRemoteReception(RequireRpcClient()); }
// The web factory is returned through the KDX factory's pointer type, so it has to remain a class
// derived from that one.
TouchFactoryPtr KVB::CreateTouchFactory() { return boost::make_shared<KPN::Touch::FactoryKVB>(); }
boost::shared_ptr<GraphBlockManager> KVB::CreateGraphBlockManager(ProjectAbs& p) {
  // The last argument is true only here; the other three modes pass false.
  return boost::make_shared<GraphBlockManagerKVB>(p, RequireRpcClient(), true);
}
WindowPtr KVB::CreateChildWindow(int w, int h, const std::string& n, const std::string& c, HWND, uint32_t) {
  return HiddenWindow(w, h, n, c);
}
// A gateway service without function stands in here, so callers still get an object and not null.
GatewayPtr KVB::CreateGatewayService() { return boost::make_shared<Tag::Gateway::ServiceNull>(); }
std::unique_ptr<Handler> KVB::CreateThreadSchedulerHandler() {
  return std::unique_ptr<Handler>(new Handler(kpnlibc::ThreadScheduler::ScopeServing));
}
// An empty object keeps the result non-null while nothing is locked, so several web processes can
// run side by side.
Owned KVB::CreateSingleInstanceGuard() { return Owned(new NoGuard); }
boost::shared_ptr<RecipeManager> KVB::CreateRecipeManager(ProjectAbs& p) {
  return MakeRecipeManager<RecipeManagerKVB>(p, RequireRpcClient());
}

}  // namespace Factory
