#include <memory>

#include "app/factory/ValueControlMakers.h"
#include "controls/foundation/screens/ScreenContainerBuildAbs.h"
#include <algorithm>

#include "controls/media/HtmlViewer.h"
#include "controls/media/MediaEnvironmentAbs.h"
#include "controls/media/VideoPlayer.h"
#include "controls/media/Webcam.h"
#include "controls/windows/HelpScreen.h"
#include "device/GuiRequestList.h"
#include "utility/TempDataFolder.h"
#include "utility/FileFunctions.h"
#include "project/ProjectAbs.h"
#include "project/config/ConfigAbs.h"
#include "project/file/ByteFields.h"
#include "render/RunnerGUIImpl.h"
#include "screen/ScreenManager.h"
#include "render/Window.h"
#include "screen/items/ItemSupport.h"
#include "screen/items/ScreenRecords.h"
#include "sf/MediaEnvironmentSourceAbs.h"
#include "utility/WorkQueue.h"

namespace Factory {

namespace {

// The camera client's settings from the runtime settings: the time-out,
// the further certificate authorities, and a folder of this process for
// the frame files.
KPN::Controls::Webcam::WebcamAccess::Settings WebcamSettings(ProjectAbs* project) {
  KPN::Controls::Webcam::WebcamAccess::Settings settings;
  const ConfigAbs* config = project ? project->GetConfiguration() : nullptr;
  if (config) {
    settings.timeoutMs = config->GetWebcamTimeout() * 1000u;
    settings.caFile = config->GetWebcamCaFile();
  }
  settings.folder = WebcamFrameFolder();
  return settings;
}

const uint32_t kVolumeValue = 141;

// The runtime as the video players and HTML viewers see it: the project
// facade, the screen manager and the runner's window. One for the process:
// the controls keep it for their whole life.
class ProjectMediaEnvironment : public KPN::Controls::MediaEnvironmentAbs {
 public:
  void SetProject(ProjectAbs* project) { m_project = project; }
  std::string GetProjectDirectory() const override {
    return m_project ? m_project->GetProjectDirectory() : std::string();
  }
  std::string GetProjectText(uint32_t textId) const override {
    return m_project ? m_project->GetProjectText(textId) : std::string();
  }
  std::string GetTableText(uint32_t textId) const override {
    return m_project ? m_project->GetText2(textId) : std::string();
  }
  std::string ResolvePath(const std::string& path) const override {
    static const std::string kCustom = "<CUSTOM>";
    if (path.compare(0, kCustom.size(), kCustom) != 0) return path;
    std::string rest = path.substr(kCustom.size());
    while (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.erase(0, 1);
    std::string directory = GetProjectDirectory();
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory + "custom/" + rest;
  }
  Value* GetVolumeTag() override { return m_project ? m_project->FindSystemValue(kVolumeValue) : nullptr; }
  uint32_t GetAudioVolume() const override {
    const ConfigAbs* config = m_project ? m_project->GetConfiguration() : nullptr;
    return config ? config->GetAudioVolume() : 100;
  }
  void SetAudioVolume(uint32_t percent) override {
    if (ConfigAbs* config = m_project ? m_project->GetConfiguration() : nullptr) config->SetAudioVolume(percent);
  }
  void StoreVideoState(uint32_t screenId, const std::string& directory, const std::string& path, uint32_t position,
                       int32_t state) override {
    if (m_project) m_project->StoreVideoState(screenId, directory, path, position, static_cast<uint32_t>(state));
  }
  bool GetVideoState(uint32_t screenId, std::string& directory, std::string& path, uint32_t& position,
                     int32_t& state) const override {
    uint32_t stored = 0;
    if (!m_project || !m_project->GetVideoState(screenId, directory, path, position, stored)) return false;
    state = static_cast<int32_t>(stored);
    return true;
  }
  KPN::Utility::GuiRequestList* GetRequests() override { return m_project ? m_project->GetGuiRequestList() : nullptr; }
  void CloseDialog() override {
    // Not inside the touch of the video that asks: the help screen goes
    // with that video.
    KPN::Utility::WorkQueue::Instance().Post([] {
      if (ScreenManager* manager = ScreenManager::Instance()) manager->CloseDialog();
    });
  }
  std::uintptr_t GetMainWindow() const override {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    return runner ? reinterpret_cast<std::uintptr_t>(runner->GetWindow().GetHandle()) : 0;
  }

 private:
  ProjectAbs* m_project = nullptr;
};

ProjectMediaEnvironment& MediaEnvironment(ProjectAbs* project) {
  static ProjectMediaEnvironment environment;
  if (project) environment.SetProject(project);
  return environment;
}

// The video (`kVideo`) and page (`kHtml`) of help screens: the video loops,
// plays at once and a touch on it closes the help; the page shows without
// a frame of its own (the help control draws one).
class HelpMedia : public KPN::Controls::HelpMediaMakerAbs {
 public:
  std::unique_ptr<KPN::Controls::Control> MakeVideo(const CGUIRect& rect, uint16_t videoIndex) override {
    ProjectMediaEnvironment& environment = MediaEnvironment(nullptr);
    KPN::Controls::VideoPlayer::Record record;
    record.fileText = videoIndex;
    record.background = 0xFF000000u;
    record.flags = 0x18;
    std::unique_ptr<KPN::Controls::VideoPlayer> video(
        new KPN::Controls::VideoPlayer(rect, record, environment, KPN::Controls::TableColors(), nativeWindows));
    video->SetCloseOnTouch(true);
    if (KPN::Utility::GuiRequestList* requests = environment.GetRequests())
      requests->Add(KPN::Utility::GuiRequestList::kActivateMedia, 1,
                    reinterpret_cast<intptr_t>(static_cast<KPN::Controls::Control*>(video.get())), 0);
    return std::unique_ptr<KPN::Controls::Control>(video.release());
  }
  std::unique_ptr<KPN::Controls::Control> MakeHtml(const CGUIRect& rect, uint32_t pageValue) override {
    std::unique_ptr<KPN::Controls::HtmlViewer> page(
        new KPN::Controls::HtmlViewer(nullptr, nullptr, rect, pageValue, MediaEnvironment(nullptr),
                                      KPN::Controls::TableColors(), nativeWindows, false));
    page->SetActive(true);
    return std::unique_ptr<KPN::Controls::Control>(page.release());
  }
  bool nativeWindows = true;
};

HelpMedia& HelpMediaMaker() {
  static HelpMedia maker;
  return maker;
}

}  // namespace

std::string WebcamFrameFolder() {
  // The temporary folder is a device path (\Temp\KDX_TEMP_<n>) that lies below
  // the device root: only the file layer knows where that is.
  const KPN::Utility::TempDataFolder temp(true);
  std::string folder = KPN::Utility::NativeFileName(temp.path.empty() ? std::string("/Temp/") : temp.path);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "webcam/";
}

void InstallHelpMedia(ProjectAbs& project, bool nativeWindows) {
  MediaEnvironment(&project);
  HelpMediaMaker().nativeWindows = nativeWindows;
  KPN::Controls::HelpScreen::SetMediaMaker(&HelpMediaMaker());
}

void InstallProcessMediaEnvironment() {
  class ProcessMediaSource : public SF::MediaEnvironmentSourceAbs {
   public:
    KPN::Controls::MediaEnvironmentAbs& MediaEnvironmentOf(ProjectAbs* project) override {
      return MediaEnvironment(project);
    }
  };
  static ProcessMediaSource source;
  SF::InstallMediaEnvironmentSource(&source);
}

KPN::Controls::Control* ValueControlMakers::MakeWebcam(const KPN::DeSer::ItemRecord& item) {
  ProjectAbs* project = KPN::DeSer::RuntimeEnvironmentOf(item.screen);
  KPN::Controls::Webcam::Webcam::Texts texts;
  if (project) texts = [project](uint32_t id) { return project->GetText2(id); };
  return new KPN::Controls::Webcam::Webcam(&item.screen, item.header.Data(),
                                           KPN::Controls::Webcam::Webcam::Record::Parse(item.record), texts, project,
                                           KPN::DeSer::FrameSettingsOf(item.screen), WebcamSettings(project));
}

KPN::Controls::Control* ValueControlMakers::MakeVideoPlayer(const KPN::DeSer::ItemRecord& item) {
  ProjectAbs* project = KPN::DeSer::RuntimeEnvironmentOf(item.screen);
  return new KPN::Controls::VideoPlayer(
      &item.screen, item.header.Data(), KPN::Controls::VideoPlayer::Record::Parse(item.record),
      MediaEnvironment(project), KPN::DeSer::FrameSettingsOf(item.screen), m_nativeWindows);
}

KPN::Controls::Control* ValueControlMakers::MakeHtmlViewer(const KPN::DeSer::ItemRecord& item) {
  ProjectAbs* project = KPN::DeSer::RuntimeEnvironmentOf(item.screen);
  std::vector<uint8_t> record(item.record);
  record.resize(std::max<std::size_t>(record.size(), KPN::Controls::HtmlViewer::kRecordSize), 0);
  return new KPN::Controls::HtmlViewer(&item.screen, item.header.Data(), CGUIRect(),
                                       KPN::DeSer::U32At(record.data(), 4), MediaEnvironment(project),
                                       KPN::DeSer::FrameSettingsOf(item.screen), m_nativeWindows, true);
}

}  // namespace Factory
