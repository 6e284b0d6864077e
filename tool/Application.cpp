#include "tool/Application.h"

#include "app/SplashScreen.h"
#include "app/project/Project.h"
#include "device/KdxShutdownManager.h"
#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "platform/guikit/CGfxWrapOGLES.h"
#include "platform/guikit/GUIDisplay.h"
#include "project/file/ProjectFile.h"
#include "render/RunnerGUIImpl.h"
#include "render/Window.h"
#include "tool/Factory.h"
#include "tool/Gui.h"
#include "render/RendererModules.h"
#include "tool/ProgramArguments.h"
#include "utility/FileFunctions.h"
#include "utility/ShutDownError.h"

#include <boost/make_shared.hpp>
#include <cstdlib>
#include <iostream>

namespace TagProbe {

namespace {

// Writes the last drawn frame as a PNG, replacing the file in one step so
// that a reader never sees half a picture.
void SaveFrame(CGfxWrapOGLES& gfx, const std::string& path) {
  CGUIImageData frame;
  std::vector<uint8_t> png;
  if (!gfx.ReadFrame(frame) || !CGUIImageDecoderPNG::Encode(frame, png)) return;
  KPN::Utility::WriteFileReplacing(path, [&png](std::ostream& out) {
    return bool(out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())));
  });
}

}  // namespace

Application::Application(const std::vector<std::string>& args, HINSTANCE instance, int showCommand)
    : ::Application(args, instance, showCommand) {}

Application::~Application() {
  // The window's controls go before the GUI runner and the renderer
  // module, which the base releases.
  m_gui.reset();
}

bool Application::CreateProgramArguments(int& exitCode) {
  exitCode = 0;
  std::unique_ptr<ProgramArguments> arguments(new ProgramArguments);
  if (arguments->Process(m_arguments) != 0) {
    exitCode = 4;
    return false;
  }
  if (arguments->IsHelp()) return false;
  m_connectionErrorTimeoutMs = arguments->GetConnectionErrorTimeout();
  m_programArguments = std::move(arguments);
  KdxShutdownManager::Instance().SetProgramText(std::string());
  return true;
}

void Application::CreateSplashScreen() {
  Splash::Install(boost::make_shared<SplashScreenModelNull>());
  // The boot makes the runtime window later on; without a display the
  // tool has nothing to show its results in.
  if (!guikit::GUIDisplay::Instance().Open()) {
    std::cerr << "tagprobe: no display\n";
    throw ShutDownError();
  }
}

boost::shared_ptr<::Factory::FactoryAbs> Application::CreateFactory() { return boost::make_shared<Factory>(); }

bool Application::LoadProject() {
  m_deserializationFactory = m_factory->CreateDeserializationFactory();
  m_tagFactory = m_factory->CreateTagFactory();
  ProjectLoader::Hooks hooks;
  hooks.tracing = m_debug;
  hooks.createConfiguration = [this](ProjectAbs& project, const std::string& name) {
    m_configuration = m_factory->CreateConfiguration(project, name);
    return m_configuration;
  };
  return m_loader.Load(m_programArguments->GetProjectDirectory(), m_projectFile->GetHeader(),
                       m_projectFile->GetReader(), *m_deserializationFactory, *m_facade, hooks);
}

void Application::CreateGui() {
  CGfxWrapOGLES* gfx = m_rendererModule ? m_rendererModule->GetWindowGraphics() : nullptr;
  if (!gfx) {
    std::cerr << "tagprobe: no OpenGL ES context\n";
    throw ShutDownError();
  }
  const char* screenshot = std::getenv("KAVENO_SCREENSHOT");
  const bool capture = screenshot && *screenshot;
  gfx->SetCaptureFrames(capture);

  m_gui.reset(new Gui(*m_guiRunner, m_programArguments->GetProjectDirectory(), NamesOf(*m_facade)));
  m_gui->SetConnectionErrorTimeout(m_connectionErrorTimeoutMs);
  WarnWithoutTagNames(*m_facade);

  // The first drawn frame tells a driving script that the window is up.
  const std::string path = capture ? screenshot : "";
  bool announced = false;
  m_guiRunner->SetFrameHook([gfx, path, announced]() mutable {
    if (!path.empty()) SaveFrame(*gfx, path);
    if (!announced) {
      announced = true;
      std::cout << "ready" << std::endl;
    }
  });
}

}  // namespace TagProbe
