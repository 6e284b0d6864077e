// tagprobe: tests every tag of a compiled project's communications.
//   tagprobe [-project <dir>] [-debug [level]] [-dbglogpath <file>] [-connerrtimeout <s>] [-help] [-version]
// The environment variable KAVENO_SCREENSHOT names a PNG file that receives
// every drawn frame of the window (used by the demo and the end-to-end test).
#include "tool/Gui.h"
#include "tool/ProgramArguments.h"
#include "tool/ProjectLoader.h"

#include "device/LoggerSetup.h"
#include "platform/comm/kq/Manager.h"
#include "platform/guikit/CFntWrapFreeTypeGL.h"
#include "platform/guikit/CGUIImageDecoderPNG.h"
#include "platform/guikit/CGfxWrapOGLES.h"
#include "platform/guikit/GUIDisplay.h"
#include "render/ModelGUI.h"
#include "render/RunnerGUIImpl.h"
#include "screen/WindowCreator.h"
#include "sysmsg/CommunicationErrorObserver.h"
#include "utility/ShowMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

const int WindowWidth = 800;
const int WindowHeight = 480;

void SaveFrame(CGfxWrapOGLES& gfx, const std::string& path)
{
    CGUIImageData frame;
    std::vector<uint8_t> png;
    if (!gfx.ReadFrame(frame) || !CGUIImageDecoderPNG::Encode(frame, png))
        return;
    const std::string temp = path + ".tmp";
    std::ofstream(temp, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::rename(temp.c_str(), path.c_str());
}

int RunTool(const std::vector<std::string>& args)
{
    TagProbe::ProgramArguments arguments;
    if (arguments.Process(args) != 0)
        return 4;
    if (arguments.IsHelp())
        return 0;
    std::unique_ptr<KPN::Utility::LoggerSetup> logger;
    if (arguments.IsDebug())
        logger.reset(new KPN::Utility::LoggerSetup(arguments.GetDebugLogPath(), arguments.GetLogLevel(), ""));

    TagProbe::ProjectLoader project;
    const TagProbe::ProjectLoader::Result loaded = project.Load(arguments.GetProjectDirectory());
    if (loaded != TagProbe::ProjectLoader::Loaded)
        return loaded;
    RegisterCommunicationErrorObserver();

    if (!guikit::GUIDisplay::Instance().Open()) {
        std::cerr << "tagprobe: no display\n";
        return 3;
    }
    int status = 0;
    {
        std::shared_ptr<Wnd::Window> window =
            Wnd::CreateWindowWithGestures("KavenoTagProbe", "TagProbe", WindowWidth, WindowHeight, nullptr, nullptr);
        CGfxWrapOGLES gfx(window->GetHandle());
        if (!gfx.IsValid()) {
            std::cerr << "tagprobe: no OpenGL ES context\n";
            return 3;
        }
        const char* screenshot = std::getenv("KAVENO_SCREENSHOT");
        gfx.SetCaptureFrames(screenshot && *screenshot);
        CFntWrapFreeTypeGL fonts;
        Ux::MainLoopServices services;
        Ux::ModelGUI model(window, services);
        Ux::RunnerGUIServices runnerServices;
        RunnerGUIImpl runner(*window, runnerServices);
        TagProbe::Gui gui(runner, arguments.GetProjectDirectory(), project.GetNameSource());
        gui.SetConnectionErrorTimeout(arguments.GetConnectionErrorTimeout());
        if (!project.HasTagNames())
            KPN::Utility::ShowMessageBox("TagProbe",
                                         "Names of tags are not available for the project. To allow displaying names "
                                         "of tags, you need to compile the project with UserLogger active.",
                                         KPN::Utility::System::MT::Type(0x105));
        bool announced = false;
        runner.SetFrameHook([&] {
            if (screenshot && *screenshot)
                SaveFrame(gfx, screenshot);
            if (!announced) {
                announced = true;
                std::cout << "ready" << std::endl;
            }
        });
        runner.Run();
    }
    kq::Manager::Destroy();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    try {
        return RunTool(args);
    } catch (const std::exception& e) {
        std::cerr << "tagprobe: " << e.what() << "\n";
        return -1;
    }
}
