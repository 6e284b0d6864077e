/*
 * Connects the system message view to the project and the GUI runner, and tells operators why a
 * press was refused for lack of a user right. The view model calls the environment object here to
 * write tags, append alarms, log messages, find fonts and shut down. Messages may be raised on
 * other threads, so tag transfers and alarm entries are posted to the work queue.
 * InstallRuntimeWindows must come first, and RemoveRuntimeWindows must run while the project still
 * exists.
 */
#include "app/factory/SystemMessageView.h"

#include "alarm/Alarm.h"
#include "alarm/ServiceAbs.h"
#include "app/project/Project.h"
#include "controls/foundation/Control.h"
#include "controls/foundation/TextLayer.h"
#include "controls/windows/SystemMessageViewModel.h"
#include "platform/guikit/CGUI.h"
#include "platform/nativewin/NativeWindows.h"
#include "render/RunnerGUIImpl.h"
#include "render/TextRenderer.h"
#include "render/Window.h"
#include "screen/WindowState.h"
#include "sysmsg/Observer.h"
#include "sysmsg/SystemMessage.h"
#include "sysmsg/SystemMessageToLogger.h"
#include "userlog/UserLogger.h"
#include "tags/comm/CommunicationAccess.h"
#include "tags/store/ValueManager.h"
#include "users/GroupTable.h"
#include "utility/WorkQueue.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <memory>

namespace Factory {

namespace {

class ProjectViewEnvironment : public SystemMessage::ViewEnvironmentAbs {
 public:
  explicit ProjectViewEnvironment(ProjectAbs& project) : m_project(project) {}

  const SystemMessage::SettingsTable* GetSettings() const override {
    // The message settings belong to the concrete Project and not to the abstract facade, so any
    // other kind of project yields null.
    const Project* facade = dynamic_cast<const Project*>(&m_project);
    return facade ? &const_cast<Project*>(facade)->GetMessageSettings() : nullptr;
  }

  // The new value is visible in the store at once, while the transfer to the device follows later.
  // The job holds a bare pointer to the tag, so the store must keep that tag until the job has
  // run. An unknown tag is ignored.
  void WriteTag(uint32_t tagId, bool value) override {
    ValueManager* store = ValueManager::Instance();
    Value* tag = store ? store->GetValue(tagId) : nullptr;
    if (!tag) return;
    tag->Set(value);
    // The raising thread may be a communication's own: the transfer
    // runs on the GUI thread.
    KPN::Utility::WorkQueue::Instance().Post(
        [tag] { Tag::CommunicationAccess::Instance().WriteTagSyncAndNotify(tag); });
  }

  void PostAlarm(uint16_t number, uint32_t severity) override {
    // The job captures the project and not this object, because RemoveRuntimeWindows may delete
    // the environment while the job still waits in the queue.
    ProjectAbs* project = &m_project;
    KPN::Utility::WorkQueue::Instance().Post([project, number, severity] {
      Alarm::ServiceAbs* alarms = project->GetAlarmService();
      RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
      if (!alarms || !runner) return;
      // The time is read when the job runs, so the entry may be stamped slightly later than the
      // message was raised.
      Alarm::Alarm entry = Alarm::Alarm::MakeSystemEntry(severity, number, runner->GetClock().ToLinearSeconds());
      // The flag is added to those the entry already has; a plain assignment would lose them.
      entry.SetFlags(static_cast<std::uint8_t>(entry.GetFlags() | Alarm::Alarm::FlagKeptInHistory));
      alarms->AppendEntry(entry);
    });
  }

  void LogSystemMessage(uint16_t id, const std::string& text) override {
    if (UL::UserLogger* log = UL::UserLogger::Instance()) log->LogSystemMessage(id, text);
  }

  FontResource_t GetFont(const SystemMessage::FontRequest& font) override {
    RunnerGUIImpl* runner = RunnerGUIImpl::Instance();
    if (!runner) return FNT_DEFAULT;
    FontDescription description;
    // A negative index stands for no particular index and becomes 0xFFFFFFFF in the unsigned
    // field.
    description.fontIndex = font.index < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(font.index);
    description.italic = font.styleBit1;
    description.bold = font.styleBit0;
    description.size = font.size;
    return runner->GetFontId(description);
  }

  int GetLineHeight(FontResource_t font) override {
    // The height has 16 fraction bits and is rounded up, so that lines don't overlap: 0x128000,
    // which is 18.5, gives 19, while 0x120000 stays 18. Without a text renderer the height is 0.
    return Rnd::TextRenderer::Instance() ? (Rnd::TextRenderer::GetFontHeight(font) + 0xFFFF) >> 16 : 0;
  }

  void Shutdown() override {
    // Works on a copy, so the function stays alive even if the shutdown replaces the stored one.
    // Calling an empty std::function would throw, hence the test.
    const std::function<void()> shutdown = Wnd::WindowState::Instance().shutdown;
    if (shutdown) shutdown();
  }

 private:
  ProjectAbs& m_project;
};

// Owns the environment for the whole process; the view model receives only a bare pointer to it.
std::unique_ptr<ProjectViewEnvironment> g_environment;

// What the control shows as its text (a key's label), empty when none.
std::string LabelOf(const KPN::Controls::Control& control) {
  // The first text layer with a text wins; layers of other kinds and empty texts are passed over.
  for (const KPN::Controls::Layer* layer : control.GetStateLayers())
    if (const auto* text = dynamic_cast<const KPN::Controls::TextLayer*>(layer))
      if (!text->GetText().empty()) return text->GetText();
  return std::string();
}

// A press on a control that a user right holds disabled says so (message
// 19), rather than doing nothing the operator could see.
void TellMissingRight(CGUIObject* pressed) {
  // Climbs from the pressed object to the nearest control, skipping objects that are no controls.
  // That control alone decides: if it isn't held by a right, its parents aren't asked.
  for (CGUIObject* o = pressed; o; o = o->GetParent()) {
    const auto* control = dynamic_cast<const KPN::Controls::Control*>(o);
    if (!control) continue;
    const Value* tag = control->GetActiveConditionTag();
    if (!tag || !Usermanagement::GroupTable::Exists()) return;
    const std::vector<Value*>& rights = Usermanagement::GroupTable::Instance().GetRightsTags();
    // A control can be disabled by any condition tag. Only a tag among the user rights leads to
    // the message, since for other conditions a missing right would be the wrong reason.
    if (std::find(rights.begin(), rights.end(), tag) == rights.end()) return;
    const std::string text = SystemMessage::FillPlaceholders(SystemMessage::GetText(19), {LabelOf(*control)});
    SystemMessage::Raise(19, text, SystemMessage::LevelError, SystemMessage::ActionContinue);
    return;
  }
}

}  // namespace

void InstallRuntimeWindows(ProjectAbs& project, RunnerGUIImpl& runner) {
  nativewin::InstallForGuiWindow(reinterpret_cast<std::uintptr_t>(runner.GetWindow().GetHandle()),
                                 eC_ToInt(runner.GetWidth()), eC_ToInt(runner.GetHeight()));
  g_environment.reset(new ProjectViewEnvironment(project));
  SystemMessage::ViewModel& model = SystemMessage::ViewModel::Instance();
  // The environment is set before Init, so the model already has it when it starts on the runner.
  model.SetEnvironment(g_environment.get());
  model.Init(&runner, 0, 12, 0);
  if (CGUI* gui = CGUI::Instance()) gui->SetRefusedPressHook(&TellMissingRight);
}

void RouteSystemMessagesToView() {
  // From now on the runner shows the messages; the debug log keeps them.
  SystemMessage::ClearObservers();
  // The start-up observers have been cleared just before this; otherwise they would go on
  // receiving each message beside the two registered here.
  SystemMessage::RegisterObserver(boost::make_shared<SystemMessage::SystemMessageToViewRouter>());
  SystemMessage::RegisterObserver(boost::make_shared<SystemMessage::SystemMessageToLogger>());
}

void RemoveRuntimeWindows() {
  // Taken down in reverse: the press hook goes first, then the view model, and last the
  // environment that the model points to.
  if (CGUI* gui = CGUI::Instance()) gui->SetRefusedPressHook(nullptr);
  SystemMessage::ViewModel::Destroy();
  g_environment.reset();
}

}  // namespace Factory
