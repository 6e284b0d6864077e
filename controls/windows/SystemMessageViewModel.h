// How system messages reach the operator in a runtime with a GUI: messages
// that let the runtime go on queue for the banner (at most 20, shown one at
// a time) and may be kept in a history that the list window shows; an
// orderly shutdown drops the queue and opens the fatal window; a fatal
// message only gets its box. Entered from any thread; the windows are made,
// changed and deleted on the GUI thread only, reached through kit commands.
#pragma once

#include "platform/guikit/GUITypes.h"
#include "sysmsg/Observer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CGUICompositeObject;

namespace SystemMessage {

class SettingsTable;
class SystemMessageBanner;
class SystemMessageFatalWindow;
class SystemMessageListWindow;

// The font of the system message windows: project font index (-1: none
// given), the two style flags and the size in points.
struct FontRequest {
  int32_t index = -1;
  uint8_t styleBit1 = 0;
  uint8_t styleBit0 = 0;
  uint8_t unused = 0;
  uint16_t size = 12;
};

struct QueuedSystemMessage {
  CGUICompositeObject* parent = nullptr;
  uint16_t id = 0;
  std::string text;
  uint32_t level = 0;
  uint32_t action = 0;
};

struct SystemMessageHistoryEntry {
  std::string text;
  uint32_t level = 0;
};

// The fill of a message of that level: information green, warning orange,
// error red; std::logic_error for any other level.
uint32_t LevelColour(uint32_t level);

// What the view needs of the rest of the runtime; the module factory binds
// it to the project, the value store, the alarm service and the user log.
class ViewEnvironmentAbs {
 public:
  virtual ~ViewEnvironmentAbs() = default;
  // The project's per-message settings; null when it has none.
  virtual const SettingsTable* GetSettings() const = 0;
  virtual void WriteTag(uint32_t tagId, bool value) = 0;
  // severity: 0 error, 1 warning, 2 message.
  virtual void PostAlarm(uint16_t number, uint32_t severity) = 0;
  virtual void LogSystemMessage(uint16_t id, const std::string& text) = 0;
  virtual FontResource_t GetFont(const FontRequest& font) = 0;
  // Line height of the font in pixels.
  virtual int GetLineHeight(FontResource_t font) = 0;
  // The runtime's orderly end ("Shutting down...").
  virtual void Shutdown() = 0;
};

class ViewModel {
 public:
  static constexpr std::size_t kQueueCapacity = 20;
  static constexpr std::size_t kHistoryCapacity = 20;
  static constexpr uint32_t kDefaultDisplaySeconds = 2;

  static ViewModel& Instance();
  // Deletes the windows and the view model; the next Instance makes a new one.
  static void Destroy();

  // Set by the module factory before Init; null: no settings actions.
  void SetEnvironment(ViewEnvironmentAbs* environment);
  ViewEnvironmentAbs* GetEnvironment() const { return m_environment; }

  void Init(CGUICompositeObject* parent, uint8_t fontIndex, uint16_t fontSize, uint8_t style);
  CGUICompositeObject* GetParent() const;
  const FontRequest& GetFontRequest() const { return m_font; }
  FontResource_t GetFont() const;
  // The banner's display time: the settings' seconds, 2 without settings.
  uint32_t GetDisplayTimeMs() const;

  // Any thread.
  void AddMessage(uint16_t id, const std::string& text, uint32_t level, uint32_t action);
  void Add(const QueuedSystemMessage& message);
  void WriteSettingTag(uint16_t id);
  void PostAlarm(uint16_t id);

  // GUI thread.
  void AddToHistory(uint16_t id, const std::string& text, uint32_t level);
  bool OpenList();
  void OnScreenChanged();
  void ClearQueue();
  // No screen could be shown (a start screen that cannot be read): the
  // band keeps its last message until a screen is, for an empty display
  // would tell the operator nothing. Any thread.
  void HoldWhileNoScreen();
  bool IsHeldWhileNoScreen() const;
  bool GetHistoryEntry(std::size_t index, std::string& text, uint32_t& level) const;
  void RemoveHistoryEntry(std::size_t index);
  std::size_t GetHistorySize() const;
  std::size_t GetQueueSize() const;

  // The banner's step to the next message: drops the front and answers the
  // new front, or false when the queue is empty (the banner then goes).
  bool AdvanceQueue(QueuedSystemMessage& next);
  // Removes and deletes the banner, unless a newer banner replaced it.
  void RemoveBanner(uint64_t serial);
  void ListWindowClosed(SystemMessageListWindow* window);

  // Expires when the view model goes: commands posted before then do nothing.
  std::weak_ptr<bool> GetAliveFlag() const { return m_alive; }

  SystemMessageBanner* GetBanner() const { return m_banner; }
  SystemMessageFatalWindow* GetFatalWindow() const { return m_fatal; }
  SystemMessageListWindow* GetListWindow() const { return m_list; }

 private:
  ViewModel() = default;
  ~ViewModel();
  const void* FindSetting(uint16_t id) const;
  void ShowFront();
  void OpenFatalWindow(const QueuedSystemMessage& message);
  void AdvanceBanner();
  void DeleteBanner();

  mutable std::mutex m_lock;
  std::deque<QueuedSystemMessage> m_queue;
  std::vector<SystemMessageHistoryEntry> m_history;
  bool m_fatalRequested = false;
  bool m_heldWhileNoScreen = false;
  CGUICompositeObject* m_parent = nullptr;
  SystemMessageBanner* m_banner = nullptr;
  SystemMessageFatalWindow* m_fatal = nullptr;
  SystemMessageListWindow* m_list = nullptr;
  FontRequest m_font;
  ViewEnvironmentAbs* m_environment = nullptr;
  // The alive flag lets commands posted before a Destroy do nothing.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The observer that the GUI runner registers: every message goes to the
// view model.
class SystemMessageToViewRouter : public Observer {
 public:
  void Notify(ID id, const std::string& text, Level level, Action action) override;
};

}  // namespace SystemMessage
