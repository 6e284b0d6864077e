// The GUI root of a runtime process: the kit's root object and the
// process's runner. Its Run is the main loop (kit steps with the periodic
// callbacks between them); it keeps the text tables, the image table and the
// current language.
#pragma once

#include "device/DateTime.h"
#include "device/InactivityTimers.h"
#include "platform/guikit/CGUI.h"
#include "render/BlinkManager.h"
#include "project/tables/AnimatedImage.h"
#include "render/DefaultGuiResources.h"
#include "render/FontTable.h"
#include "render/RunnerGUI.h"
#include "render/RunnerGUIServices.h"
#include "render/TextTable.h"

#include <functional>
#include <memory>
#include <vector>

namespace Wnd {
class Window;
}

// Project image index to kit image id, registered on first use. The
// further frames of the animated images become images of their own,
// appended behind the project's.
class ImageIndexTable {
 public:
  ImageIndexTable(Ux::RunnerGUIServices& services);
  ImageResource_t GetImage(uint32_t index, bool request);
  int32_t FindImageIndex(ImageResource_t id) const;
  const AnimatedImage* FindAnimatedImage(ImageResource_t id) const;
  size_t GetSize() const { return m_entries.size(); }

 private:
  struct Entry {
    int32_t index;
    ImageResource_t id;
  };
  void RegisterAnimatedImages();

  Ux::RunnerGUIServices& m_services;
  std::vector<Entry> m_entries;
  std::string m_basePath;
};

class RunnerGUIImpl : public RunnerGUI, public CGUI {
 public:
  struct PeriodicCallback {
    std::function<void()> callback;
    uint32_t periodMs;
    uint32_t lastRun;
  };

  // limitFontSize caps font sizes at 160 (the web process).
  RunnerGUIImpl(Wnd::Window& window, Ux::RunnerGUIServices& services, bool limitFontSize = false);
  ~RunnerGUIImpl() override;

  // The process's runner; null when none lives.
  static RunnerGUIImpl* Instance();

  void Run() override;
  void StartInactivityTimers(int priority) override;
  // Ends the timers' thread, which reads user management's logout time:
  // at a shutdown before user management goes.
  void StopInactivityTimers();
  void RefreshClock() override { m_clock.SetToNow(); }
  ProjectAbs* GetRuntimeEnvironment() override { return m_services.GetRuntimeEnvironment(); }
  ScreenManagerAbs* GetScreenManager() override { return m_services.GetScreenManager(); }
  SF::SpecialFunctionsAbs* GetSpecialFunctions() override { return m_services.GetSpecialFunctions(); }
  InactivityTimers* GetInactivityTimers() override { return m_timers.get(); }
  const AnimatedImage* FindAnimatedImage(ImageResource_t id) const override { return m_images.FindAnimatedImage(id); }
  KPN::Utility::DateTime& GetClock() override { return m_clock; }
  Wnd::Window& GetWindow() override { return m_window; }
  void InvalidateAll(bool ignored = false) override;
  bool ChangeLanguage(uint8_t language, bool keepStoredLanguage) override;
  const std::string* GetText(uint32_t id) override { return m_tables[0].Find(id); }
  ImageResource_t GetImage(uint32_t index, bool request) override { return m_images.GetImage(index, request); }
  const std::string* GetTextOfTable1(uint32_t id) override { return m_tables[1].Find(id); }
  const std::string* GetTextOfTable2(uint32_t id) override { return m_tables[2].Find(id); }
  uint8_t GetLanguage() const override { return m_language; }
  uint32_t GetTable1AverageLength() const override { return m_table1Average; }
  using CGUI::GetObjectAt;
  CGUIObject* GetObjectAt(eC_Value& x, eC_Value& y) override { return CGUI::GetObjectAt(x, y); }
  int32_t FindImageIndex(ImageResource_t id) const override { return m_images.FindImageIndex(id); }
  FontResource_t GetFontId(const FontDescription& description) override { return m_fonts.GetFont(description); }
  FontResource_t GetDefaultFontId() override { return m_fonts.GetDefaultFont(); }
  FontTable* GetFontTable() override { return &m_fonts; }
  KPN::Controls::BlinkManager* GetBlinkManager() override { return &m_blinkManager; }

  void AddPeriodicCallback(std::function<void()> callback, uint32_t periodMs);
  // Runs the due periodic callbacks once (the main loop does it between steps).
  void RunPeriodicCallbacks();
  void SetLanguageHook(std::function<void(uint8_t)> hook) { m_languageHook = std::move(hook); }
  // The tick clock of the periodic callbacks (tests).
  void SetClock(std::function<uint32_t()> clock) { m_tickClock = std::move(clock); }

 private:
  Wnd::Window& m_window;
  Ux::RunnerGUIServices& m_services;
  ImageIndexTable m_images;
  FontTable m_fonts;
  TextTable m_tables[3];
  std::vector<PeriodicCallback> m_callbacks;
  std::unique_ptr<InactivityTimers> m_timers;
  KPN::Utility::DateTime m_clock;
  uint8_t m_language = 0xFF;
  uint32_t m_table1Average = 0;
  std::unique_ptr<DefaultGuiResources> m_resources;
  std::function<void(uint8_t)> m_languageHook;
  std::function<uint32_t()> m_tickClock;
  // Ticks on the kit timer of the main loop's kit steps.
  KPN::Controls::BlinkManager m_blinkManager;
};
