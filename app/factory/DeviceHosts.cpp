#include "app/factory/DeviceHosts.h"

#include "alarm/ServiceAbs.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "controls/params/ParameterList.h"
#include "project/format/DisplayableValue.h"
#include "screen/ScreenManager.h"
#include "project/config/ConfigAbs.h"
#include "project/ProjectAbs.h"
#include "render/GLReadCommand.h"
#include "render/OffscreenKitObject.h"
#include "render/ResourcePackageBuiltIn.h"
#include "render/RunnerGUIImpl.h"
#include "sysmsg/SystemMessage.h"
#include "utility/WorkQueue.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Factory {

namespace {

// Runs the work on the GUI thread and waits for its result; false when the
// GUI thread does not come to it in time. The work keeps what it writes
// into alive itself, since it may run after the waiter gave up.
bool RunOnGui(const std::function<bool()>& work, int timeoutMs) {
  struct State {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool result = false;
  };
  const std::shared_ptr<State> state = std::make_shared<State>();
  KPN::Utility::WorkQueue::Instance().Post([state, work] {
    const bool result = work();
    std::lock_guard<std::mutex> guard(state->lock);
    state->result = result;
    state->finished = true;
    state->done.notify_all();
  });
  std::unique_lock<std::mutex> guard(state->lock);
  if (!state->done.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return state->finished; })) return false;
  return state->result;
}

}  // namespace

std::string PrinterHost::GetProjectDirectory() { return m_project.GetProjectDirectory(); }

std::string PrinterHost::GetDefaultPrinterName() {
  const ConfigAbs* settings = m_project.GetConfiguration();
  return settings ? settings->GetOpenDefaultPrinter() : std::string();
}

std::string PrinterHost::GetDocumentName() { return m_project.GetProjectBaseName(); }

Value* PrinterHost::GetSystemValue(uint32_t id) { return m_project.FindSystemValue(id); }

void PrinterHost::PostToGui(const boost::function<void()>& work) { KPN::Utility::WorkQueue::Instance().Post(work); }

bool PrinterHost::HasCurrentScreen() {
  return RunOnGui([] { return RunnerGUIImpl::Instance() != nullptr; }, kGuiWaitMs);
}

bool PrinterHost::ReadScreen(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) {
  width = m_project.GetDisplayWidth();
  height = m_project.GetDisplayHeight();
  if (width == 0 || height == 0) return false;
  const std::shared_ptr<std::vector<uint8_t>> pixels =
      std::make_shared<std::vector<uint8_t>>(static_cast<std::size_t>(width) * height * 4);
  const int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
  const bool read = RunOnGui(
      [pixels, w, h] {
        if (!RunnerGUIImpl::Instance()) return false;
        Rnd::ReadPixelsCommand command(0, 0, w, h, pixels->data());
        command.Do();
        return command.Result().GetValue();
      },
      kGuiWaitMs);
  if (read) rgba.swap(*pixels);
  return read;
}

bool PrinterHost::RenderReportPage(uint16_t report, uint32_t index, uint32_t& width, uint32_t& height,
                                   std::vector<uint8_t>& rgba) {
  struct Page {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
  };
  const std::shared_ptr<Page> page = std::make_shared<Page>();
  std::string path;
  m_project.GetScreenVariantFilePath(path, report, static_cast<int32_t>(index));
  const bool rendered = RunOnGui(
      [page, path, report] {
        ScreenManager* screens = ScreenManager::Instance();
        if (!screens || !RunnerGUIImpl::Instance()) return false;
        // A report ends at its first page that does not load.
        std::unique_ptr<ScreenManager::Screen> loaded(screens->LoadScreenFile(path, report, -1));
        auto* container = loaded ? dynamic_cast<KPN::Controls::ScreenContainer*>(loaded.get()) : nullptr;
        if (!container) return false;
        // The page is never shown: its values are read once, now, and its
        // controls take them before it is drawn. Visible, it draws itself
        // as a shown screen does (its background too).
        container->SetInvisible(false);
        container->ReadAllTags();
        container->RefreshControlValues();
        return Rnd::OffscreenKitObject(*container->GetComposite(), 0xFFFFFFFF)
            .Render(page->width, page->height, page->rgba);
      },
      kGuiWaitMs);
  if (!rendered) return false;
  width = page->width;
  height = page->height;
  rgba.swap(page->rgba);
  return true;
}

void PrinterHost::GetHistory(std::vector<KPN::Print::HistoryLine>& lines) {
  lines.clear();
  const std::shared_ptr<std::vector<KPN::Print::HistoryLine>> copied =
      std::make_shared<std::vector<KPN::Print::HistoryLine>>();
  ProjectAbs* project = &m_project;
  const bool done = RunOnGui(
      [project, copied] {
        Alarm::ServiceAbs* alarms = project->GetAlarmService();
        if (!alarms) return false;
        Alarm::AlarmContainer entries;
        alarms->GetKeptEntries(entries);
        for (const Alarm::Alarm& entry : entries) {
          const char* state = entry.GetStateChar();
          const bool system = entry.IsSystemEntry();
          copied->push_back({state && *state ? state[0] : ' ', system ? entry.GetNumber() : entry.GetSequence(),
                             entry.GetTime(),
                             system ? SystemMessage::GetText(entry.GetNumber()) : alarms->GetText(entry)});
        }
        return true;
      },
      kGuiWaitMs);
  if (done) lines.swap(*copied);
}

bool PrinterHost::GetParameterList(int32_t listId, KPN::Print::ParameterListData& data,
                                   std::vector<KPN::Print::ParameterRow>& rows) {
  ScreenManager* screens = ScreenManager::Instance();
  auto* screen = screens ? dynamic_cast<KPN::Controls::ScreenContainer*>(screens->GetCurrentScreen()) : nullptr;
  auto* list = screen ? dynamic_cast<KPN::Controls::ParameterList*>(screen->FindParameterList(listId)) : nullptr;
  if (!list) return false;
  data = KPN::Print::ParameterListData();
  data.totalWidth = static_cast<uint32_t>(eC_ToInt(list->GetWidth()));
  for (int i = 0; i < 4; ++i) {
    const KPN::Controls::ParameterList::Column& column = list->GetColumn(i);
    if (list->IsColumnShown(i) && column.xEnd > column.xStart)
      data.columnWidth[i] = static_cast<uint32_t>(eC_ToInt(column.xEnd - column.xStart)) + 1;
  }
  data.idFormat = list->GetIdMask();
  // The values as the list shows them, with their unit where it does.
  data.showUnit = false;
  rows.clear();
  KPN::Controls::ParameterListData& entries = list->GetData();
  const uint32_t id = list->GetListId();
  for (uint32_t row = 0; row < entries.GetRowCount(id); ++row) {
    KPN::Controls::ParameterEntry* entry = entries.GetEntry(id, row);
    if (!entry) continue;
    DisplayableValue* formatter = list->ShowsValueWithUnit() ? entry->formatterWithUnit.get() : entry->formatter.get();
    std::string value;
    if (formatter) formatter->GetDisplayText(value);
    rows.push_back({entry->IsVisible(), entry->id, entries.GetDescription(*entry), value, std::string()});
  }
  return true;
}

uint32_t PrinterHost::GetAverageTextLength() {
  const std::shared_ptr<uint32_t> length = std::make_shared<uint32_t>(0);
  const bool asked = RunOnGui(
      [length] {
        if (const RunnerGUIImpl* runner = RunnerGUIImpl::Instance()) *length = runner->GetTable1AverageLength();
        return true;
      },
      kGuiWaitMs);
  return asked ? *length : 0;
}

std::string PrinterHost::GetProjectName() { return m_project.GetProjectBaseName(); }

std::string PrinterHost::GetPrintFontPath() { return ResourcePackageBuiltIn::FindDefaultFontFile(); }

Value* TouchHost::GetSystemValue(uint32_t id) { return m_project.FindSystemValue(id); }

bool TouchHost::IsBacklightVolatile() {
  const ConfigAbs* settings = m_project.GetConfiguration();
  return settings && settings->GetBacklightVolatile();
}

}  // namespace Factory
