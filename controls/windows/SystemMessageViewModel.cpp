/*
 * Takes system messages from the router, decides by their action how they are shown, and owns the
 * banner, the fatal window and the pointer to the list window. Add queues a message or requests
 * the fatal window, then triggers the tag, alarm and log entry set up for it; window work is
 * posted as commands. The message on display stays at the front of the queue until AdvanceQueue
 * drops it, so an empty queue means that a new message has to start a banner itself. The queue and
 * the history are shared between threads under m_lock, which is not recursive and must be free
 * when a banner is made.
 */
#include "controls/windows/SystemMessageViewModel.h"

#include "controls/windows/RuntimeWindowCommand.h"
#include "controls/windows/SystemMessageBanner.h"
#include "controls/windows/SystemMessageWindows.h"
#include "platform/guikit/CGUI.h"
#include "platform/guikit/CGUICommandHandler.h"
#include "sysmsg/SettingsTable.h"
#include "sysmsg/SystemMessage.h"
#include "utility/ShowMessageBox.h"

#include <stdexcept>

namespace KPN {
namespace Controls {

// The function runs later, from the kit's command handler, so whatever it captures must still be
// valid then; the callers here pass an alive flag for that.
void PostToGui(std::function<void()> function) {
  CGUICommandHandler::Instance().AddCommand(std::make_shared<FunctionCommand>(std::move(function)));
}

}  // namespace Controls
}  // namespace KPN

namespace SystemMessage {

namespace {

ViewModel* g_instance = nullptr;
std::mutex g_instanceLock;

// Null stands for no environment, no settings or no record for the id; a non-null result therefore
// also proves that the environment is set.
const SettingsTable::Record* Setting(ViewEnvironmentAbs* environment, uint16_t id) {
  const SettingsTable* settings = environment ? environment->GetSettings() : nullptr;
  return settings ? settings->Find(id) : nullptr;
}

}  // namespace

uint32_t LevelColour(uint32_t level) {
  switch (level) {
    case ::SystemMessage::LevelInfo: return 0xFF00FF00;
    case ::SystemMessage::LevelWarning: return 0xFFFF9933;
    case ::SystemMessage::LevelError: return 0xFFFF0000;
    default: throw std::logic_error("System message level not supported");
  }
}

ViewModel& ViewModel::Instance() {
  std::lock_guard<std::mutex> guard(g_instanceLock);
  if (!g_instance) g_instance = new ViewModel;
  return *g_instance;
}

void ViewModel::Destroy() {
  ViewModel* model = nullptr;
  {
    // The pointer is detached under the lock and deleted after it, so code reached from the
    // destructor can take g_instanceLock without a deadlock.
    std::lock_guard<std::mutex> guard(g_instanceLock);
    model = g_instance;
    g_instance = nullptr;
  }
  delete model;
}

ViewModel::~ViewModel() {
  *m_alive = false;
  DeleteBanner();
  // The list window's destructor calls back into ListWindowClosed, so the view model's members
  // must still exist here.
  delete m_list;
  m_list = nullptr;
  delete m_fatal;
  m_fatal = nullptr;
}

void ViewModel::SetEnvironment(ViewEnvironmentAbs* environment) { m_environment = environment; }

void ViewModel::Init(CGUICompositeObject* parent, uint8_t fontIndex, uint16_t fontSize, uint8_t style) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_parent = parent;
  m_font.index = fontIndex;
  m_font.size = fontSize;
  // The two low bits of style become separate flags: style 2 gives styleBit0 = 0 and styleBit1 =
  // 1.
  m_font.styleBit0 = style & 1;
  m_font.styleBit1 = (style >> 1) & 1;
}

CGUICompositeObject* ViewModel::GetParent() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_parent;
}

FontResource_t ViewModel::GetFont() const { return m_environment ? m_environment->GetFont(m_font) : FNT_DEFAULT; }

uint32_t ViewModel::GetDisplayTimeMs() const {
  const SettingsTable* settings = m_environment ? m_environment->GetSettings() : nullptr;
  // An empty settings table counts as none, so the default of 2 seconds gives 2000.
  const uint32_t seconds = settings && settings->Size() != 0 ? settings->GetDisplayTime() : kDefaultDisplaySeconds;
  // Milliseconds in 32 bits: a display time of a minute and more stays as long.
  return seconds * 1000u;
}

void ViewModel::AddMessage(uint16_t id, const std::string& text, uint32_t level, uint32_t action) {
  QueuedSystemMessage message;
  message.parent = GetParent();
  message.id = id;
  message.text = text;
  message.level = level;
  message.action = action;
  Add(message);
}

void ViewModel::Add(const QueuedSystemMessage& message) {
  // This path ends after the message box: no queue entry, tag, alarm or log entry follows.
  if (message.action == ActionExit) {
    KPN::Utility::ShowMessageBox(
        "Fatal Error", message.text.c_str(),
        KPN::Utility::System::MT::Type(KPN::Utility::System::MT::TopMost | KPN::Utility::System::MT::IconError));
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  if (message.action == ActionContinue) {
    bool show = false;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      // With a message already queued, the banner reaches the new one through AdvanceQueue, so no
      // second ShowFront is posted. A full queue drops the message from display, but its tag,
      // alarm and log entry still follow.
      show = m_queue.empty();
      if (m_queue.size() < kQueueCapacity) m_queue.push_back(message);
    }
    if (show)
      KPN::Controls::PostToGui([this, alive] {
        if (!alive.expired()) ShowFront();
      });
  } else {
    // One fatal window, whichever thread asks first; the banner goes on
    // the GUI thread.
    bool open = false;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      // With the queue empty, the posted AdvanceBanner leads to the band's removal instead of
      // another message, unless the band is held for want of a screen.
      m_queue.clear();
      // The request flag is not reset, so later messages of this kind open no second window.
      open = !m_fatalRequested;
      m_fatalRequested = true;
    }
    KPN::Controls::PostToGui([this, alive, open, message] {
      if (alive.expired()) return;
      AdvanceBanner();
      if (open) OpenFatalWindow(message);
    });
  }
  WriteSettingTag(message.id);
  PostAlarm(message.id);
  if (m_environment) m_environment->LogSystemMessage(message.id, message.text);
}

void ViewModel::WriteSettingTag(uint16_t id) {
  const SettingsTable::Record* setting = Setting(m_environment, id);
  if (setting && setting->TagId() != 0xFFFFFFFFu) m_environment->WriteTag(setting->TagId(), setting->TagValue());
}

void ViewModel::PostAlarm(uint16_t id) {
  const SettingsTable::Record* setting = Setting(m_environment, id);
  if (!setting || (setting->flags & 1) == 0) return;
  // The record's severity is turned round for the alarm service: 2 becomes 0 (error), 1 stays 1
  // (warning), and other values become 2 (message).
  const uint32_t severity = setting->severity == 2 ? 0 : setting->severity == 1 ? 1 : 2;
  m_environment->PostAlarm(id, severity);
}

void ViewModel::ShowFront() {
  QueuedSystemMessage front;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // The queue can have been cleared between the post and this call.
    if (m_queue.empty() || !m_parent) return;
    // Copied so that the lock is released before the banner is made: its constructor calls
    // AddToHistory, which may lock m_lock again.
    front = m_queue.front();
  }
  if (!front.parent) front.parent = m_parent;
  DeleteBanner();
  m_banner = new SystemMessageBanner(*this, front);
}

void ViewModel::OpenFatalWindow(const QueuedSystemMessage& message) {
  CGUICompositeObject* parent = message.parent ? message.parent : GetParent();
  if (m_fatal || !parent) return;
  m_fatal = new SystemMessageFatalWindow(*this, parent, message.id, message.text);
}

void ViewModel::AdvanceBanner() {
  if (m_banner) m_banner->Next();
}

void ViewModel::DeleteBanner() {
  if (!m_banner) return;
  SystemMessageBanner* banner = m_banner;
  // The member is cleared first, so nothing called during the deletion finds the dying banner
  // through it.
  m_banner = nullptr;
  banner->InvalidateArea();
  delete banner;
}

// Drops the message that was on display, then looks at what is left: with A and B queued it
// answers B, and the next call empties the queue and returns false with next unchanged.
bool ViewModel::AdvanceQueue(QueuedSystemMessage& next) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_queue.empty()) m_queue.pop_front();
  if (m_queue.empty()) return false;
  next = m_queue.front();
  return true;
}

void ViewModel::RemoveBanner(uint64_t serial) {
  // A removal posted for serial 3 does nothing once the banner with serial 4 is up.
  if (m_banner && m_banner->GetSerial() == serial) DeleteBanner();
}

void ViewModel::AddToHistory(uint16_t id, const std::string& text, uint32_t level) {
  const SettingsTable::Record* setting = Setting(m_environment, id);
  if (!setting || !setting->KeptInHistory()) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Makes room before the insert: 20 entries shrink to 19 and grow to 20 again. Newest entries
    // come first, so the oldest goes, and the open list drops its last row to keep row numbers
    // equal to history indexes.
    while (m_history.size() >= kHistoryCapacity) {
      m_history.pop_back();
      if (m_list) m_list->RemoveLastRow();
    }
    m_history.insert(m_history.begin(), SystemMessageHistoryEntry{text, level});
  }
  if (m_list) m_list->InsertRow(text, level, true);
}

bool ViewModel::OpenList() {
  CGUICompositeObject* parent = GetParent();
  if (!parent) return false;
  if (m_list) {
    SystemMessageListWindow* old = m_list;
    // Cleared before the delete, so the old window's ListWindowClosed finds no match. Close is not
    // run, so rows confirmed in the old window stay in the history and show again in the new one.
    m_list = nullptr;
    delete old;
  }
  m_list = new SystemMessageListWindow(*this, parent);
  if (CGUI* gui = CGUI::Instance()) gui->PushModal(m_list);
  return true;
}

void ViewModel::ListWindowClosed(SystemMessageListWindow* window) {
  // A window that is no longer the current one must not clear the pointer to its successor.
  if (m_list == window) m_list = nullptr;
}

void ViewModel::HoldWhileNoScreen() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_heldWhileNoScreen = true;
}

bool ViewModel::IsHeldWhileNoScreen() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_heldWhileNoScreen;
}

void ViewModel::OnScreenChanged() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_heldWhileNoScreen = false;
  }
  // The band stays where it is and keeps its message; it only comes back
  // on top of whatever the change put over it.
  if (m_banner && m_banner->GetParent()) {
    m_banner->GetParent()->BringToFront(m_banner);
    m_banner->InvalidateArea();
  }
}

void ViewModel::ClearQueue() {
  // Set before the step that leads to the band's deletion, since its guard goes with it.
  if (m_banner) m_banner->SetNoRestore();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.clear();
  }
  AdvanceBanner();
}

// False past the end leaves text and level unchanged, so a caller can count the index up until the
// call fails.
bool ViewModel::GetHistoryEntry(std::size_t index, std::string& text, uint32_t& level) const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (index >= m_history.size()) return false;
  text = m_history[index].text;
  level = m_history[index].level;
  return true;
}

void ViewModel::RemoveHistoryEntry(std::size_t index) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Later entries move up by one, so a caller that removes several must start with the highest
  // index.
  if (index < m_history.size()) m_history.erase(m_history.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t ViewModel::GetHistorySize() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_history.size();
}

// The message on display is counted too: 1 means that nothing waits behind it.
std::size_t ViewModel::GetQueueSize() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_queue.size();
}

void SystemMessageToViewRouter::Notify(ID id, const std::string& text, Level level, Action action) {
  ViewModel::Instance().AddMessage(static_cast<uint16_t>(id), text, static_cast<uint32_t>(level),
                                   static_cast<uint32_t>(action));
}

}  // namespace SystemMessage
