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
void SaveFrame(CGfxWrapOGLES& gfx, const std::string& path)
{
    CGUIImageData frame;
    std::vector<uint8_t> png;
    if (!gfx.ReadFrame(frame) || !CGUIImageDecoderPNG::Encode(frame, png))
        return;
    KPN::Utility::WriteFileReplacing(path, [&png](std::ostream& out) {
        return bool(out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())));
    });
}

}  // namespace

Application::Application(const std::vector<std::string>& args, HINSTANCE instance, int showCommand)
    : ::Application(args, instance, showCommand)
{
}

Application::~Application()
{
    // The window's controls go before the GUI runner and the renderer
    // module, which the base releases.
    gui_.reset();
}

bool Application::CreateProgramArguments(int& exitCode)
{
    exitCode = 0;
    std::unique_ptr<ProgramArguments> arguments(new ProgramArguments);
    if (arguments->Process(arguments_) != 0) {
        exitCode = 4;
        return false;
    }
    if (arguments->IsHelp())
        return false;
    connectionErrorTimeoutMs_ = arguments->GetConnectionErrorTimeout();
    programArguments_ = std::move(arguments);
    KdxShutdownManager::Instance().SetProgramText(std::string());
    return true;
}

void Application::CreateSplashScreen()
{
    Splash::Install(boost::make_shared<SplashScreenModelNull>());
    // The boot makes the runtime window later on; without a display the
    // tool has nothing to show its results in.
    if (!guikit::GUIDisplay::Instance().Open()) {
        std::cerr << "tagprobe: no display\n";
        throw ShutDownError();
    }
}

boost::shared_ptr<::Factory::FactoryAbs> Application::CreateFactory()
{
    return boost::make_shared<Factory>();
}

bool Application::LoadProject()
{
    deserializationFactory_ = factory_->CreateDeserializationFactory();
    tagFactory_ = factory_->CreateTagFactory();
    ProjectLoader::Hooks hooks;
    hooks.tracing = debug_;
    hooks.createConfiguration = [this](ProjectAbs& project, const std::string& name) {
        configuration_ = factory_->CreateConfiguration(project, name);
        return configuration_;
    };
    return loader_.Load(programArguments_->GetProjectDirectory(), projectFile_->GetHeader(),
                        projectFile_->GetReader(), *deserializationFactory_, *facade_, hooks);
}

void Application::CreateGui()
{
    CGfxWrapOGLES* gfx = rendererModule_ ? rendererModule_->GetWindowGraphics() : nullptr;
    if (!gfx) {
        std::cerr << "tagprobe: no OpenGL ES context\n";
        throw ShutDownError();
    }
    const char* screenshot = std::getenv("KAVENO_SCREENSHOT");
    const bool capture = screenshot && *screenshot;
    gfx->SetCaptureFrames(capture);

    gui_.reset(new Gui(*guiRunner_, programArguments_->GetProjectDirectory(), NamesOf(*facade_)));
    gui_->SetConnectionErrorTimeout(connectionErrorTimeoutMs_);
    WarnWithoutTagNames(*facade_);

    // The first drawn frame tells a driving script that the window is up.
    const std::string path = capture ? screenshot : "";
    bool announced = false;
    guiRunner_->SetFrameHook([gfx, path, announced]() mutable {
        if (!path.empty())
            SaveFrame(*gfx, path);
        if (!announced) {
            announced = true;
            std::cout << "ready" << std::endl;
        }
    });
}

}  // namespace TagProbe
