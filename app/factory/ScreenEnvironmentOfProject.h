// What the screen manager and screen loading need of the runtime, taken
// from the project facade: display size, the screen table's file names and
// prefetch index, the language's text table 0, the unit conversions, the
// loader's settings, the system values and the inactivity timers. The
// screen containers' maker and the items' appearance layers come from the
// controls.
#pragma once

#include "screen/ScreenManagerEnvironmentAbs.h"
#include "screen/items/ScreenEnvironmentAbs.h"
#include "app/factory/GraphArchiveKeyboard.h"
#include "app/factory/ValueControlMakers.h"
#include "controls/graph/GraphRuntimeHooks.h"
#include "controls/images/ImageControl.h"

class ProjectAbs;

namespace Factory {

class ScreenEnvironmentOfProject : public ScreenManagerEnvironmentAbs, public KPN::DeSer::ScreenEnvironmentAbs {
 public:
  // Transitions animate over this time unless the project says otherwise.
  static constexpr uint32_t kTransitionMs = 300;

  ScreenEnvironmentOfProject(ProjectAbs& project, KPN::Controls::ScreenContainerMakerAbs& maker,
                             KPN::DeSer::AppearanceLayersAbs& layers)
      : m_project(project), m_maker(maker), m_layers(layers), m_imageState(project) {
    // Graphs on the screens get their menu and their linked buttons.
    KPN::Controls::InstallGraphRuntimeHooks();
    InstallGraphArchiveKeyboard();
  }

  // The screen manager's side.
  uint32_t GetDisplayWidth() const override;
  uint32_t GetDisplayHeight() const override;
  uint32_t GetTransitionTime() const override { return kTransitionMs; }
  bool AreAnimationsOn() const override { return true; }
  bool DefersEnterScripts() const override { return false; }
  Value* FindSystemValue(uint32_t id) const override;
  std::string GetScreenFilePath(uint16_t screenId) const override;
  // The system message band comes back on top of the new screen, and the
  // PLC's status words name it.
  void OnScreenChanged(uint16_t) override;
  // The enter and leave scripts of screens, through the process's script manager.
  bool IsValidScriptIndex(uint16_t index) const override;
  void RunEventScript(uint16_t index) override;
  void SetScreenTimer(uint32_t milliseconds) override;
  void ResetInactivityTimers() override;
  void CommitTagSubscriptions() override;
  void LockInput() override;
  void UnlockInput() override;

  // Screen loading's side.
  std::string GetKeyboardFilePath(uint16_t keyboardId) const override { return GetScreenFilePath(keyboardId); }
  std::string GetPrefetchFilePath() const override;
  bool GetPrefetchIndex(uint16_t screenId, uint16_t& count, uint32_t& offset) const override;
  std::string GetText(uint32_t textId) const override;
  const ConversionTable* GetUnitConversionTable() const override;
  KPN::Controls::ScreenContainerMakerAbs& GetContainerMaker() override { return m_maker; }
  KPN::DeSer::AppearanceLayersAbs& GetAppearanceLayers() override { return m_layers; }
  int16_t GetScreenCacheMaxCount() const override;
  uint32_t GetMinimumFreeMemory() const override;
  void SetLoadingIdle(bool idle) override { m_idle = idle; }
  SF::SpecialFunctionsAbs* GetSpecialFunctions() override;
  const FontStyleTable* GetInputSettings() const override;
  std::string GetProjectText(uint32_t textId) const override;
  Value* GetLanguageValue() override;
  // The state a key of an alarm list or user log function shows: the
  // mode the alarm list last took, the priority order, the user log.
  Value* GetSharedValue(uint16_t functionId) override;
  std::string GetKeyText(uint16_t keyId, uint32_t character) const override;
  bool IsLoadingIdle() const { return m_idle; }
  KPN::DeSer::ItemControlsAbs& GetItemControls() override { return m_valueControls; }
  KPN::Controls::ImageStateAbs* GetImageState() override { return &m_imageState; }
  // The mode's graph factory: trend graphs of the panel or of a web process.
  void SetGraphFactory(const boost::shared_ptr<GraphFactoryAbs>& factory) {
    m_valueControls.SetGraphSource(&m_project, factory);
  }
  // Video players and HTML viewers without native windows (web processes).
  void SetNativeMediaWindows(bool on) { m_valueControls.SetNativeWindows(on); }
  StartupService* GetStartupService() override;

  // The project's screen table has the screen.
  bool HasScreen(uint16_t screenId) const;
  // The project's system image table names the image; the runner loads it.
  ImageResource_t GetSystemImage(uint16_t imageNumber) const override;
  KPN::Utility::GuiRequestList* GetGuiRequests() const override;

 private:
  ProjectAbs& m_project;
  KPN::Controls::ScreenContainerMakerAbs& m_maker;
  KPN::DeSer::AppearanceLayersAbs& m_layers;
  bool m_idle = false;
  ValueControlMakers m_valueControls{this};
  KPN::Controls::ProjectImageState m_imageState;
};

}  // namespace Factory
