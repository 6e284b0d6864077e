// What the printer and the touch service reach of the runtime through the
// facade. The screen print reads the process window as the GUI runner drew
// it, and the history printout takes the alarm service's kept entries, both
// on the GUI thread, where report pages are loaded and drawn off-screen
// too. System window requests answer that nothing is there.
#pragma once

#include "device/PrinterHostAbs.h"
#include "device/TouchHostAbs.h"

class ProjectAbs;

namespace Factory {

class PrinterHost : public KPN::Print::PrinterHostAbs {
 public:
  explicit PrinterHost(ProjectAbs& project) : m_project(project) {}
  std::string GetProjectDirectory() override;
  std::string GetDefaultPrinterName() override;
  std::string GetDocumentName() override;
  Value* GetSystemValue(uint32_t id) override;
  void PostToGui(const boost::function<void()>& work) override;
  bool HasCurrentScreen() override;
  bool ReadScreen(uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) override;
  bool RenderReportPage(uint16_t report, uint32_t index, uint32_t& width, uint32_t& height,
                        std::vector<uint8_t>& rgba) override;
  void GetHistory(std::vector<KPN::Print::HistoryLine>& lines) override;
  bool GetParameterList(int32_t listId, KPN::Print::ParameterListData& data,
                        std::vector<KPN::Print::ParameterRow>& rows) override;
  std::string GetProjectName() override;
  std::string GetPrintFontPath() override;
  uint32_t GetAverageTextLength() override;

  // How long a printout waits for the GUI thread before it gives up (the
  // GUI thread may be ending).
  static constexpr int kGuiWaitMs = 10000;

 private:
  ProjectAbs& m_project;
};

class TouchHost : public KPN::Touch::TouchHostAbs {
 public:
  explicit TouchHost(ProjectAbs& project) : m_project(project) {}
  Value* GetSystemValue(uint32_t id) override;
  bool IsBacklightVolatile() override;
  void PostOpenWindow(uint32_t, int32_t, int32_t, int32_t, int32_t, bool) override {}
  void PostCloseWindow(uint32_t) override {}
  void PostMoveWindow(uint32_t, int32_t, int32_t) override {}
  bool IsWindowOpen(uint32_t) override { return false; }
  uint32_t GetAnimationLayerCount(uint32_t) override { return 0; }
  void LoadAnimation(uint32_t, uint32_t) override {}
  void RunAnimation(uint32_t, bool) override {}
  void ReleaseModal() override {}
  void CancelPress() override {}
  void RaiseOverlay() override {}

 private:
  ProjectAbs& m_project;
};

}  // namespace Factory
