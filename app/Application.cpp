#include "app/Application.h"

#include "alarm/AlarmFactory.h"
#include "alarm/FacadeSettings.h"
#include "alarm/ServiceAbs.h"
#include "app/SplashScreen.h"
#include "app/StartupChecks.h"
#include "app/config/Configuration.h"
#include "app/core/Module.h"
#include "app/factory/DeviceHosts.h"
#include "app/factory/Factory.h"
#include "app/factory/RunnerAlarmTexts.h"
#include "app/project/LoadSteps.h"
#include "app/project/Project.h"
#include "controls/windows/GuiSettingsXml.h"
#include "device/Hwapi.h"
#include "device/KdxShutdownManager.h"
#include "device/LoggerSetup.h"
#include "device/PrinterAbs.h"
#include "utility/TempDataFolder.h"
#include "device/ThreadUtilities.h"
#include "device/Touchscreen.h"
#include "device/TouchFactory.h"
#include "device/Trace.h"
#include "project/file/ByteFields.h"
#include "project/file/ProjectFile.h"
#include "project/file/SectionReader.h"
#include "project/load/ProjectLoad.h"
#include "project/load/TagServicesAbs.h"
#include "tags/gateway/Service.h"
#include "tags/module/LoadServices.h"
#include "tags/module/ServiceFactory.h"
#include "tags/remote/Callback.h"
#include "tags/module/ServicesRemote.h"
#include "tags/rpc/Publishing.h"
#include "tags/store/TagSubscriber.h"
#include "tags/store/ValueManager.h"
#include "platform/comm/kq/Manager.h"
#include "platform/drivers/DriverSettings.h"
#include "platform/guikit/GUIDisplay.h"
#include "platform/scheduler/ThreadScheduler.h"
#include "platform/wince/Message.h"
#include "platform/wince/MessageBox.h"
#include "platform/wince/Mutex.h"
#include "platform/wince/Thread.h"
#include "platform/wince/Wait.h"
#include "recipe/RecipeManager.h"
#include "render/DrawRenderer.h"
#include "render/ModelBase.h"
#include "render/ResourcePackageBuiltIn.h"
#include "render/RendererModules.h"
#include "render/RunnerGUIImpl.h"
#include "rpc/ModuleAbs.h"
#include "rpc/commemul/EmulationModuleAbs.h"
#include "screen/Module.h"
#include "screen/ScreenManagerAbs.h"
#include "render/Window.h"
#include "screen/WindowState.h"
#include "script/EventManager.h"
#include "script/ScriptManagerAbs.h"
#include "sysmsg/ObserverOS.h"
#include "sysmsg/SystemMessagesErrorWindow.h"
#include "sysmsg/SystemMessage.h"
#include "sysmsg/SystemMessageToLogger.h"
#include "userlog/UserLogger.h"
#include "users/UserManagement.h"
#include "trend/GraphBlockManager.h"
#include "utility/Log.h"
#include "controls/windows/RuntimeDataDirectory.h"
#include "controls/windows/SystemMessageViewModel.h"
#include "app/factory/SystemMessageView.h"
#include "platform/wince/DeviceDir.h"
#include "platform/wince/DisplayLoss.h"
#include "utility/PathFunctions.h"
#include "utility/Process.h"
#include "utility/ShowMessageBox.h"
#include "utility/ShutDownError.h"
#include "utility/WorkQueue.h"
#include "web/KavenoWebServer.h"
#include "web/WebServerInstance.h"

#include <boost/make_shared.hpp>
#include <atomic>
#include <cstdio>
#include <thread>

using kq::Logger::Log::Level_t;
namespace Log = kq::Logger::Log;

const char* const Application::BootMutexName = "5D2C7E90-3B1A-4F68-9E47-2A81C6D0B5F3";

namespace {

constexpr int kDefaultDisplayWidth = 800;
constexpr int kDefaultDisplayHeight = 480;
constexpr std::size_t kStartModeOffset = 320;
constexpr std::size_t kUserTableOffset = 172;
constexpr int kWebConnectionEvent = 40;

// The page faults this thread has taken so far (those served without a read).
long ThreadPageFaults() { return wince::CurrentThreadMinorFaults(); }
// Browsers a serving runtime serves at once unless kdx.ini says otherwise.
constexpr uint32_t kDefaultWebClients = 5;
// The device family whose backlight the runtime never switches on itself.
constexpr int32_t kBacklightOffFamily = 1;

std::atomic<bool> g_quitRequested{false};

// The runtime's orderly end, from the window's close, the tray's exit
// command or the shutdown manager: the operator sees "Shutting down..."
// while the main loop ends.
void RunShutdownSequence() {
  // Asked for twice (a signal and the window's close), it is shown once.
  static std::atomic<bool> shown{false};
  if (!shown.exchange(true)) Splash::ShowShuttingDown();
  Application::RequestQuit();
}

// Releases the boot mutex on every way out of the boot.
class BootMutexRelease {
 public:
  explicit BootMutexRelease(KPN::Utility::KernelHandle& mutex) : m_mutex(mutex) {}
  ~BootMutexRelease() { Release(); }
  void Release() {
    if (m_held) Utils::System::ReleaseMutexHandle(m_mutex);
    m_held = false;
  }

 private:
  KPN::Utility::KernelHandle& m_mutex;
  bool m_held = true;
};

// The graphics driver loaded ahead of the runtime window is given back on
// every way out of the boot (the window, once made, holds it itself).
class GraphicsDriverPreload {
 public:
  explicit GraphicsDriverPreload(bool start) {
    if (start) guikit::GUIDisplay::Instance().PreloadGraphicsDriver();
  }
  ~GraphicsDriverPreload() { guikit::GUIDisplay::Instance().EndGraphicsDriverPreload(); }
};

// A fresh device's alarm history areas are made on a thread of their own
// while the boot waits for the display and the graphics driver (each is
// written whole and flushed to storage before it takes its name, which
// takes longer than everything else the history's start does); the alarm
// service waits for them before it opens them, and every way out of the
// boot waits for them too.
class FreshHistoryAreas {
 public:
  explicit FreshHistoryAreas(bool start) {
    if (start) m_thread = std::thread(&Alarm::FactoryAbs::MakeFreshHistoryAreas);
  }
  ~FreshHistoryAreas() { Wait(); }
  FreshHistoryAreas(const FreshHistoryAreas&) = delete;
  FreshHistoryAreas& operator=(const FreshHistoryAreas&) = delete;
  void Wait() {
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  std::thread m_thread;
};

// The board settings the start changes (the backlight switched on) read
// back at once but go to storage after the first frame, in one replacement
// of the file; every way out of the boot writes them too.
class BoardWritesAfterFirstFrame {
 public:
  BoardWritesAfterFirstFrame() { drivers::HoldWrites(); }
  ~BoardWritesAfterFirstFrame() {
    try {
      Write();
    } catch (...) {
      // A boot that ends on an error reports that one.
    }
  }
  BoardWritesAfterFirstFrame(const BoardWritesAfterFirstFrame&) = delete;
  BoardWritesAfterFirstFrame& operator=(const BoardWritesAfterFirstFrame&) = delete;
  void Write() {
    if (m_held) drivers::WriteHeld();
    m_held = false;
  }

 private:
  bool m_held = true;
};

// A relative path taken against the base directory.
std::string AgainstBase(const std::string& base, const std::string& path) {
  if (path.empty() || KPN::Utility::StartsWithSeparator(path)) return path;
  return base + path;
}

// The language the application state keeps (a byte: the state's value is
// wider); the project's default language without a configuration.
uint8_t StoredLanguage(const ProjectAbs& project) {
  if (const ConfigAbs* config = project.GetConfiguration()) return static_cast<uint8_t>(config->GetLanguage());
  return project.GetDefaultLanguage();
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Application::ShutdownManagerRelease::~ShutdownManagerRelease() { KdxShutdownManager::Destroy(); }

// Every module has stopped its threads by now; what still runs is reported.
Application::ThreadTerminator::~ThreadTerminator() { KPN::Utility::TerminateOtherThreads(); }

Application::SplashRelease::~SplashRelease() { Splash::Destroy(); }

// The remote control's commands set the facade's system value of the same
// id (remote control state, control and input enable) to the driver's flag.
class Application::RemoteControlTarget : public Tag::RemoteControl::TargetAbs {
 public:
  explicit RemoteControlTarget(ProjectAbs& project) : m_project(project) {}
  ~RemoteControlTarget() override { Tag::RemoteControl::RemoveCallback(); }
  void OnRemoteControlCommand(std::uint32_t code, std::uint8_t flag) override {
    if (Value* value = m_project.FindSystemValue(code)) value->Set(flag != 0);
  }

 private:
  ProjectAbs& m_project;
};

Application::Application(const std::vector<std::string>& args, HINSTANCE instance, int showCommand)
    : m_arguments(args), m_instance(instance), m_showCommand(showCommand) {
  // A hidden window that is never shown; it lives as long as the process object.
  m_keepAliveWindow = Utils::System::CreateWindowExHandle(0, "STATIC", "FtpKeepAlive", 0x8000000, -1, -1, 1, 1, nullptr,
                                                          nullptr, instance, nullptr);
}

Application::~Application() {
  // The sampling threads read the tags: they end first.
  if (m_facade && m_facade->GetGraphBlockManager()) m_facade->GetGraphBlockManager()->StopThreads();
  // The communications stop before anything they write to goes away.
  kq::Manager::Destroy();
  m_tagFactory.reset();
  m_deserializationFactory.reset();
  m_bootMutex.Reset();
  m_projectData.reset();
  m_tagServices.reset();
  m_operatorObserver.reset();
  m_projectFile.reset();
  m_remoteControlTarget.reset();
  m_guiRunner.reset();
  m_guiModel.reset();
  m_runtimeWindow.reset();
  m_configuration.reset();
  Splash::Destroy();
  m_facade.reset();
  // The touch service, which the facade owned, reached the runtime through it.
  m_touchHost.reset();
  m_gatewayService.reset();
  m_rendererModule.reset();
  m_windowModule.reset();
  m_tagModule.reset();
  m_commEmulModule.reset();
  m_q2qModule.reset();
  m_coreModule.reset();
  m_factory.reset();
  m_loggerSetup.reset();
  m_threadSchedulerHandler.reset();
  // The temporary folder goes when nothing was left in it.
  if (m_tempDataFolder && !m_tempDataFolder->path.empty()) ::rmdir(m_tempDataFolder->path.c_str());
}

void Application::ShowFatalError(const char* what) {
  const std::string text =
      std::string("An unrecoverable error occurred '") + (what ? what : "") + "'. Executing clean shutdown.";
  // A box on the display is seen by whoever stands at the panel only: the
  // reason goes to standard error and the log too (without a display the
  // box itself writes it there).
  if (wince::HasDisplay()) {
    std::fprintf(stderr, "Fatal Application Error: %s\n", text.c_str());
    std::fflush(stderr);
    KPN_LOG(Log::Error, "Application") << "Fatal Application Error: " << text << "\n";
  }
  KPN::Utility::ShowMessageBox("Fatal Application Error", text.c_str(),
                               KPN::Utility::System::MT::TopMost | KPN::Utility::System::MT::IconHand);
}

void Application::ShowUnknownFatalError() {
  KPN::Utility::ShowMessageBox("Fatal Application Error", "An unrecoverable error occured. Executing clean shutdown.",
                               KPN::Utility::System::MT::TopMost | KPN::Utility::System::MT::IconHand);
}

void Application::RequestQuit() {
  // Post before raising the flag: once the main loop sees the flag it may
  // end and take the work queue with it.
  KPN::Utility::WorkQueue::Instance().Post([] {
    if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) runner->Quit();
  });
  g_quitRequested.store(true);
}

bool Application::IsQuitRequested() { return g_quitRequested.load(); }

void Application::RequestShutdown() {
  // Nobody is left to confirm a box: one that is up (a refused start, a
  // warning of the boot) closes, so that the run can go on to its end.
  wince::EndMessageBoxes();
  KPN::Utility::WorkQueue::Instance().Post([] { RunShutdownSequence(); });
  // During the boot nobody drains the queue: the main loop is then not
  // entered (see RunImpl).
  g_quitRequested.store(true);
}

int Application::Run() {
  try {
    return RunImpl();
  } catch (const ShutDownError& e) {
    // A start refused before the boot opened the debug log it was asked
    // for (the boot lock comes first) still leaves its reason there.
    if (e.Show() && !m_loggerSetup && m_programArguments && m_programArguments->IsDebug() &&
        KPN::Utility::LoggerSetup::ParseLevel(m_programArguments->GetLogLevel()) >= 0) {
      try {
        m_loggerSetup.reset(new KPN::Utility::LoggerSetup(m_programArguments->GetDebugLogPath(),
                                                          m_programArguments->GetLogLevel(),
                                                          m_programArguments->GetLogFilter()));
      } catch (const std::exception&) {
        // Without a log the box and standard error still tell.
      }
    }
    if (e.Show()) ShowFatalError(e.what());
    return 5;
  } catch (const std::exception& e) {
    ShowFatalError(e.what());
    throw;
  } catch (...) {
    ShowUnknownFatalError();
    throw;
  }
}

int Application::RunImpl() {
  // A display that goes ends the main loop as a quit request does; the
  // run then ends with its own code.
  wince::SetDisplayLostHandler(&Application::RequestQuit);
  RegisterSystemMessageObserver();
  App::CheckOperatingSystem();
  int exitCode = 0;
  if (!CreateProgramArguments(exitCode)) return exitCode;
  m_debug = m_programArguments->IsDebug();
  if (!OpenProjectFile()) return 6;
  ApplyProjectStartMode();
  const int result = Boot();
  if (result != 0) {
    // The start ends here: the boot error log goes now, readable for a
    // moment, rather than with the process.
    SystemMessage::ClearObservers();
    return result;
  }
  if (m_guiRunner && !IsQuitRequested())
    m_guiRunner->Run();
  else if (IsQuitRequested())
    RunShutdownSequence();
  Shutdown();
  return wince::IsDisplayLost() ? wince::kDisplayLostExitCode : 0;
}

void Application::RegisterSystemMessageObserver() {
  SystemMessage::StartupHooks hooks;
  hooks.closeSplashScreen = &Splash::Hide;
  hooks.refreshSplashScreen = &Splash::Repaint;
  // The shell's start-up overlay must not hide what follows a fatal box.
  hooks.removeShellOverlay = &RemoveShellOverlay;
  // The messages of the start-up phase become alarm-list entries where
  // the project's settings ask for it, once the runner's view takes over.
  hooks.addAlarmForMessage = [](uint16_t id) { SystemMessage::ViewModel::Instance().PostAlarm(id); };
  SystemMessage::ObserverOS::SetHooks(hooks);
  m_operatorObserver = boost::make_shared<SystemMessage::ObserverOS>();
  SystemMessage::RegisterObserver(m_operatorObserver);
  // Every message also reaches the debug log, when there is one.
  SystemMessage::RegisterObserver(boost::make_shared<SystemMessage::SystemMessageToLogger>());
}

bool Application::CreateProgramArguments(int& exitCode) {
  exitCode = 0;
  m_programArguments.reset(new RuntimeProgramArguments);
  if (m_programArguments->Process(m_arguments) != 0) {
    exitCode = 4;
    return false;
  }
  if (m_programArguments->IsHelp()) return false;
  if (m_programArguments->IsQuit()) {
    // The processes of this program, by the name of its file here.
    KPN::Utility::SendMessageToProcess(FileNameOf(KPN::Utility::GetExecutablePath()), WM_CLOSE, false);
    return false;
  }
  // A restart starts the program again with the same arguments.
  KdxShutdownManager::Instance().SetProgramText(m_programArguments->GetCommandLine());
  return true;
}

bool Application::OpenProjectFile() {
  // The runtime process opens "<name>@.kvp"; a web visualisation process
  // the file of its visualisation.
  const std::string visu = m_programArguments->IsWeb() ? m_programArguments->GetVisuName() : std::string();
  m_projectFile.reset(new KPN::DeSer::ProjectFile(m_programArguments->GetProjectDirectory(), visu));
  try {
    return m_projectFile->Open();
  } catch (const ShutDownError&) {
    // The missing file was already reported; the run ends with its own code.
    return false;
  }
}

void Application::ApplyProjectStartMode() {
  const uint8_t startMode = m_projectFile->GetHeader()[kStartModeOffset];
  if (m_programArguments->IsWeb() || m_programArguments->IsWebDaemon()) return;
  if (startMode == 1) {
    m_programArguments->SetGui(false);
    m_programArguments->SetWebDaemon(true);
  } else if (startMode == 2) {
    m_programArguments->SetGui(true);
    m_programArguments->SetWebDaemon(true);
  }
}

boost::shared_ptr<Factory::FactoryAbs> Application::CreateFactory() { return Factory::Create(m_runtimeMode); }

const char* Application::GetApplicationName() const { return "Kaveno Runtime"; }

void Application::CreateSplashScreen() {
  if (m_runtimeMode == RTMode::KDX || m_runtimeMode == RTMode::KDXPlusPlus) {
    Splash::Install(boost::make_shared<SplashScreenModelWin>(false, false));
    Splash::SetText("Booting runtime...");
  } else {
    Splash::Install(boost::make_shared<SplashScreenModelNull>());
  }
}

bool Application::LoadProject() {
  m_deserializationFactory = m_factory->CreateDeserializationFactory();
  m_tagFactory = m_factory->CreateTagFactory();
  m_tagServices.reset(new Tag::LoadServices(ValueManager::Instance(), m_tagFactory, m_gatewayService));
  m_projectData.reset(new KPN::DeSer::ProjectLoadParameters(m_programArguments->GetProjectDirectory(),
                                                            m_projectFile->GetHeader(), m_projectFile->GetReader(),
                                                            *m_deserializationFactory, *m_tagServices));
  m_projectData->visualisationName = m_projectFile->GetVisualisationName();
  KPN::DeSer::ProjectLoadHooks& hooks = m_projectData->hooks;
  App::SetRuntimeLoadSteps(hooks, m_debug, m_factory.get());
  hooks.splashText = [](const std::string& text) { Splash::SetText(text.c_str()); };
  hooks.createConfiguration = [this](ProjectAbs& project, const std::string& name) {
    m_configuration = m_factory->CreateConfiguration(project, name);
    // The state the configuration's load writes goes to storage while
    // the tags load and the first screen is made and drawn: the boot
    // waits for it once that screen is shown (every save or read of the
    // state before then waits for it first, and so does the end of a
    // boot that stops early).
    if (m_configuration) m_configuration->WriteLoadedStateInBackground();
    return m_configuration;
  };
  // The user action log exists before the tags do: it watches their changes.
  hooks.installUserLog = [this](ProjectAbs& project) { m_factory->InstallUserLogFileNaming(project); };
  try {
    if (!KPN::DeSer::LoadProject(*m_projectData, *m_facade)) return false;
  } catch (const KPN::DeSer::ProjectFileError& e) {
    // A damaged project file is a failed load: the operator sees why.
    SystemMessage::Error(e.what(), SystemMessage::ActionContinue);
    return false;
  } catch (const ShutDownError&) {
    throw;
  } catch (const std::exception& e) {
    // What a section reader refuses (a record it cannot take, an id
    // outside its table) fails the load as well, with its reason.
    KPN_LOG(Log::Error, "Application") << "Project load failed: " << e.what() << "\n";
    SystemMessage::Error(e.what(), SystemMessage::ActionContinue);
    return false;
  }
  if (const ConfigAbs* settings = m_facade->GetConfiguration()) StartThreadScheduler(*settings);
  return true;
}

void Application::StartThreadScheduler(const ConfigAbs& settings) {
  const uint32_t strategy = settings.GetSchedulerStrategy();
  const uint32_t visu = settings.GetSchedulerQuantumVisualization();
  const uint32_t comm = settings.GetSchedulerQuantumCommunication();
  const uint32_t suspend = settings.GetSchedulerQuantumSuspend();
  KPN_LOG(Log::Info, "Setup") << "ThreadScheduler"
                              << ": strategy=" << strategy << ", quantum visu=" << visu << " ms"
                              << ", quantum comm=" << comm << " ms"
                              << ", quantum suspend=" << suspend << " ms\n";
  kpnlibc::ThreadScheduler::Start(strategy, visu, comm, suspend);
}

void Application::StartProjectServices() {
  if (const ConfigAbs* settings = m_facade->GetConfiguration())
    m_q2qModule->SetResponseTimeout(settings->GetRpcResponseTimeout());
  // The project's tags are in the store now: the shared ones are published
  // (a web process reads them first), which starts the transport once
  // every handler is registered.
  if (const boost::shared_ptr<Tag::ServicesRemote> remote =
          boost::dynamic_pointer_cast<Tag::ServicesRemote>(m_tagModule))
    remote->SetUpPublishing(Tag::Rpc::SharedValues());
  else if (const boost::shared_ptr<Q2Q::RpcClient>& client = m_q2qModule->GetRpcClient())
    client->Start();
}

void Application::CreateGui() {
  Factory::RouteSystemMessagesToView();
  ScreenManagerAbs* screens = GetScreenManager();
  if (screens && screens->HasPendingStartScreen() && !screens->ShowStartScreen() && !screens->HasMainScreen()) {
    // Nothing to show but why: the message of the failed start screen
    // stays on the display.
    SystemMessage::ViewModel::Instance().HoldWhileNoScreen();
  }
}

int Application::Boot() {
  TakeBootLock();
  BootMutexRelease mutexRelease(m_bootMutex);
  m_runtimeMode = ChooseRuntimeMode();
  m_runtimeModeCode = static_cast<int>(m_runtimeMode);
  // The modes with a splash screen show a runtime window after the
  // project's load: its graphics driver loads meanwhile.
  // A run that only reads the project opens no window: nothing to load
  // ahead, and nothing to take the processor from its reading.
  GraphicsDriverPreload driverPreload(!m_programArguments->IsReadOnly() &&
                                      (m_runtimeMode == RTMode::KDX || m_runtimeMode == RTMode::KDXPlusPlus));
  m_factory = CreateFactory();
  m_singleInstanceGuard = m_factory->CreateSingleInstanceGuard();
  m_threadSchedulerHandler = m_factory->CreateThreadSchedulerHandler();
  StartDebugLog();
  FinishEarlierRestart();
  CheckDevice();
  // Once the device may start; only the modes that load the graphics
  // driver ahead have a wait to use.
  FreshHistoryAreas historyAreas(!m_programArguments->IsReadOnly() &&
                                 (m_runtimeMode == RTMode::KDX || m_runtimeMode == RTMode::KDXPlusPlus));
  CreateSplashScreen();
  ListStartupErrorsInWindow();
  CreateModules();
  CreateFacade();
  // Beside the project's load, which needs nothing of it; the facade's end
  // stops it.
  App::RemoteControlStart remoteControl;
  KPN_LOG(Log::Debug, "Setup") << "OS Version " << KPN::Utility::GetOSVersionText() << "\n";
  KPN::Utility::Trace::WriteMemoryStatus("Before reading project");
  if (m_runtimeMode == RTMode::KVB && !StartWebClient()) return 3;
  m_factory->ConnectSystemMessages();
  if (!ReadProject()) return 2;
  if (m_programArguments->IsReadOnly()) return 0;
  TakeDisplaySize();
  CreateDataFolders();
  historyAreas.Wait();
  const boost::shared_ptr<Alarm::ServiceAbs> alarmService = CreateAlarmService();
  CreateWindowAndRunner();
  StartServices(*alarmService);
  LoadUsers();
  // The project file is read: it is closed.
  m_projectFile.reset();
  CreateInputAndLanguage();
  remoteControl.Finish();
  m_remoteControlTarget.reset(new RemoteControlTarget(*m_facade));
  Tag::RemoteControl::SetCallback(m_remoteControlTarget.get());
  BoardWritesAfterFirstFrame boardWrites;
  StartTouch();
  RunStartEvents();
  const int webResult = StartWebServer();
  if (webResult != 0) return webResult;
  ShowGui();
  boardWrites.Write();
  mutexRelease.Release();
  KPN_LOG(Log::Test, "Application") << "Boot finished\n";
  return 0;
}

void Application::TakeBootLock() {
  // One process boots at a time on the device.
  m_bootMutex = Utils::System::CreateMutexHandle(nullptr, FALSE, BootMutexName);
  if (!m_bootMutex.IsValid()) {
    // The operator (and a service manager's journal) must learn which
    // folder the lock lives in and why it could not be made there.
    const std::string why = wince::LastNamedMutexProblem();
    throw ShutDownError(why.empty() ? std::string("Severe IPC mutex creation problem!")
                                    : "Severe IPC mutex creation problem! The boot lock cannot be made: " + why);
  }
  if (Utils::System::WaitForHandle(m_bootMutex, INFINITE) != WAIT_OBJECT_0)
    throw ShutDownError("Severe IPC mutex acquire problem!");
}

RTMode Application::ChooseRuntimeMode() const {
  if (m_programArguments->IsWeb()) return RTMode::KVB;
  if (m_programArguments->IsGui() && m_programArguments->IsWebDaemon()) return RTMode::KDXPlusPlus;
  if (m_programArguments->IsWebDaemon()) return RTMode::KDXDaemon;
  return RTMode::KDX;
}

void Application::StartDebugLog() {
  if (!m_debug) return;
  m_loggerSetup.reset(new KPN::Utility::LoggerSetup(
      m_programArguments->GetDebugLogPath(), m_programArguments->GetLogLevel(), m_programArguments->GetLogFilter()));
  KPN_LOG(Log::Info, "Setup") << "CommandLine: " << m_programArguments->GetCommandLine() << "\n";
  KPN::Utility::Trace::Init();
}

void Application::FinishEarlierRestart() {
  // A restart of an earlier runtime finishes first.
  KdxShutdownManager& shutdownManager = KdxShutdownManager::Instance();
  if (m_runtimeMode != RTMode::KVB) shutdownManager.WaitForRestart();
  shutdownManager.SetProjectDirectory(m_programArguments->GetProjectDirectory());
  shutdownManager.SetShutdownSequence(&RunShutdownSequence);
}

void Application::CheckDevice() {
  App::CheckPowerFailStart();
  App::CheckColourDepth();
  // Only a warning: the start goes on.
  if (App::WarnAboutPortraitWithoutAcceleration()) Splash::Repaint();
}

void Application::ListStartupErrorsInWindow() {
  // Start-up errors are listed in a window from now on, where there is a
  // screen to show it; the message service owns the observer. A window
  // drawn off-screen would hide them: there they go where the boxes go,
  // to stderr.
  if (m_runtimeMode != RTMode::KVB && wince::HasDisplay()) {
    boost::shared_ptr<SystemMessagesErrorWindow> log =
        SystemMessagesErrorWindow::Create(ResourcePackageBuiltIn::FindDefaultFontFile());
    boost::shared_ptr<SystemMessage::ObserverOS> observer =
        boost::dynamic_pointer_cast<SystemMessage::ObserverOS>(m_operatorObserver);
    if (log && observer) observer->SetBootErrorLog(log);
  }
  m_operatorObserver.reset();
}

void Application::CreateModules() {
  m_coreModule = m_factory->GetCoreModule();
  m_q2qModule = m_factory->GetQ2QModule(m_programArguments->GetQ2QPort());
  m_tagModule = m_factory->GetTagModule();
  m_commEmulModule = m_factory->GetCommunicationEmulationModule();
  m_windowModule = m_factory->CreateWindowModule();
}

void Application::CreateFacade() {
  m_gatewayService = m_factory->CreateGatewayService();
  m_facade.reset(new Project(m_programArguments->IsCommOff(), m_programArguments->IsSimulation(),
                             m_programArguments->IsAtfTest(), m_programArguments->IsUngracefulCommShutdown(),
                             &m_runtimeModeCode));
  m_facade->SetModuleFactory(m_factory);
  m_facade->SetRecipeManager(m_factory->CreateRecipeManager(*m_facade));
  m_facade->SetEventManager(m_factory->CreateEventManager(*m_facade));
  m_facade->SetGraphBlockManager(m_factory->CreateGraphBlockManager(*m_facade));
  m_facade->SetPrinter(m_factory->CreatePrinter(*m_facade));
  if (const boost::shared_ptr<KPN::Touch::FactoryKDX> touch = m_factory->CreateTouchFactory()) {
    m_touchHost.reset(new Factory::TouchHost(*m_facade));
    m_facade->SetTouchService(touch->Create(*m_touchHost, *ValueManager::Instance()));
  }
  m_facade->SetVisualisationName(m_programArguments->GetVisuName());
  m_facade->SetVisualisationGroupName(m_programArguments->GetGroupName());
  m_facade->SetTagModule(m_tagModule);
}

bool Application::StartWebClient() {
  // A web process shows the serving runtime's visualisation as its client.
  WebInterface::KavenoWebServerAbs& web = WebInterface::KavenoWebServer::Instance();
  if (!web.SetUpClient(m_programArguments->GetVisuName(), *m_facade, m_programArguments->GetWebClientPort()))
    return false;
  web.SetConnectionCallback([](const std::string& text) {
    if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogEvent(kWebConnectionEvent, text);
  });
  if (!web.StartClient()) return false;
  // Recipe requests and the reports addressed to this process carry it.
  m_facade->SetClientNumber(web.GetClientNumber());
  return true;
}

bool Application::ReadProject() {
  KPN_LOG(Log::Test, "Application") << "[MTSTART]: ReadProject"
                                    << "\n";
  const long faultsBefore = ThreadPageFaults();
  Splash::SetText("Reading project file...");
  if (!LoadProject()) return false;
  KPN_LOG(Log::Test, "Application") << "[MTSTOP]: ReadProject"
                                    << "\n";
  KPN_LOG(Log::Test, "Application") << "ReadProject page faults: " << ThreadPageFaults() - faultsBefore << "\n";
  m_facade->SetNoImagePrefetch(m_programArguments->IsNoImagePrefetch() ? 1 : 0);
  return true;
}

void Application::TakeDisplaySize() {
  GetDisplaySize(*m_facade, m_displayWidth, m_displayHeight);
  // Without a size of the project, every part works with the standard one.
  m_facade->SetDisplayWidth(uint32_t(m_displayWidth));
  m_facade->SetDisplayHeight(uint32_t(m_displayHeight));
  // The tag services keep the project's texts while they live.
  m_tagModule->SetStringMap(m_facade->GetProjectTextTable());
  if (KPN::Touch::Touchscreen* touch = m_facade->GetTouchService())
    touch->SetDisplayArea(m_displayWidth, m_displayHeight);
}

void Application::CreateDataFolders() {
  // The process's own temporary folder, for the files it makes while it runs.
  m_tempDataFolder.reset(new KPN::Utility::TempDataFolder(true));
  if (!m_tempDataFolder->path.empty()) KPN::Utility::CreatePath(m_tempDataFolder->path);
  // The runtime's own data directory under the device folder; a boot
  // again replaces it.
  m_runtimeDataDirectory.reset(
      new KPN::Controls::RuntimeDataDirectory(m_programArguments->IsSimulation(), wince::DevicePath("runtime")));
}

boost::shared_ptr<Alarm::ServiceAbs> Application::CreateAlarmService() {
  // Alarms, over the project's alarm tags; none stops the start silently.
  boost::shared_ptr<Alarm::FactoryAbs> alarms = m_factory->CreateAlarmFactory();
  boost::shared_ptr<Alarm::ServiceAbs> alarmService;
  if (alarms) {
    Alarm::FactorySettings settings = Alarm::MakeFactorySettings(*m_facade);
    // The alarm texts are those of the GUI runner's current language.
    settings.texts = boost::make_shared<RunnerAlarmTexts>();
    alarms->SetSettings(settings);
    alarmService = alarms->CreateService();
  }
  if (!alarmService) throw ShutDownError();
  m_facade->SetAlarmService(alarmService);
  // A web process fetches its alarm list from the serving runtime: its
  // service starts once the transport runs.
  if (m_runtimeMode != RTMode::KVB) alarmService->Start();
  return alarmService;
}

void Application::CreateWindowAndRunner() {
  Splash::SetText("Create runtime window...");
  m_runtimeWindow = m_factory->CreateRuntimeWindow(m_displayWidth, m_displayHeight, GetApplicationName(),
                                                   GetApplicationName(), *m_facade);
  m_facade->SetRuntimeWindow(m_runtimeWindow);
  Wnd::WindowState::Instance().shutdown = &RunShutdownSequence;
  // The GUI runner's text tables read the language text files with the
  // GUI settings reader.
  TextTable::SetReaderFactory([] { return std::unique_ptr<TextTableReader>(new KPN::Utility::GuiSettingsXml); });
  if (m_runtimeMode == RTMode::KVB) WebInterface::KavenoWebServer::Instance().SetWindow(m_runtimeWindow->GetHandle());
  m_rendererModule = m_factory->CreateRendererModule(m_runtimeWindow, m_facade->GetTableColors(), *m_facade,
                                                     m_programArguments->IsSimulation());
  m_guiRunner = m_factory->CreateGuiRunner(*m_facade, m_runtimeWindow);
}

void Application::StartServices(Alarm::ServiceAbs& alarmService) {
  StartProjectServices();
  TagSubscriber::Instance().Commit();
  if (m_runtimeMode == RTMode::KVB) alarmService.Start();
  // The sampling threads run while the GUI runner exists; a failed one
  // shuts the application down on the GUI thread.
  if (GraphBlockManager* graphs = m_facade->GetGraphBlockManager()) {
    graphs->SetShutdownHandler(&RunShutdownSequence);
    graphs->StartGraphBlocks();
  }
}

void Application::LoadUsers() {
  // The users and groups of the project; the user database reports its
  // own problems to the operator.
  m_userManagement = m_factory->CreateUserManagement(*m_facade, m_guiRunner.get());
  Usermanagement::InstallUserManagement(m_userManagement.get());
  if (!Usermanagement::GetUserManagement().Initialize(
          *m_facade, KPN::DeSer::U32At(m_projectFile->GetHeader(), kUserTableOffset))) {
    KPN_LOG(Log::Error, "Application") << "The users and groups of the project cannot be read.";
  }
}

void Application::CreateInputAndLanguage() {
  // Input model, then the runner's first language: the one the
  // application state keeps (the runner falls back to the project's
  // default language when that one has no text file).
  try {
    m_guiModel = m_factory->CreateGuiModel(m_runtimeWindow, *m_facade);
    if (m_guiRunner) m_guiRunner->ChangeLanguage(StoredLanguage(*m_facade), true);
  } catch (const ShutDownError&) {
    // A system message that shuts down (no language file at all) ends
    // the run as such, not as a failed input medium.
    throw;
  } catch (...) {
    KPN_LOG(Log::Error, "Application") << "ConstructEventClasses: Could not create input media.\n";
    throw Exception("ConstructEventClasses: Could not create input media.");
  }
}

void Application::StartTouch() {
  // Touch controller callbacks, and the backlight on where the device
  // family leaves it to the runtime.
  KPN::Touch::Touchscreen* touch = m_facade->GetTouchService();
  if (!touch) return;
  touch->Initialize();
  if (m_facade->GetDeviceFamily() != kBacklightOffFamily) touch->SwitchBacklightOn();
}

void Application::RunStartEvents() {
  // The events start, with the start events first.
  EventManagerAbs& events = *m_facade->GetEventManager();
  events.StartAll();
  ScriptManagerAbs* scripts = events.GetScriptManager();
  if (scripts) scripts->SetStartupMode(true);
  if (events.HasEventOfType(EventNotification::StartUp))
    events.Notify(true, EventNotification::StartUp, EventNotification::NoParameter);
  if (scripts) {
    scripts->SetStartupMode(false);
    if (scripts->IsScreenChangedAtStartup())
      if (ScreenManagerAbs* screens = GetScreenManager()) screens->DropPendingStartScreen();
  }
}

void Application::ShowGui() {
  CreateGui();
  m_runtimeWindow->Show(m_showCommand);
  Splash::Hide();
  // The first screen was drawn behind the splash: it goes to the window now.
  if (DrawRenderer::Instance()) DrawRenderer::BlitToWindow();
  // The state the project's load wrote is on storage before the boot ends.
  if (m_configuration) m_configuration->FinishStateWrite();
  RemoveShellOverlay();
}

void Application::GetDisplaySize(const ProjectAbs& project, int& width, int& height) {
  // The screen size the project was made for, in a web process too.
  width = int(project.GetDisplayWidth());
  height = int(project.GetDisplayHeight());
  if (width <= 0 || height <= 0) {
    width = kDefaultDisplayWidth;
    height = kDefaultDisplayHeight;
  }
}

ScreenManagerAbs* Application::GetScreenManager() const {
  const boost::shared_ptr<Factory::Base> factory = boost::dynamic_pointer_cast<Factory::Base>(m_factory);
  return factory ? factory->GetRunnerScreenManager().get() : nullptr;
}

int Application::StartWebServer() {
  WebInterface::WebServerInstance* instance = WebInterface::WebServerInstance::Get();
  if (!instance) return 0;
  if (m_runtimeMode == RTMode::KVB) {
    WebInterface::KavenoWebServerAbs& web = WebInterface::KavenoWebServer::Instance();
    if (!web.Initialize()) return 3;
    web.SetSessionSettings(m_facade->GetWebSessionValue(), m_facade->GetWebTimeSeconds());
    return 0;
  }
  const std::string base = m_facade->GetProjectDirectory();
  const std::string webRoot = base + "web";
  const std::string secondRoot = base + "www";
  const std::string fontsRoot = base + "appl/fonts";
  std::string certificate;
  std::string key;
  if (m_facade->IsWebTlsEnabled() != 0) {
    certificate = AgainstBase(base, m_facade->GetWebCertificateFile());
    key = AgainstBase(base, m_facade->GetWebKeyFile());
  }
  if (instance->visuService) {
    if (!m_q2qModule) throw std::logic_error("Q2Q module not existing");
    WebInterface::VisuServiceAbs::Settings settings;
    settings.q2qPort = m_q2qModule->GetPort();
    settings.port = m_facade->GetWebAuxiliaryPort();
    settings.setting = m_facade->GetWebSessionValue();
    // The project file has no field for the number of browsers served
    // at once: kdx.ini's Web.MaxClients gives it.
    if (const ConfigAbs* config = m_facade->GetConfiguration()) {
      settings.maxActive = config->GetSettings().GetUnsigned("Web.MaxClients", kDefaultWebClients);
      settings.memoryThresholdMb = config->GetKVBMemoryThreshold();
    } else {
      settings.maxActive = kDefaultWebClients;
      settings.memoryThresholdMb = 20;
    }
    settings.webRoot = webRoot;
    settings.fontsRoot = fontsRoot;
    instance->visuService->Configure(settings);
    if (!instance->visuService->Start(base + "appl/" + "/visu.cnf")) return 3;
  }
  if (instance->httpServer) {
    // The third setting is the redirect from plain HTTP to HTTPS.
    instance->httpServer->Configure(certificate, key, m_facade->GetWebTlsOption());
    if (const ConfigAbs* settings = m_facade->GetConfiguration()) {
      instance->httpServer->SetRedirectPort(settings->GetWebRedirectPort());
      instance->httpServer->SetMaxRequestBody(settings->GetWebMaxRequestBody());
    }
    // Its result is not looked at: a web server that does not serve
    // leaves the runtime running.
    instance->httpServer->Start(instance->visuService.get(), m_facade->GetWebServerPort(), webRoot, secondRoot,
                                fontsRoot);
  }
  return 0;
}

void Application::Shutdown() {
  WebInterface::WebServerInstance::Stop();
  if (m_facade && m_facade->GetEventManager()) m_facade->GetEventManager()->StopAll();
  // The inactivity timers' thread asks user management for its logout
  // time: it ends before user management goes.
  if (m_guiRunner) m_guiRunner->StopInactivityTimers();
  // Logging out writes the user tags through the communications.
  Usermanagement::InstallUserManagement(nullptr);
  m_userManagement.reset();
  // The sampling threads end with the GUI runner.
  if (m_facade && m_facade->GetGraphBlockManager()) m_facade->GetGraphBlockManager()->StopThreads();
  m_guiRunner.reset();
  // The communications write into the facade's tags: they stop first.
  kq::Manager::Destroy();
  // So does the start-up synchronisation of the loaded project, whose
  // thread sets the facade's synchronisation values (a read-only start
  // comes here while it still runs).
  m_projectData.reset();
  // What reaches the facade goes before it.
  m_remoteControlTarget.reset();
  m_configuration.reset();
  m_facade.reset();
  m_touchHost.reset();
}
