// Fakes for the GUI runner and model tests: a hidden process window, main
// loop services with a settable clock that record what the step does, and an
// in-memory language text reader.
#pragma once

#include "platform/guikit/GUIMessageQueue.h"
#include "platform/guikit/GUIWindowTable.h"
#include "render/MainLoopServices.h"
#include "render/TextTable.h"
#include "render/Window.h"

#include <map>
#include <functional>
#include <string>
#include <vector>

// Replaces the window, the main loop services and the language file reader with objects a test can
// steer and inspect. The window takes its handle from the kit's window table, while the services
// hand out public fields and count or store the calls they get. The text reader serves entries
// from a map the test owns, which must outlive it. A reader is used in a fixed order: a successful
// Load first, then the other reads, with one reader for each section read.
class GuiFakeWindow : public Wnd::Window {
 public:
  GuiFakeWindow(int w = 320, int h = 240) : m_w(w), m_h(h) {
    m_handle = guikit::GUIWindowTable::Instance().CreateWindow("fake", "fake", false, 0, 0, w, h, nullptr);
  }
  ~GuiFakeWindow() override { guikit::GUIWindowTable::Instance().DestroyWindow(m_handle); }
  void AttachGui() override { ++attached; }
  void DetachGui() override { --attached; }
  void WindowHook() override {}
  void BringToTop() override {}
  void Show(int) override {}
  void Close() override {}
  void MoveTo(int, int) override {}
  void ApplyDisplayOption() override {}
  HWND GetHandle() const override { return m_handle; }
  int GetLeft() const override { return 0; }
  int GetTop() const override { return 0; }
  int GetWidth() const override { return m_w; }
  int GetHeight() const override { return m_h; }
  uint8_t GetStateFlag() const override { return 0; }
  std::string GetCaption() const override { return std::string(); }
  // A balance, not a call count: 1 while the GUI is attached, 0 after it is detached again.
  int attached = 0;

 private:
  int m_w, m_h;
  HWND m_handle;
};

class GuiFakeServices : public Ux::MainLoopServices {
 public:
  uint32_t GetMilliseconds() override { return now; }
  // Only notes the duration; now stays put, so a test has to advance the clock itself.
  void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
  void ProcessPendingWork() override {
    ++work;
    // Called after the count is raised, so the hook sees the number of the current pass; it may be
    // left unset.
    if (onWork) onWork();
  }
  void SetWorkQueueWindow(HWND w) override { workWindow = w; }
  bool IsBacklightOff() override { return backlightOff; }
  void SwitchBacklightOn() override {
    // Clears the flag too, so the next IsBacklightOff reports the light as on.
    backlightOff = false;
    ++backlightOn;
  }
  void SetTouchPosition(int x, int y) override { touch.push_back({x, y}); }
  bool ProcessNextLoad() override { return loading; }
  void UserActivity() override { ++activity; }
  void RefreshClock() override { ++seconds; }
  void RefreshSystemValues() override { ++fiveSeconds; }
  void StateTick(uint32_t) override { ++tenSeconds; }
  uint32_t GetEventCycleTime() override { return cycle; }
  void EventCycle() override { ++cycles; }
  bool IsFirstScreenValueSet() override { return firstScreen; }
  void EventNotify(int a, int b, int c) override { notified.push_back({a, b, c}); }

  uint32_t now = 100000;
  std::vector<uint32_t> sleeps;
  int work = 0;
  std::function<void()> onWork;
  HWND workWindow = nullptr;
  bool backlightOff = false;
  int backlightOn = 0;
  std::vector<std::vector<int>> touch;
  bool loading = false;
  int activity = 0, seconds = 0, fiveSeconds = 0, tenSeconds = 0, cycles = 0;
  uint32_t cycle = 0xFFFFFFFFu;
  bool firstScreen = true;
  std::vector<std::vector<int>> notified;
};

// Language files held in memory: path -> {version, keyboard, sections}.
struct GuiFakeTextFile {
  unsigned major = 1, minor = 5;
  std::string keyboard = "en_US";
  // Section number to entries in file order. A vector lets a section hold the same id twice, which
  // a map would not.
  std::map<int, std::vector<std::pair<uint32_t, std::string>>> sections;
  // The default -1 matches no index, so every entry can be read.
  int faultyAt = -1;  // index in section 0 of an entry that cannot be read
};

class GuiFakeTextReader : public TextTableReader {
 public:
  explicit GuiFakeTextReader(std::map<std::string, GuiFakeTextFile>* files) : m_files(files) {}
  bool Load(const std::string& path) override {
    auto it = m_files->find(path);
    // A missing path leaves m_file unchanged. On a new reader that is null, and the other reads
    // dereference it.
    if (it == m_files->end()) return false;
    m_file = &it->second;
    return true;
  }
  bool ReadFileVersion(unsigned& major, unsigned& minor) override {
    major = m_file->major;
    minor = m_file->minor;
    return true;
  }
  bool ReadSystemKeyboard(std::string& name) override {
    name = m_file->keyboard;
    return true;
  }
  // Result and end together tell four cases apart: false with end set is a missing section, true
  // with end set is the end of the entries, false with end clear is a faulty entry, and true with
  // end clear is an entry delivered in id and text.
  bool ReadText(int section, uint32_t& id, std::string& text, bool& end) override {
    auto it = m_file->sections.find(section);
    if (it == m_file->sections.end()) {
      end = true;
      return false;
    }
    if (m_next >= it->second.size()) {
      end = true;
      return true;
    }
    end = false;
    // The position does not advance here, so another call fails on the same entry.
    if (section == 0 && static_cast<int>(m_next) == m_file->faultyAt) return false;
    id = it->second[m_next].first;
    text = it->second[m_next].second;
    ++m_next;
    return true;
  }
  void Close() override {}

 private:
  std::map<std::string, GuiFakeTextFile>* m_files;
  GuiFakeTextFile* m_file = nullptr;
  // Shared by all sections and not reset by Load: after two entries of section 0, a read of
  // section 1 would start at its third entry.
  size_t m_next = 0;
};
