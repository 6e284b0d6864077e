// The HTML viewer's browser: a WebKitGTK view in a GTK plug that lives
// inside the viewer's native host window. GTK runs on the GUI thread; its
// main context is iterated from the main loop whenever it has work, so the
// runtime rests while no page changes. Without a display (or without
// GTK) no browser exists and the viewer shows its white area.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace KPN {
namespace Controls {

class WebBrowserSite {
 public:
  // host: the native window id to embed into; width, height in pixels.
  WebBrowserSite(std::uintptr_t host, int width, int height);
  ~WebBrowserSite();
  WebBrowserSite(const WebBrowserSite&) = delete;
  WebBrowserSite& operator=(const WebBrowserSite&) = delete;

  bool HasBrowser() const;
  void Navigate(const std::string& url);
  void SetRect(int width, int height);
  // Shows or hides the browser inside the host.
  void ShowBrowser(bool visible);
  // Called on the GUI thread when a page has finished loading.
  void SetDocumentCompleteHandler(std::function<void()> handler);

  // GTK's pending work, run from the main loop (also by tests).
  static void IterateToolkit();
  // Whether the web process runs in its sandbox (on unless
  // KAVENO_WEB_SANDBOX=0 switches it off where it cannot run).
  static bool IsSandboxed();

 private:
  struct Browser;
  std::unique_ptr<Browser> m_browser;
};

}  // namespace Controls
}  // namespace KPN
