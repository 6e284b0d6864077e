// The module factory of a runtime mode: the one place that decides which
// modules, services and windows a process consists of. The application asks
// it for every product at boot; the facade, the GUI runner and the graph
// controls ask it for more later.
#pragma once

#include "app/factory/GuiModelHolder.h"

#include "platform/wince/WinTypes.h"

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <string>

class ConfigAbs;
class EventManagerAbs;
class GraphBlockManager;
class GraphFactoryAbs;
class ProjectAbs;
class RecipeManager;
class RunnerGUI;
class RunnerGUIImpl;
class ScreenManagerAbs;
namespace Usermanagement {
class UserManagementAbs;
}
namespace Alarm {
class FactoryAbs;
}
namespace KPN {
namespace DeSer {
class Factory;
}
}  // namespace KPN
namespace CommEmulQ2Q {
class EmulationModuleAbs;
}
namespace KPN {
namespace Core {
class Module;
}
namespace Print {
class PrinterAbs;
}
namespace Touch {
class FactoryKDX;
}
namespace Utility {
class ObjectAbs;
}
}  // namespace KPN
namespace Q2Q {
class ModuleAbs;
}
namespace Rnd {
class RendererModule;
struct FrameSettings;
}  // namespace Rnd
namespace SF {
class FactoryAbs;
}
namespace Tag {
class ServiceFactory;
class Services;
namespace Gateway {
class ServiceAbs;
}
}  // namespace Tag
namespace Wnd {
class Module;
class Window;
}  // namespace Wnd
namespace kpnlibc {
namespace ThreadScheduler {
class Handler;
}
}  // namespace kpnlibc
namespace WebInterface {
class WebServerInstance;
struct WebSettings;
}  // namespace WebInterface

class ScriptManagerAbs;

namespace Factory {

typedef std::shared_ptr<Wnd::Window> WindowPtr;

class FactoryAbs {
 public:
  virtual ~FactoryAbs() {}

  virtual boost::shared_ptr<KPN::DeSer::Factory> CreateDeserializationFactory() = 0;
  virtual boost::shared_ptr<GuiModelHandle> CreateGuiModel(const WindowPtr& window, ProjectAbs& project) = 0;
  virtual boost::shared_ptr<ConfigAbs> CreateConfiguration(ProjectAbs& project, const std::string& text) = 0;
  virtual boost::shared_ptr<Rnd::RendererModule> CreateRendererModule(const WindowPtr& window,
                                                                      const Rnd::FrameSettings& settings,
                                                                      ProjectAbs& project, bool simulation) = 0;
  virtual boost::shared_ptr<GraphFactoryAbs> CreateGraphFactory() = 0;
  virtual boost::shared_ptr<SF::FactoryAbs> CreateSpecialFunctionFactory() = 0;
  virtual void InstallUserLogFileNaming(ProjectAbs& project) = 0;
  virtual std::unique_ptr<ScreenManagerAbs> CreateScreenManager(ProjectAbs& project) = 0;
  virtual boost::shared_ptr<Q2Q::ModuleAbs> GetQ2QModule(uint16_t port) = 0;
  virtual boost::shared_ptr<Tag::Services> GetTagModule() = 0;
  virtual boost::shared_ptr<Tag::ServiceFactory> CreateTagFactory() = 0;
  virtual boost::shared_ptr<CommEmulQ2Q::EmulationModuleAbs> GetCommunicationEmulationModule() = 0;
  virtual boost::shared_ptr<Wnd::Module> CreateWindowModule() = 0;
  virtual WindowPtr CreateRuntimeWindow(int width, int height, const std::string& className, const std::string& title,
                                        ProjectAbs& project) = 0;
  virtual WindowPtr CreateWindow(int width, int height, const std::string& first, const std::string& second,
                                 ProjectAbs& project) = 0;
  virtual boost::shared_ptr<KPN::Print::PrinterAbs> CreatePrinter(ProjectAbs& project) = 0;
  virtual boost::shared_ptr<Alarm::FactoryAbs> CreateAlarmFactory() = 0;
  virtual void ConnectSystemMessages() = 0;
  virtual boost::shared_ptr<RunnerGUIImpl> CreateGuiRunner(ProjectAbs& project, const WindowPtr& window) = 0;
  virtual boost::shared_ptr<EventManagerAbs> CreateEventManager(ProjectAbs& project) = 0;
  // The process's script manager, made (and installed) on the first call;
  // null for a process that runs no scripts.
  virtual ScriptManagerAbs* GetScriptManager(ProjectAbs&) { return nullptr; }
  virtual boost::shared_ptr<KPN::Touch::FactoryKDX> CreateTouchFactory() = 0;
  virtual boost::shared_ptr<GraphBlockManager> CreateGraphBlockManager(ProjectAbs& project) = 0;
  virtual boost::shared_ptr<KPN::Core::Module> GetCoreModule() = 0;
  virtual WindowPtr CreateChildWindow(int width, int height, const std::string& windowName,
                                      const std::string& className, HWND parent, uint32_t style) = 0;
  virtual boost::shared_ptr<Tag::Gateway::ServiceAbs> CreateGatewayService() = 0;
  virtual std::unique_ptr<kpnlibc::ThreadScheduler::Handler> CreateThreadSchedulerHandler() = 0;
  virtual std::unique_ptr<KPN::Utility::ObjectAbs> CreateSingleInstanceGuard() = 0;
  virtual boost::shared_ptr<RecipeManager> CreateRecipeManager(ProjectAbs& project) = 0;
  // The user management the boot starts once the GUI runner (may be null)
  // exists; it ends user management when destroyed.
  virtual std::unique_ptr<Usermanagement::UserManagementAbs> CreateUserManagement(ProjectAbs& project,
                                                                                  RunnerGUI* runner) = 0;
  // Fills the web server record that the project load made, as the
  // project's web settings ask; false when a part cannot be configured.
  virtual bool CreateWebServer(WebInterface::WebServerInstance& record, const WebInterface::WebSettings& settings) = 0;
};

}  // namespace Factory
