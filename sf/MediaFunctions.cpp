#include "sf/MediaFunctions.h"

#include <string>

#include "sf/ImageFunctions.h"
#include "sf/MediaEnvironmentSourceAbs.h"
#include "controls/foundation/DialogBase.h"
#include "controls/media/HtmlViewer.h"
#include "controls/media/MediaEnvironmentAbs.h"
#include "controls/media/VideoPlayer.h"
#include "controls/buttons/Button.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/media/Webcam.h"
#include "screen/ScreenManager.h"
#include "sf/Factory.h"
#include "render/FunctionIds.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileFunctions.h"
#include "utility/WorkQueue.h"

namespace SF {

namespace {

using KPN::Controls::ScreenContainer;
using KPN::Controls::Webcam::Webcam;

const uint16_t kCaptureNameKeyboard = 0xFEB0;
const uint16_t kFileSelection = 0xFE5B;
const uint8_t kFileRows = 1;

ScreenContainer* MainScreen() {
  ScreenManager* manager = ScreenManager::Instance();
  return manager ? dynamic_cast<ScreenContainer*>(manager->GetCurrentScreen()) : nullptr;
}

// The video player and HTML viewer of the item index (0xFFFF: the first)
// on the main screen.
KPN::Controls::VideoPlayer* FindVideoPlayer(uint32_t index) {
  ScreenContainer* screen = MainScreen();
  return screen ? dynamic_cast<KPN::Controls::VideoPlayer*>(screen->FindControl1021(static_cast<int32_t>(index)))
                : nullptr;
}

KPN::Controls::HtmlViewer* FindHtmlViewer(uint32_t index) {
  ScreenContainer* screen = MainScreen();
  return screen ? dynamic_cast<KPN::Controls::HtmlViewer*>(screen->FindHtmlViewer(static_cast<int32_t>(index)))
                : nullptr;
}

template <class T>
T* FoundOrReported(T* control, const char* message) {
  if (!control) SystemMessage::Error(message, SystemMessage::ActionContinue);
  return control;
}

const char kNoVideo[] = "Video Player control not found !";

// A folder a function works in must be there.
bool FolderOrReported(const std::string& folder) {
  if (KPN::Utility::PathExists(folder)) return true;
  SystemMessage::ProtectedOrInvalidPath(folder, SystemMessage::ActionContinue);
  return false;
}
const char kNoHtml[] = "HTML viewer control not found !";

MediaEnvironmentSourceAbs* installedSource = nullptr;

// A leading "<CUSTOM>" as the project's folder, through the process's media
// environment.
std::string ResolvedPath(ProjectAbs* environment, const std::string& path) {
  MediaEnvironmentSourceAbs* source = installedSource;
  return source ? source->MediaEnvironmentOf(environment).ResolvePath(path) : path;
}

// Opens the file selection list on the control's file value once the
// function has returned; the control is looked up again then.
template <class Find>
void OpenFileList(Find find, uint32_t index, const std::string& folder, const char* patterns, ButtonBase* button,
                  ProjectAbs* environment) {
  const bool placed = button != nullptr;
  const CGUIRect anchor = placed ? static_cast<CGUIObject*>(button)->GetAbsRect() : CGUIRect();
  KPN::Utility::WorkQueue::Instance().Post([=] {
    auto* control = find(index);
    ScreenManager* manager = ScreenManager::Instance();
    if (!control || !manager) return;
    manager->OpenListPopup(kFileSelection, placed ? &anchor : nullptr, control->AttachFileDialog(),
                           MediaFileList(folder, patterns, environment), kFileRows, 0);
  });
}

// The webcam of the item index: on the header screen when the main screen
// has one, else on the main screen.
Webcam* FindWebcam(uint32_t index) {
  ScreenManager* manager = ScreenManager::Instance();
  if (!manager) return nullptr;
  ScreenContainer* screen = manager->GetHeaderScreen();
  if (!screen) screen = dynamic_cast<ScreenContainer*>(manager->GetCurrentScreen());
  return screen ? dynamic_cast<Webcam*>(screen->FindControl1015(static_cast<int32_t>(index))) : nullptr;
}

Webcam* WebcamOrReported(uint32_t index) {
  Webcam* webcam = FindWebcam(index);
  if (!webcam) SystemMessage::Error("Webcam control not found !", SystemMessage::ActionContinue);
  return webcam;
}

// WebcamStart starts, WebcamStop stops the webcam.
struct WebcamStartStop {
  bool operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                  Completion&) const {
    Webcam* webcam = WebcamOrReported(first.GetNumber());
    if (!webcam) return false;
    if (id == Ids::WebcamStart)
      webcam->Start(Webcam::Plain);
    else
      webcam->Stop(Webcam::Plain);
    return true;
  }
};

// WebcamCaptureImage (name as text) and WebcamCaptureImageFromTag: the current picture is
// saved under the name.
struct WebcamCaptureImage {
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                  Completion&) const {
    Webcam* webcam = WebcamOrReported(first.GetNumber());
    if (!webcam) return false;
    webcam->Capture(TextOrTagText(id == Ids::WebcamCaptureImageFromTag, second));
    return true;
  }
};

// WebcamCaptureAsImage (folder as text) and WebcamCaptureAsImageFromTag: the operator names the
// picture on the alphanumeric keyboard, opened at the button; the picture
// is saved under that name in the folder.
struct WebcamCaptureAsImage {
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, std::int16_t, Caller,
                  Completion&) const {
    const uint32_t index = first.GetNumber();
    Webcam* webcam = WebcamOrReported(index);
    if (!webcam) return false;
    const std::string folder = TextOrTagText(id == Ids::WebcamCaptureAsImageFromTag, second);
    if (!FolderOrReported(folder)) return false;
    webcam->SetCaptureFolder(folder);
    const bool placed = button != nullptr;
    const CGUIRect anchor = placed ? static_cast<CGUIObject*>(button)->GetAbsRect() : CGUIRect();
    KPN::Utility::WorkQueue::Instance().Post([index, placed, anchor] {
      Webcam* found = FindWebcam(index);
      ScreenManager* manager = ScreenManager::Instance();
      if (found && manager)
        manager->OpenListPopup(kCaptureNameKeyboard, placed ? &anchor : nullptr, found->PrepareCaptureName(), nullptr,
                               0, 0);
    });
    return true;
  }
};

// VideoPlayerPlay plays (a paused video from where it stopped),
// VideoPlayerStop stops and VideoPlayerPause pauses a playing video.
struct VideoPlayerStartStopPause {
  bool operator()(std::uint16_t id, const Param& first, const Param&, ButtonBase*, std::int16_t, Caller,
                  Completion&) const {
    KPN::Controls::VideoPlayer* player = FoundOrReported(FindVideoPlayer(first.GetNumber()), kNoVideo);
    if (!player) return false;
    if (id == Ids::VideoPlayerPlay)
      player->Play();
    else if (id == Ids::VideoPlayerStop)
      player->Stop();
    else
      player->Pause();
    return true;
  }
};

// VideoPlayerLoadVideo (file as text) and VideoPlayerLoadVideoFromTag: the player loads the
// file, a name without folder from its video folder.
struct VideoPlayerLoadVideo {
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                  Completion&) const {
    KPN::Controls::VideoPlayer* player = FoundOrReported(FindVideoPlayer(first.GetNumber()), kNoVideo);
    if (!player) return false;
    std::string file = TextOrTagText(id == Ids::VideoPlayerLoadVideoFromTag, second);
    if (!file.empty() && file[0] != '/' && file[0] != '\\') file = player->GetDirectory() + file;
    player->LoadFile(file);
    return true;
  }
};

// VideoPlayerSelectVideo (folder as text) and VideoPlayerSelectVideoFromTag: the operator chooses a
// video of the folder in the file selection list at the button.
struct VideoPlayerSelectVideo {
  ProjectAbs* environment;
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase* button, std::int16_t, Caller,
                  Completion&) const {
    const uint32_t index = first.GetNumber();
    KPN::Controls::VideoPlayer* player = FoundOrReported(FindVideoPlayer(index), kNoVideo);
    if (!player) return false;
    const std::string folder = TextOrTagText(id == Ids::VideoPlayerSelectVideoFromTag, second);
    if (!FolderOrReported(folder)) return false;
    player->SetDirectory(folder);
    OpenFileList(&FindVideoPlayer, index, folder, "*.mp4", button, environment);
    return true;
  }
};

// LoadHTMLUrl (URL or file as text) and LoadHTMLUrlFromTag: the viewer shows it.
struct LoadHtmlUrl {
  ProjectAbs* environment;
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                  Completion&) const {
    KPN::Controls::HtmlViewer* viewer = FoundOrReported(FindHtmlViewer(first.GetNumber()), kNoHtml);
    if (!viewer) return false;
    viewer->SetUrl(ResolvedPath(environment, TextOrTagText(id == Ids::LoadHTMLUrlFromTag, second)));
    return true;
  }
};

// SelectHtml (folder as text) and SelectHtmlFromTag: the operator chooses a
// page of the folder in the file selection list.
struct SelectHtml {
  ProjectAbs* environment;
  bool operator()(std::uint16_t id, const Param& first, const Param& second, ButtonBase*, std::int16_t, Caller,
                  Completion&) const {
    const uint32_t index = first.GetNumber();
    KPN::Controls::HtmlViewer* viewer = FoundOrReported(FindHtmlViewer(index), kNoHtml);
    if (!viewer) return false;
    const std::string folder = ResolvedPath(environment, TextOrTagText(id == Ids::SelectHtmlFromTag, second));
    viewer->SetDirectory(folder);
    OpenFileList(&FindHtmlViewer, index, folder, "*.htm;*.html", nullptr, environment);
    return true;
  }
};

}  // namespace

void InstallMediaEnvironmentSource(MediaEnvironmentSourceAbs* source) { installedSource = source; }

void RegisterVideoFunctions(RegistrationContext& c) {
  RegisterUnder(c, {IdRange(Ids::VideoPlayerPlay, Ids::VideoPlayerPause)}, VideoPlayerStartStopPause());
  RegisterUnder(c, {IdRange(Ids::VideoPlayerLoadVideo, Ids::VideoPlayerLoadVideoFromTag)}, VideoPlayerLoadVideo());
  RegisterUnder(c, {IdRange(Ids::VideoPlayerSelectVideo, Ids::VideoPlayerSelectVideoFromTag)},
                VideoPlayerSelectVideo{c.environment});
}

void RegisterHtmlFunctions(RegistrationContext& c) {
  RegisterUnder(c, {IdRange(Ids::LoadHTMLUrl, Ids::LoadHTMLUrlFromTag)}, LoadHtmlUrl{c.environment});
  RegisterUnder(c, {IdRange(Ids::SelectHtml, Ids::SelectHtmlFromTag)}, SelectHtml{c.environment});
}

void RegisterWebcamFunctions(RegistrationContext& c) {
  RegisterUnder(c, {IdRange(Ids::WebcamStart, Ids::WebcamStop)}, WebcamStartStop());
  RegisterUnder(c, {IdRange(Ids::WebcamCaptureImage, Ids::WebcamCaptureImageFromTag)}, WebcamCaptureImage());
  RegisterUnder(c, {IdRange(Ids::WebcamCaptureAsImage, Ids::WebcamCaptureAsImageFromTag)}, WebcamCaptureAsImage());
}

}  // namespace SF
