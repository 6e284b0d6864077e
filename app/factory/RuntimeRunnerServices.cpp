#include "app/factory/RuntimeRunnerServices.h"
#include "controls/media/VideoPlayer.h"
#include "controls/params/ParameterList.h"

#include "controls/scroll/ScrollableView.h"

#include "app/project/Project.h"
#include "app/project/SysKeyText.h"
#include "device/GestureManager.h"
#include "device/GuiRequestList.h"
#include "device/PrinterAbs.h"
#include "device/Touchscreen.h"
#include "device/Trace.h"
#include "platform/guikit/CGUICompositeObject.h"
#include "project/ProjectAbs.h"
#include "project/StartupService.h"
#include "project/config/ConfigAbs.h"
#include "project/format/UnitConversion.h"
#include "project/tables/AnimatedImage.h"
#include "project/values/Value.h"
#include "render/RunnerGUIImpl.h"
#include "screen/ScreenManager.h"
#include "screen/ScreenManagerAbs.h"
#include "screen/resource/Manager.h"
#include "screen/items/DeferredCommands.h"
#include "sf/SpecialFunctions.h"
#include "sysmsg/SystemMessage.h"
#include "userlog/UserLogger.h"
#include "users/GroupTable.h"
#include "users/Service.h"
#include "utility/WorkQueue.h"

#include <stdexcept>

namespace Factory {

namespace {

// Whether the first object is the second or one of its ancestors.
bool Contains(const void* ancestor, const void* object) {
  for (const CGUIObject* o = static_cast<const CGUIObject*>(object); o; o = o->GetParent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

void RuntimeInactivityActions::PostLogout() {
  // User management may have ended before the work runs.
  KPN::Utility::WorkQueue::Instance().Post([] {
    if (Usermanagement::Service::Exists() && Usermanagement::Service::Instance().IsInitialised())
      Usermanagement::Service::Instance().Logout(false, true);
  });
}

uint32_t RuntimeInactivityActions::GetLogoutSeconds() {
  return Usermanagement::GroupTable::Exists() ? Usermanagement::GroupTable::Instance().GetLogoutTime() : 0;
}

void RuntimeInactivityActions::PostTouchLock() { KPN::Controls::PostTouchLock(); }

RuntimeRunnerServices::RuntimeRunnerServices(ProjectAbs& project, const boost::shared_ptr<ScreenManagerAbs>& screens,
                                             const boost::shared_ptr<SF::SpecialFunctions>& functions)
    : m_project(project), m_screens(screens), m_functions(functions) {}

SF::SpecialFunctionsAbs* RuntimeRunnerServices::GetSpecialFunctions() { return m_functions.get(); }

RuntimeRunnerServices::~RuntimeRunnerServices() = default;

std::string RuntimeRunnerServices::GetProjectPath() {
  std::string path = m_project.GetProjectDirectory();
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

uint32_t RuntimeRunnerServices::GetImageCount() { return m_project.GetImageCount(); }

std::string RuntimeRunnerServices::GetImageFileName(uint32_t index) { return m_project.GetImageFileName(index); }

std::vector<AnimatedImage>* RuntimeRunnerServices::GetAnimatedImages() { return &m_project.GetAnimatedImages(); }

void RuntimeRunnerServices::RegisterImageFileName(uint32_t index, const std::string& name) {
  m_project.SetImageFileName(index, name);
}

std::string RuntimeRunnerServices::GetLanguageFilePath(uint8_t language, bool fallback) {
  std::string path;
  return m_project.FindLanguageTextFile(path, language, fallback);
}

std::string RuntimeRunnerServices::GetSecondLanguageFilePath(uint8_t language) {
  std::string path;
  return m_project.FindDataLanguageTextFile(path, language);
}

uint8_t RuntimeRunnerServices::GetDefaultLanguage() { return m_project.GetDefaultLanguage(); }

void RuntimeRunnerServices::SetLanguageValue(uint8_t language) {
  if (Value* value = m_project.GetLanguageValue()) value->Set(static_cast<unsigned int>(language));
}

void RuntimeRunnerServices::StoreLanguage(uint8_t language) {
  if (ConfigAbs* config = m_project.GetConfiguration()) config->SetLanguage(language);
}

void RuntimeRunnerServices::ReloadSystemMessageTexts(const std::string& file, const std::string& second) {
  SystemMessage::LoadTexts(file, second);
}

void RuntimeRunnerServices::SetLanguageName(const std::string& name) { m_project.SetLanguageFolder(name); }

void RuntimeRunnerServices::ReloadSystemKeyTexts(const std::string& name) {
  std::string folder;
  KPN::SysKeyText::Load(m_project.GetMgfDirectory(folder) + name);
}

void RuntimeRunnerServices::RefreshLanguageSystemValues() {
  for (uint32_t id : {243u, 8u}) RefreshSystemValue(m_project, id);
}

void RuntimeRunnerServices::CloseScreensForLanguageChange() {
  ScreenManager* manager = ScreenManager::Instance();
  // The first language, chosen at the start, finds no screen to let go.
  if (!manager || manager->GetCurrentScreenId() < 0) return;
  manager->CloseAllPopups();
  manager->CloseHelpScreen();
  // The screens read so far carry the old language's texts: they are let
  // go, so that each is read anew (the current one by the reload that
  // follows the change).
  Resource::Manager& resources = Resource::Manager::Instance();
  resources.AbortKeyboardLoad();
  resources.CancelLoading();
}

void RuntimeRunnerServices::InitClock(KPN::Utility::DateTime& clock) {
  KPN::Utility::InitSystemClock(clock, m_clockObservers);
}

void RuntimeRunnerServices::ReleaseClock(KPN::Utility::DateTime&) {
  KPN::Utility::ReleaseClockObservers(m_clockObservers);
}

void RuntimeRunnerServices::SetInactivityTimers(InactivityTimers* timers) { m_project.SetInactivityTimers(timers); }

void RuntimeRunnerServices::InstallGuiRequestHandlers() {
  KPN::Utility::GuiRequestList* requests = m_project.GetGuiRequestList();
  if (!requests) return;
  typedef KPN::Utility::GuiRequestList List;
  boost::shared_ptr<ScreenManagerAbs> screens = m_screens;
  // Jobs wait until a main screen is shown.
  requests->SetMainScreenCheck([screens] { return screens && screens->HasMainScreen(); });
  requests->SetHandler(List::kLanguage, [](intptr_t a, intptr_t) {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    // The screen shown is read anew in the new language at once.
    if (runner && runner->ChangeLanguage(List::LanguageIndex(a), false))
      KPN::Controls::LanguageChangeHooks::Runtime().rebuildScreen();
    return true;
  });
  requests->SetHandler(List::kDateTimeNow, [](intptr_t, intptr_t) {
    if (RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) runner->GetClock().SetToNow();
    return true;
  });
  // Scrollable views: their current page and their relayout.
  requests->SetHandler(List::kScrollContent, [](intptr_t a, intptr_t) {
    KPN::Controls::ScrollableView::HandleRequest(List::kScrollContent, a);
    return true;
  });
  requests->SetHandler(List::kLayout, [](intptr_t a, intptr_t) {
    KPN::Controls::ScrollableView::HandleRequest(List::kLayout, a);
    return true;
  });
  KPN::Controls::ScrollableView::SetRequestsHandled(true);
  // Parameter lists: the gathered redraw and visibility update of a list.
  for (int kind : {List::kParameterListUpdate, List::kParameterListReload})
    requests->SetHandler(kind, [kind](intptr_t a, intptr_t) {
      KPN::Controls::ParameterList::HandleRequest(kind, a);
      return true;
    });
  KPN::Controls::ParameterList::SetRequestList(requests);
  // The media controls: activation (a control's native media), the HTML
  // viewers of a screen, the loading of a video and its resolution error.
  requests->SetHandler(List::kActivateMedia, [](intptr_t a, intptr_t) {
    if (auto* control = reinterpret_cast<KPN::Controls::Control*>(a)) control->ActivateNativeMedia();
    return true;
  });
  requests->SetHandler(List::kScreenMedia, [](intptr_t a, intptr_t b) {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->SetScreenMediaActive(a, b != 0);
    return true;
  });
  for (int kind : {List::kLoadVideo, List::kVideoResolutionError})
    requests->SetHandler(kind, [kind](intptr_t a, intptr_t) {
      KPN::Controls::VideoPlayer::HandleRequest(kind, a);
      return true;
    });
}

void RuntimeRunnerServices::LoadDefaultPrinterDefinition() {
  if (KPN::Print::PrinterAbs* printer = m_project.GetPrinter()) printer->LoadDefaultPrinterDefinition();
}

void RuntimeRunnerServices::StartServices() {
  // The user action log runs as long as the runner.
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->Init();
  // Unit texts of the formatters are texts of the runner's standard text
  // table (the language's), served while the runner lives.
  UnitConversion::SetTextSource([](uint32_t textId) -> const std::string& {
    static const std::string none;
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    const std::string* text = runner ? runner->GetText(textId) : nullptr;
    return text ? *text : none;
  });
  m_project.GetStartupService().Start();
  InstallGuiRequestHandlers();
  // A gesture goes to the gesture target under its position.
  KPN::Touch::GestureManager::Instance().SetHitTest(
      [](int32_t x, int32_t y) -> const void* {
        RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
        eC_Value px = x, py = y;
        return runner ? runner->GetObjectAt(px, py) : nullptr;
      },
      &Contains);
  KPN::Utility::Trace::WriteMemoryStatus("After 1st screen load");
}

float RuntimeRunnerServices::GetFontScale() { return m_project.GetStartupService().GetFontScale(); }

void RuntimeRunnerServices::StopServices() {
  // Logs the end of the runtime and waits for the writer.
  if (UL::UserLogger* log = UL::UserLogger::Instance()) log->Stop(true);
  UnitConversion::SetTextSource(nullptr);
  KPN::Touch::GestureManager::Instance().SetHitTest(KPN::Touch::GestureManager::HitTest(),
                                                    KPN::Touch::GestureManager::Contains());
  if (KPN::Utility::GuiRequestList* requests = m_project.GetGuiRequestList()) {
    typedef KPN::Utility::GuiRequestList List;
    requests->SetHandler(KPN::Utility::GuiRequestList::kLanguage, KPN::Utility::GuiRequestList::Handler());
    requests->SetHandler(KPN::Utility::GuiRequestList::kDateTimeNow, KPN::Utility::GuiRequestList::Handler());
    requests->SetHandler(KPN::Utility::GuiRequestList::kScrollContent, KPN::Utility::GuiRequestList::Handler());
    requests->SetHandler(KPN::Utility::GuiRequestList::kLayout, KPN::Utility::GuiRequestList::Handler());
    KPN::Controls::ScrollableView::SetRequestsHandled(false);
    for (int kind :
         {KPN::Utility::GuiRequestList::kParameterListUpdate, KPN::Utility::GuiRequestList::kParameterListReload})
      requests->SetHandler(kind, KPN::Utility::GuiRequestList::Handler());
    KPN::Controls::ParameterList::SetRequestList(nullptr);
    for (int kind : {List::kActivateMedia, List::kScreenMedia, List::kLoadVideo, List::kVideoResolutionError})
      requests->SetHandler(kind, List::Handler());
  }
}

}  // namespace Factory
