#include "controls/media/WebBrowserSite.h"

#include <cstdlib>
#include <cstring>

#include "controls/media/OpenedLibrary.h"
#include "platform/wince/MessageQueue.h"
#include "render/CurrentContextGuard.h"
#include "utility/Log.h"
#include "utility/WorkQueue.h"

// Last: the X11 headers that GTK brings define names such as None.
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

namespace KPN {
namespace Controls {

namespace {

const char kChannel[] = "Html";
// A pass of the main loop runs at most this many GTK dispatches, so that a
// busy page cannot hold the GUI thread.
const int kDispatchesPerPass = 200;

bool g_iterationPosted = false;

// GTK and WebKitGTK are opened on the first HTML viewer, not linked: their
// loading and relocation is most of a start's time before the first screen,
// and a project without an HTML viewer never needs them. GLib and GObject
// stay linked (the media player uses them too).
struct Toolkit {
// One entry a line, as the formatter would not keep them.
// clang-format off
#define KPN_TOOLKIT_FUNCTIONS(X) \
  X(gtk_disable_setlocale) \
  X(gtk_init_check) \
  X(gtk_plug_new) \
  X(gtk_container_add) \
  X(gtk_widget_set_size_request) \
  X(gtk_widget_destroy) \
  X(gtk_window_resize) \
  X(gtk_widget_show_all) \
  X(gtk_widget_get_window) \
  X(gtk_widget_hide) \
  X(gdk_window_show) \
  X(gdk_display_get_default) \
  X(gdk_display_sync) \
  X(gdk_x11_display_error_trap_push) \
  X(gdk_x11_display_error_trap_pop_ignored) \
  X(webkit_web_context_get_default) \
  X(webkit_web_context_set_sandbox_enabled) \
  X(webkit_web_context_set_cache_model) \
  X(webkit_settings_new) \
  X(webkit_settings_set_hardware_acceleration_policy) \
  X(webkit_settings_set_javascript_can_open_windows_automatically) \
  X(webkit_web_view_new_with_settings) \
  X(webkit_web_view_stop_loading) \
  X(webkit_web_view_load_uri)
// clang-format on
#define KPN_TOOLKIT_POINTER(name) decltype(&::name) name = nullptr;
  KPN_TOOLKIT_FUNCTIONS(KPN_TOOLKIT_POINTER)
#undef KPN_TOOLKIT_POINTER

  // Opens the library (which brings GTK with it) and finds every function;
  // false, with the reason logged, when one is missing.
  bool Open() {
    const OpenedLibrary toolkit = {kChannel, "WebKitGTK", "no HTML viewer pages", kq::Logger::Log::Warning};
    void* library = toolkit.Open(kLibrary);
    if (!library) return false;
#define KPN_TOOLKIT_FIND(name) \
  if (!toolkit.Find(library, name, #name)) return false;
    KPN_TOOLKIT_FUNCTIONS(KPN_TOOLKIT_FIND)
#undef KPN_TOOLKIT_FIND
    // The library stays open for the life of the process: GTK cannot be
    // unloaded once it ran.
    return true;
  }

  static constexpr const char* kLibrary = "libwebkit2gtk-4.1.so.0";
};
#undef KPN_TOOLKIT_FUNCTIONS

// The toolkit's functions; only used once EnsureToolkit() succeeded.
Toolkit g_toolkit;

// GTK's main context has work: the main loop runs it on its next pass.
void WakeForToolkit() {
  if (g_iterationPosted || !g_main_context_pending(nullptr)) return;
  g_iterationPosted = true;
  Utility::WorkQueue::Instance().Post([] { WebBrowserSite::IterateToolkit(); });
}

bool EnsureToolkit() {
  static const bool ready = [] {
    if (!std::getenv("DISPLAY")) return false;
    if (!g_toolkit.Open()) return false;
    // No accessibility bus: nobody reads the panel's pages aloud.
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    // The runtime formats numbers in its own way: GTK leaves the locale alone.
    g_toolkit.gtk_disable_setlocale();
    if (!g_toolkit.gtk_init_check(nullptr, nullptr)) {
      KPN_LOG(kq::Logger::Log::Warning, kChannel) << "GTK cannot start: no HTML viewer pages\n";
      return false;
    }
    WebKitWebContext* context = g_toolkit.webkit_web_context_get_default();
    g_toolkit.webkit_web_context_set_sandbox_enabled(context, WebBrowserSite::IsSandboxed());
    g_toolkit.webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // The GUI thread looks for GTK's work while it waits for messages.
    wince::SetPumpListener(&WakeForToolkit);
    return true;
  }();
  return ready;
}

}  // namespace

struct WebBrowserSite::Browser {
  GtkWidget* plug = nullptr;
  GtkWidget* view = nullptr;
  std::function<void()> onComplete;
  gulong handler = 0;

  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    Browser* self = static_cast<Browser*>(data);
    if (event == WEBKIT_LOAD_FINISHED && self->onComplete) self->onComplete();
  }
};

bool WebBrowserSite::IsSandboxed() {
  const char* setting = std::getenv("KAVENO_WEB_SANDBOX");
  return !(setting && std::strcmp(setting, "0") == 0);
}

void WebBrowserSite::IterateToolkit() {
  // The toolkit may make GL contexts of its own current on this thread.
  const Rnd::CurrentContextGuard context;
  g_iterationPosted = false;
  for (int i = 0; i < kDispatchesPerPass && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
  // Work left over (or arriving meanwhile) is run on the next pass.
  WakeForToolkit();
}

WebBrowserSite::WebBrowserSite(std::uintptr_t host, int width, int height) {
  const Rnd::CurrentContextGuard context;
  if (!host || !EnsureToolkit()) return;
  std::unique_ptr<Browser> b(new Browser);
  b->plug = g_toolkit.gtk_plug_new(static_cast<::Window>(host));
  if (!b->plug) return;
  WebKitSettings* settings = g_toolkit.webkit_settings_new();
  // llvmpipe composites slower than it draws.
  g_toolkit.webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The page shows no dialogs of its own.
  g_toolkit.webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  b->view = g_toolkit.webkit_web_view_new_with_settings(settings);
  g_object_unref(settings);
  b->handler = g_signal_connect(b->view, "load-changed", G_CALLBACK(&Browser::OnLoadChanged), b.get());
  g_toolkit.gtk_container_add(reinterpret_cast<GtkContainer*>(b->plug), b->view);
  g_toolkit.gtk_widget_set_size_request(b->plug, width, height);
  m_browser = std::move(b);
  ShowBrowser(true);
}

WebBrowserSite::~WebBrowserSite() {
  if (!m_browser) return;
  const Rnd::CurrentContextGuard context;
  g_signal_handler_disconnect(m_browser->view, m_browser->handler);
  g_toolkit.webkit_web_view_stop_loading(reinterpret_cast<WebKitWebView*>(m_browser->view));
  // The plug's window goes before the host window it lies in (which another
  // connection destroys next); whatever the server says about windows gone
  // meanwhile is no error of ours.
  GdkDisplay* display = g_toolkit.gdk_display_get_default();
  g_toolkit.gdk_x11_display_error_trap_push(display);
  g_toolkit.gtk_widget_destroy(m_browser->plug);
  g_toolkit.gdk_display_sync(display);
  g_toolkit.gdk_x11_display_error_trap_pop_ignored(display);
  // What the destruction left for the main context.
  WakeForToolkit();
}

bool WebBrowserSite::HasBrowser() const { return m_browser != nullptr; }

void WebBrowserSite::Navigate(const std::string& url) {
  if (!m_browser) return;
  const Rnd::CurrentContextGuard context;
  // A plain path (a file chosen from a folder) is given as its file URI.
  gchar* uri = !url.empty() && url[0] == '/' ? g_filename_to_uri(url.c_str(), nullptr, nullptr) : nullptr;
  g_toolkit.webkit_web_view_load_uri(reinterpret_cast<WebKitWebView*>(m_browser->view), uri ? uri : url.c_str());
  g_free(uri);
  WakeForToolkit();
}

void WebBrowserSite::SetRect(int width, int height) {
  if (!m_browser) return;
  const Rnd::CurrentContextGuard context;
  g_toolkit.gtk_widget_set_size_request(m_browser->plug, width, height);
  g_toolkit.gtk_window_resize(reinterpret_cast<GtkWindow*>(m_browser->plug), width > 0 ? width : 1,
                              height > 0 ? height : 1);
  WakeForToolkit();
}

void WebBrowserSite::ShowBrowser(bool visible) {
  if (!m_browser) return;
  const Rnd::CurrentContextGuard context;
  if (visible) {
    g_toolkit.gtk_widget_show_all(m_browser->plug);
    // The host is no socket that maps its plug: the plug maps itself.
    if (GdkWindow* window = g_toolkit.gtk_widget_get_window(m_browser->plug)) g_toolkit.gdk_window_show(window);
  } else {
    g_toolkit.gtk_widget_hide(m_browser->plug);
  }
  WakeForToolkit();
}

void WebBrowserSite::SetDocumentCompleteHandler(std::function<void()> handler) {
  if (m_browser) m_browser->onComplete = std::move(handler);
}

}  // namespace Controls
}  // namespace KPN
