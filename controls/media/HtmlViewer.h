// The HTML viewer (item `ItemType::HtmlViewer`, and the page of a help screen): a web
// page or a project HTML file in a browser that lives in a native host
// window over the control. The control draws its frame and a white area;
// the page shows once it has loaded. While another window covers the
// screen the screen suspends its viewers, which destroys their browsers;
// resuming makes them anew and loads the page again. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/media/MediaEnvironmentAbs.h"

class Value;

namespace KPN {
namespace Controls {

class Layer;
class NativeChildWindow;
class WebBrowserSite;

class HtmlViewer : public ScreenControl {
 public:
  static constexpr uint16_t kTypeId = 1023;
  static constexpr std::size_t kRecordSize = 8;

  // header: the control property record (null for the help screen's page,
  // which gives its rectangle instead); record: the 8 bytes (the URL's
  // text id at 4); hasWindow: false in web processes.
  HtmlViewer(ScreenContainerAbs* owner, const uint8_t* header, const CGUIRect& rect, uint32_t urlText,
             MediaEnvironmentAbs& environment, const TableColors& frameSettings, bool hasWindow, bool framed);
  ~HtmlViewer() override;

  void SetUrl(const std::string& url);
  const std::string& GetUrl() const { return m_url; }
  void SetDirectory(const std::string& directory) { m_directory = directory; }
  const std::string& GetDirectory() const { return m_directory; }
  // The value a file selection writes the chosen name into (made on first
  // use, emptied on later ones).
  Value* AttachFileDialog();
  void SetActive(bool active);
  // The screen's suspension (false) and resumption (true).
  void SetActiveCounted(bool resume);
  // A "file://" URL names an existing file; other URLs are taken as there.
  static bool IsUrlAvailable(const std::string& url);

  // Control and kit object.
  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnScreenActivated() override;
  void OnScreenLeft() override;
  void SuspendNativeWindows(bool resume) override { SetActiveCounted(resume); }
  eC_Bool DoDraw() override;

  bool IsActive() const { return m_window != nullptr; }
  int32_t GetSuspendCount() const { return m_suspendCount; }
  int GetDrawPhase() const { return m_drawPhase; }
  bool IsPageShown() const { return m_pageShown; }
  NativeChildWindow* GetHostWindow() const { return m_window.get(); }
  WebBrowserSite* GetSite() const { return m_site.get(); }
  const CGUIRect& GetViewerRect() const { return m_viewerRect; }
  // The navigation step that follows the first drawing (the main loop
  // runs it; tests too).
  void NavigateStep();

 private:
  void CreateWindows();
  void UpdateViewerRect();
  void Restart();

  MediaEnvironmentAbs& m_environment;
  std::unique_ptr<Layer> m_frame;
  std::unique_ptr<WebBrowserSite> m_site;
  std::unique_ptr<NativeChildWindow> m_window;
  CGUIRect m_viewerRect;
  std::string m_url, m_directory;
  std::unique_ptr<Value> m_fileName;
  int m_drawPhase = 0;
  bool m_hasWindow;
  bool m_urlErrorReported = false;
  bool m_pageShown = false;
  bool m_stepPosted = false;
  int32_t m_suspendCount = 0;
  uint32_t m_objectId = 0;
  std::shared_ptr<bool> m_alive;
};

}  // namespace Controls
}  // namespace KPN
