// The four module factories, one per runtime mode, and the creation of the
// factory of a mode. Their products, operation by operation and mode by mode,
// are listed together in ModeFactories.cpp.
#pragma once

#include "app/factory/FactoryAbs.h"
#include "app/factory/RTMode.h"

#include "render/MainLoopServices.h"
#include "screen/TouchGestureHandler.h"
#include "rpc/ModuleAbs.h"
#include "rpc/TransportAbs.h"
#include "screen/ScreenManagerAbs.h"
#include "rpc/commemul/EmulationModuleAbs.h"
#include "rpc/commemul/TagIdMapperAbs.h"

#include <boost/weak_ptr.hpp>
#include <stdexcept>

namespace KPN {
namespace Controls {
class ScreenContainerMakerAbs;
}
namespace DeSer {
class AppearanceLayersAbs;
class ItemControlsAbs;
}  // namespace DeSer
}  // namespace KPN

namespace SF {
class ModuleAbs;
}
class ScriptTagAccess;
namespace Tag {
class ServiceFactory;
class Services;
namespace Rpc {
class IDMapper;
}
}  // namespace Tag

namespace Factory {

// Whether the project's screen table lists the screen.
bool ProjectHasScreen(ProjectAbs& project, std::uint16_t id);

class HandshakeServices;
class ScreenEnvironmentOfProject;
class ScriptEnvironmentOfProject;

// A product that needs the RPC client was asked for before GetQ2QModule.
class Q2QModuleNotExisting : public std::logic_error {
 public:
  Q2QModuleNotExisting() : std::logic_error("Q2Q module was not created") {}
};

// The factory of a mode; "Invalid RTMode" for any other code.
boost::shared_ptr<FactoryAbs> Create(RTMode mode);

namespace detail {

// The plain runtime's Q2Q module: no transport, port 0, no RPC client.
class Q2QModuleKDX : public Q2Q::ModuleAbs {
 public:
  void SetResponseTimeout(uint32_t) override {}
  uint16_t GetPort() override { return 0; }
  boost::shared_ptr<Q2Q::RpcClient>& GetRpcClient() override { return m_rpcClient; }

 private:
  boost::shared_ptr<Q2Q::RpcClient> m_rpcClient;
};

// The plain runtime's communication emulation: nothing to emulate.
class CommEmulModuleKDX : public CommEmulQ2Q::EmulationModuleAbs {};

// The communication emulation's view of the tag services' id mapping; a
// process without shared tags knows no ids.
class TagIdMapperOfServices : public CommEmulQ2Q::Rpc::TagIdMapperAbs {
 public:
  explicit TagIdMapperOfServices(const boost::shared_ptr<Tag::Rpc::IDMapper>& mapper) : m_mapper(mapper) {}
  bool GetTagId(const DataModel::DataAbs* data, uint32_t& id) const override;
  DataModel::DataAbs* GetData(uint32_t id) const override;

 private:
  boost::shared_ptr<Tag::Rpc::IDMapper> m_mapper;
};

}  // namespace detail

// What the four factories share: the kept products, the services the GUI
// runner and its model call, and what the process window drives.
class Base : public FactoryAbs {
 public:
  ~Base() override;

  boost::shared_ptr<KPN::Core::Module> GetCoreModule() override;
  boost::shared_ptr<Wnd::Module> CreateWindowModule() override;
  boost::shared_ptr<EventManagerAbs> CreateEventManager(ProjectAbs& project) override;
  ScriptManagerAbs* GetScriptManager(ProjectAbs& project) override;
  // A new script manager of the project, installed as the process's one
  // (for an owner such as the event manager); what it reaches stays here.
  std::unique_ptr<ScriptManagerAbs> MakeScriptManager(ProjectAbs& project);
  std::unique_ptr<ScreenManagerAbs> CreateScreenManager(ProjectAbs& project) override;
  boost::shared_ptr<RunnerGUIImpl> CreateGuiRunner(ProjectAbs& project, const WindowPtr& window) override;
  std::unique_ptr<Usermanagement::UserManagementAbs> CreateUserManagement(ProjectAbs& project,
                                                                          RunnerGUI* runner) override;
  // The libwebsockets server with the JSON tag interface; a web process
  // makes none.
  bool CreateWebServer(WebInterface::WebServerInstance& record, const WebInterface::WebSettings& settings) override;
  // The screen manager of the GUI runner made last; null while there is none.
  boost::shared_ptr<ScreenManagerAbs> GetRunnerScreenManager() const { return m_runnerScreens.lock(); }
  // The services of the GUI models; null until the first model is made.
  Ux::MainLoopServices* GetMainLoopServices() const { return m_mainLoopServices.get(); }
  // The makers of the screens' controls; null until a screen manager is made.
  KPN::DeSer::ItemControlsAbs* GetItemControls() const;

 protected:
  Base();
  // The services of the GUI models, bound to the facade of the first
  // call; they live as long as the factory, since every model keeps them.
  Ux::MainLoopServices& MainLoopServicesFor(ProjectAbs& project);
  // What the process window's touch-lock message and gestures reach.
  Wnd::TouchLockTarget* TouchLockFor(ProjectAbs& project);
  Wnd::GestureSink* GestureSink();
  // A web visualisation process: its runner binds no control/status callback.
  virtual bool IsWebProcess() const { return false; }
  // The daemon serves the web visualisation to browsers.
  virtual bool ServesWebVisualisation() const { return false; }
  // The kept module's RPC client; Q2QModuleNotExisting before GetQ2QModule.
  const boost::shared_ptr<Q2Q::RpcClient>& RequireRpcClient();
  boost::shared_ptr<Q2Q::ModuleAbs> KeepQ2QModule(const boost::function<Q2Q::ModuleAbs*()>& make);
  // The tag services, made once from a fresh control/status service of
  // the mode's tag factory.
  boost::shared_ptr<Tag::Services> KeepTagModule(
      const boost::function<Tag::Services*(const boost::shared_ptr<Tag::ServiceFactory>&)>& make);
  boost::shared_ptr<SF::ModuleAbs> KeepSFModule(const boost::function<SF::ModuleAbs*()>& make);
  // What the PLC's control/status requests start, made once; the GUI
  // runner binds it to the runtime environment while the runner lives.
  std::shared_ptr<HandshakeServices> KeepHandshakeServices(const boost::function<HandshakeServices*()>& make);
  const boost::shared_ptr<CommEmulQ2Q::Rpc::TagIdMapperAbs>& TagIdMapper();
  // A tag factory made after the tag module reports the module's
  // control/status service and connection states in its system values.
  boost::shared_ptr<Tag::ServiceFactory> WithTagModule(const boost::shared_ptr<Tag::ServiceFactory>& factory);
  // The kept Q2Q module's transport, null without one.
  boost::shared_ptr<Q2Q::BAsio::detail::IOAbs> TransportIO() const;

  boost::shared_ptr<KPN::Core::Module> coreModule;
  boost::shared_ptr<Q2Q::ModuleAbs> q2qModule;
  boost::shared_ptr<Tag::Services> tagModule;
  boost::shared_ptr<CommEmulQ2Q::Rpc::TagIdMapperAbs> tagIdMapper;
  // This process forwards its system messages to the web processes.
  bool forwardsSystemMessages = false;
  boost::shared_ptr<SF::ModuleAbs> sfModule;
  std::shared_ptr<HandshakeServices> handshakeServices;
  boost::shared_ptr<CommEmulQ2Q::EmulationModuleAbs> commEmulModule;

  std::unique_ptr<Ux::MainLoopServices> m_mainLoopServices;
  std::unique_ptr<Wnd::TouchLockTarget> m_touchLock;
  std::unique_ptr<Wnd::GestureSink> m_gestureSink;
  boost::weak_ptr<ScreenManagerAbs> m_runnerScreens;
  // What the screen manager and the screen loading use.
  std::unique_ptr<KPN::Controls::ScreenContainerMakerAbs> m_containerMaker;
  std::unique_ptr<KPN::DeSer::AppearanceLayersAbs> m_appearanceLayers;
  std::unique_ptr<ScreenEnvironmentOfProject> m_screenEnvironment;
  // The project's scripts and what they reach.
  std::unique_ptr<ScriptEnvironmentOfProject> m_scriptEnvironment;
  std::unique_ptr<ScriptTagAccess> m_scriptAccess;
  std::unique_ptr<ScriptManagerAbs> m_scriptManager;
};

#define KAVENO_FACTORY_OPERATIONS                                                                                  \
  boost::shared_ptr<KPN::DeSer::Factory> CreateDeserializationFactory() override;                                  \
  boost::shared_ptr<GuiModelHandle> CreateGuiModel(const WindowPtr& window, ProjectAbs& project) override;         \
  boost::shared_ptr<ConfigAbs> CreateConfiguration(ProjectAbs& project, const std::string& text) override;         \
  boost::shared_ptr<Rnd::RendererModule> CreateRendererModule(                                                     \
      const WindowPtr& window, const Rnd::FrameSettings& settings, ProjectAbs& project, bool simulation) override; \
  boost::shared_ptr<GraphFactoryAbs> CreateGraphFactory() override;                                                \
  boost::shared_ptr<SF::FactoryAbs> CreateSpecialFunctionFactory() override;                                       \
  void InstallUserLogFileNaming(ProjectAbs& project) override;                                                     \
  boost::shared_ptr<Q2Q::ModuleAbs> GetQ2QModule(uint16_t port) override;                                          \
  boost::shared_ptr<Tag::Services> GetTagModule() override;                                                        \
  boost::shared_ptr<Tag::ServiceFactory> CreateTagFactory() override;                                              \
  boost::shared_ptr<CommEmulQ2Q::EmulationModuleAbs> GetCommunicationEmulationModule() override;                   \
  WindowPtr CreateRuntimeWindow(int width, int height, const std::string& className, const std::string& title,     \
                                ProjectAbs& project) override;                                                     \
  WindowPtr CreateWindow(int width, int height, const std::string& first, const std::string& second,               \
                         ProjectAbs& project) override;                                                            \
  boost::shared_ptr<KPN::Print::PrinterAbs> CreatePrinter(ProjectAbs& project) override;                           \
  boost::shared_ptr<Alarm::FactoryAbs> CreateAlarmFactory() override;                                              \
  void ConnectSystemMessages() override;                                                                           \
  boost::shared_ptr<KPN::Touch::FactoryKDX> CreateTouchFactory() override;                                         \
  boost::shared_ptr<GraphBlockManager> CreateGraphBlockManager(ProjectAbs& project) override;                      \
  WindowPtr CreateChildWindow(int width, int height, const std::string& windowName, const std::string& className,  \
                              HWND parent, uint32_t style) override;                                               \
  boost::shared_ptr<Tag::Gateway::ServiceAbs> CreateGatewayService() override;                                     \
  std::unique_ptr<kpnlibc::ThreadScheduler::Handler> CreateThreadSchedulerHandler() override;                      \
  std::unique_ptr<KPN::Utility::ObjectAbs> CreateSingleInstanceGuard() override;                                   \
  boost::shared_ptr<RecipeManager> CreateRecipeManager(ProjectAbs& project) override;

class KDX : public Base {
 public:
  KAVENO_FACTORY_OPERATIONS
};

class KDXDaemon : public Base {
 public:
  KAVENO_FACTORY_OPERATIONS

 protected:
  bool ServesWebVisualisation() const override { return true; }
};

// The serving runtime with the panel's own window: browsers and the window
// operate the one runtime.
class KDXPlusPlus : public Base {
 public:
  KAVENO_FACTORY_OPERATIONS

 protected:
  bool ServesWebVisualisation() const override { return true; }
};

class KVB : public Base {
 public:
  KAVENO_FACTORY_OPERATIONS

 protected:
  bool IsWebProcess() const override { return true; }
};

}  // namespace Factory
