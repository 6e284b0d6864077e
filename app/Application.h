// The base of every runtime program: the composition root of one process.
// It keeps the command line, the program arguments, the module factory of
// the runtime mode and every module the factory makes, and it owns the
// order in which they are created, run and released. A derived program
// (the test tool) replaces the virtual steps without touching that order.
#pragma once

#include "app/ProgramArguments.h"
#include "app/factory/FactoryAbs.h"
#include "app/factory/RTMode.h"
#include "users/UserManagement.h"

#include "platform/wince/WinTypes.h"
#include "utility/HandleFactories.h"
#include "utility/ObjectAbs.h"

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

class ConfigAbs;
class EventManagerAbs;
class GraphBlockManager;
class Project;
class ProjectAbs;
class RecipeManager;
class ScreenManagerAbs;
namespace Tag {
class ServiceFactory;
class Services;
namespace Gateway {
class ServiceAbs;
}
}  // namespace Tag
namespace Alarm {
class ServiceAbs;
}
namespace KPN {
namespace DeSer {
class Factory;
class ProjectFile;
class TagServicesAbs;
struct ProjectLoadParameters;
}  // namespace DeSer
namespace Print {
class PrinterAbs;
}
namespace Touch {
class Touchscreen;
}
namespace Utility {
class LoggerSetup;
struct TempDataFolder;
}  // namespace Utility
namespace Controls {
class RuntimeDataDirectory;
}
}  // namespace KPN
namespace Factory {
class TouchHost;
}
namespace SystemMessage {
class Observer;
}

class Application {
 public:
  // The display size of the process: the project's, which the facade holds
  // from the project header; the standard panel size when it names none.
  static void GetDisplaySize(const ProjectAbs& project, int& width, int& height);
  // The name of the boot mutex that serialises the boots of all runtime processes.
  static const char* const BootMutexName;

  Application(const std::vector<std::string>& args, HINSTANCE instance, int showCommand);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The process's exit code: 0 normal end, -help, -quit or read-only start;
  // 2 project load failed; 3 web set-up failed; 4 invalid argument;
  // 5 ShutDownError; 6 no project file.
  int Run();

  static void ShowFatalError(const char* what);
  // Asks the process to end in order, from any thread: the main loop is
  // not entered, or ends at its next pass through the work queue.
  static void RequestQuit();
  static bool IsQuitRequested();
  // The orderly end asked for from outside (a termination signal), from any
  // thread: on the GUI thread the same sequence as a close of the window,
  // with "Shutting down...", once the boot has handed over.
  static void RequestShutdown();
  static void ShowUnknownFatalError();

  RTMode GetRuntimeMode() const { return m_runtimeMode; }
  ProgramArguments* GetProgramArguments() const { return m_programArguments.get(); }
  const boost::shared_ptr<Factory::FactoryAbs>& GetFactory() const { return m_factory; }

 protected:
  virtual bool CreateProgramArguments(int& exitCode);
  virtual void ApplyProjectStartMode();
  virtual void CreateSplashScreen();
  virtual boost::shared_ptr<Factory::FactoryAbs> CreateFactory();
  virtual void StartProjectServices();
  virtual void CreateGui();
  virtual bool LoadProject();
  virtual const char* GetApplicationName() const;

  int RunImpl();
  void RegisterSystemMessageObserver();
  bool OpenProjectFile();
  // The boot, one named step after the other.
  int Boot();
  void TakeBootLock();
  RTMode ChooseRuntimeMode() const;
  void StartDebugLog();
  void FinishEarlierRestart();
  void CheckDevice();
  void ListStartupErrorsInWindow();
  void CreateModules();
  void CreateFacade();
  // False when the web process cannot reach its serving runtime.
  bool StartWebClient();
  // False when the project cannot be read.
  bool ReadProject();
  void TakeDisplaySize();
  void CreateDataFolders();
  boost::shared_ptr<Alarm::ServiceAbs> CreateAlarmService();
  void CreateWindowAndRunner();
  void StartServices(Alarm::ServiceAbs& alarmService);
  void LoadUsers();
  void CreateInputAndLanguage();
  void StartTouch();
  void RunStartEvents();
  void ShowGui();
  void Shutdown();
  void StartThreadScheduler(const ConfigAbs& settings);
  // The screen manager of the GUI runner; null before the runner exists.
  ScreenManagerAbs* GetScreenManager() const;
  // Starts the parts of the web server record the project asked for;
  // 3 when the web process or the visualisation service cannot serve.
  int StartWebServer();

  // Releasing these runs destructors in a fixed order at the end of the process.
  struct ShutdownManagerRelease {
    ~ShutdownManagerRelease();
  };
  struct ThreadTerminator {
    ~ThreadTerminator();
  };
  struct SplashRelease {
    ~SplashRelease();
  };
  // Hands the remote control's commands to the facade's system values.
  class RemoteControlTarget;

  std::vector<std::string> m_arguments;
  std::unique_ptr<ProgramArguments> m_programArguments;
  RTMode m_runtimeMode = RTMode::KDX;
  int m_runtimeModeCode = 0;
  HINSTANCE m_instance;
  int m_showCommand;
  KPN::Utility::WindowHandle m_keepAliveWindow;
  std::unique_ptr<KPN::Utility::ObjectAbs> m_singleInstanceGuard;
  ShutdownManagerRelease m_shutdownManagerRelease;
  ThreadTerminator m_threadTerminator;
  std::unique_ptr<kpnlibc::ThreadScheduler::Handler> m_threadSchedulerHandler;
  std::unique_ptr<KPN::Utility::LoggerSetup> m_loggerSetup;
  boost::shared_ptr<Factory::FactoryAbs> m_factory;
  boost::shared_ptr<KPN::Core::Module> m_coreModule;
  boost::shared_ptr<Q2Q::ModuleAbs> m_q2qModule;
  boost::shared_ptr<CommEmulQ2Q::EmulationModuleAbs> m_commEmulModule;
  boost::shared_ptr<Tag::Services> m_tagModule;
  boost::shared_ptr<Wnd::Module> m_windowModule;
  boost::shared_ptr<Rnd::RendererModule> m_rendererModule;
  std::unique_ptr<Project> m_facade;
  SplashRelease m_splashRelease;
  int m_displayWidth = 0;
  int m_displayHeight = 0;
  Factory::WindowPtr m_runtimeWindow;
  boost::shared_ptr<Factory::GuiModelHandle> m_guiModel;
  boost::shared_ptr<RunnerGUIImpl> m_guiRunner;
  std::unique_ptr<Usermanagement::UserManagementAbs> m_userManagement;
  std::unique_ptr<KPN::DeSer::ProjectFile> m_projectFile;
  boost::shared_ptr<SystemMessage::Observer> m_operatorObserver;
  bool m_debug = false;
  std::unique_ptr<KPN::DeSer::ProjectLoadParameters> m_projectData;
  KPN::Utility::KernelHandle m_bootMutex;
  boost::shared_ptr<KPN::DeSer::Factory> m_deserializationFactory;
  boost::shared_ptr<Tag::ServiceFactory> m_tagFactory;

  boost::shared_ptr<ConfigAbs> m_configuration;
  // The project load hands the project's gateways to it.
  boost::shared_ptr<Tag::Gateway::ServiceAbs> m_gatewayService;
  // What the facade's touch service reaches of the runtime; outlives the facade.
  std::unique_ptr<Factory::TouchHost> m_touchHost;
  std::unique_ptr<RemoteControlTarget> m_remoteControlTarget;
  // The process's temporary folder, made after the project is read.
  std::unique_ptr<KPN::Utility::TempDataFolder> m_tempDataFolder;
  std::unique_ptr<KPN::Controls::RuntimeDataDirectory> m_runtimeDataDirectory;
  // The tag services until the tag module offers them.
  std::unique_ptr<KPN::DeSer::TagServicesAbs> m_tagServices;
};
