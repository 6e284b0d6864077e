/*
 * Shows a page in a browser hosted by a native window over the control, while the control itself
 * paints white and a frame. m_drawPhase drives the loading: SetUrl and SetActive set it to 0, the
 * next DoDraw paints, moves it to 1 and has NavigateStep posted, which moves it to 2 and
 * navigates. The site's document-complete handler then shows the window. Deactivation destroys
 * browser and window, so a later activation starts again from phase 0.
 */
#include "controls/media/HtmlViewer.h"

#include <map>

#include "controls/foundation/FrameLayer.h"
#include "controls/foundation/Layer.h"
#include "controls/media/WebBrowserSite.h"
#include "controls/media/WebcamHttp.h"
#include "controls/windows/NativeChildWindow.h"
#include "device/GuiRequestList.h"
#include "project/file/ByteFields.h"
#include "project/values/StringValue.h"
#include "project/values/Value.h"
#include "project/values/ValueText.h"
#include "render/DrawRenderer.h"
#include "sysmsg/SystemMessage.h"
#include "utility/FileFunctions.h"
#include "utility/WorkQueue.h"

namespace KPN {
namespace Controls {

namespace {

typedef Utility::GuiRequestList Requests;

// The active host windows and their viewers.
std::map<nativewin::Handle, HtmlViewer*>& ActiveHosts() {
  static std::map<nativewin::Handle, HtmlViewer*> hosts;
  return hosts;
}

// Drops the 16 fraction bits: 0x02808000, or 640.5, gives 640.
int Pixels(eC_Value v) { return v >> 16; }

}  // namespace

HtmlViewer::HtmlViewer(ScreenContainerAbs* owner, const uint8_t* header, const CGUIRect& rect, uint32_t urlText,
                       MediaEnvironmentAbs& environment, const TableColors& frameSettings, bool hasWindow, bool framed)
    : ScreenControl(nullptr, owner, header, false, false, false),
      m_environment(environment),
      m_viewerRect(rect),
      m_hasWindow(hasWindow),
      m_alive(std::make_shared<bool>(true)) {
  SetTypeId(kTypeId);
  if (header) {
    m_objectId = DeSer::U32At(header, kIndexOffset);
    SetIndex(static_cast<int32_t>(m_objectId));
  } else {
    SetRelXYPos(rect.GetX1(), rect.GetY1());
    SetWidth(rect.GetWidth());
    SetHeight(rect.GetHeight());
  }
  if (framed) {
    m_frame = CreateFrameLayer(this, frameSettings, header ? header[kFrameKindOffset] : 2, 1);
    SetFrameLayer(m_frame.get());
  }
  // Has to follow the frame's creation, as the border width is taken off the control's rectangle.
  UpdateViewerRect();
  m_url = m_environment.ResolvePath(m_environment.GetTableText(urlText));
}

HtmlViewer::~HtmlViewer() {
  // Expires first, so that a queued step or a page handler finds the viewer gone while the rest is
  // taken down.
  m_alive.reset();
  SetActive(false);
  if (m_fileName) UnsubscribeTag(m_fileName.get());
}

bool HtmlViewer::IsUrlAvailable(const std::string& url) {
  static const std::string kScheme = "file://";
  // A file chosen from a folder is a path of its own.
  if (!url.empty() && url[0] == '/') return Utility::PathExists(url);
  // Only the first 7 characters are compared; a web address, or an empty string, counts as
  // available without a test.
  if (url.compare(0, kScheme.size(), kScheme) != 0) return true;
  // The path after the scheme is the file's own (its leading "/" kept).
  return Utility::PathExists(Webcam::DecodePercent(url.substr(kScheme.size())));
}

void HtmlViewer::UpdateViewerRect() {
  m_viewerRect = NativeChildWindow::InnerRect(GetAbsRect(), m_frame ? m_frame->GetBorderWidth() : 0);
  if (m_window) {
    m_window->SetRect(m_viewerRect, false);
    if (m_site) m_site->SetRect(Pixels(m_viewerRect.GetWidth()), Pixels(m_viewerRect.GetHeight()));
  }
}

void HtmlViewer::CreateWindows() {
  if (!m_hasWindow) return;
  if (!m_window) {
    const std::string id = std::to_string(m_objectId);
    m_window.reset(new NativeChildWindow(m_environment.GetMainWindow(), m_viewerRect, "HtmlViewerWindow" + id,
                                         "HtmlViewerClass" + id, 0xFFFFFFFFu));
  }
  if (!m_site) {
    m_site.reset(
        new WebBrowserSite(m_window->GetNativeId(), Pixels(m_viewerRect.GetWidth()), Pixels(m_viewerRect.GetHeight())));
    // The handler holds a plain this; the weak reference makes it stop once the viewer is being
    // destroyed.
    std::weak_ptr<bool> alive = m_alive;
    m_site->SetDocumentCompleteHandler([this, alive] {
      if (!alive.lock() || !m_window) return;
      // The page covers the host from now on.
      m_window->SetForeignContent(m_site->HasBrowser());
      m_window->Show(true);
      m_window->BringToTop();
      m_site->ShowBrowser(true);
      m_pageShown = true;
    });
  }
}

void HtmlViewer::SetActive(bool active) {
  if (!active) {
    if (m_window) {
      ActiveHosts().erase(m_window->GetHandle());
      m_window->Show(false);
    }
    // The browser was created with the host window's id, so it goes before that window is
    // destroyed.
    m_site.reset();
    if (m_window) m_window->Destroy();
    m_window.reset();
    m_pageShown = false;
  } else {
    CreateWindows();
    if (m_window && m_site) {
      // emplace leaves an existing entry alone: activating an already active viewer keeps its
      // windows and only loads the page again, through phase 0.
      ActiveHosts().emplace(m_window->GetHandle(), this);
      UpdateViewerRect();
    }
  }
  m_drawPhase = 0;
  InvalidateArea();
}

void HtmlViewer::SetActiveCounted(bool resume) {
  if (IsInvisible()) {
    m_suspendCount = 0;
    return;
  }
  if (!resume) {
    ++m_suspendCount;
    SetActive(false);
    return;
  }
  // Suspensions nest: after two, the first resume leaves the count at 1 and returns, the second
  // reaches 0 and activates. A resume without a suspension gives -1, is set back to 0 and changes
  // nothing.
  if (--m_suspendCount > 0) return;
  if (m_suspendCount < 0) {
    m_suspendCount = 0;
    return;
  }
  SetActive(true);
}

void HtmlViewer::OnScreenActivated() {
  SetActive(!IsInvisible());
  m_suspendCount = 0;
  ScreenControl::OnScreenActivated();
}

void HtmlViewer::OnScreenLeft() {
  if (Requests* requests = m_environment.GetRequests()) {
    const intptr_t screen = reinterpret_cast<intptr_t>(GetOwner());
    requests->Remove(Requests::kScreenMedia, screen, 0);
    requests->Remove(Requests::kScreenMedia, screen, 1);
  }
  SetActive(false);
  m_suspendCount = 0;
  ScreenControl::OnScreenLeft();
}

void HtmlViewer::SetUrl(const std::string& url) {
  m_url = url;
  m_drawPhase = 0;
  m_urlErrorReported = false;
  if (!IsInvisible()) InvalidateArea();
}

Value* HtmlViewer::AttachFileDialog() {
  if (!m_fileName) {
    m_fileName.reset(MakeLocalStringValue(255, DataModel::StrEncoding::Utf8).release());
  } else {
    // Unsubscribed while it is emptied, so that the clearing is not taken for a choice of file.
    UnsubscribeTag(m_fileName.get());
    m_fileName->Set(std::string());
  }
  SubscribeTag(m_fileName.get());
  return m_fileName.get();
}

void HtmlViewer::OnTagChanged(DataModel::DataAbs* data) {
  if (m_fileName && Concerns(m_fileName.get(), data)) {
    const std::string name = m_fileName->ToString();
    if (!name.empty()) {
      std::string directory = m_directory;
      if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') directory += '/';
      SetUrl(directory + name);
    }
  }
  if (ApplyGeometryTags(data, false)) UpdateViewerRect();
  ApplyStateConditions(data, false);
  if (ApplyVisibilityConditions(data, false)) SetActive(!IsInvisible());
}

void HtmlViewer::NavigateStep() {
  // Cleared before any return, so that a later drawing can post a step again. If SetUrl or
  // SetActive has put the phase back to 0 meanwhile, this step does nothing more and the next
  // drawing posts a new one.
  m_stepPosted = false;
  if (m_drawPhase != 1) return;
  m_drawPhase = 2;
  if (!m_site || IsInvisible() || m_urlErrorReported) return;
  if (!IsUrlAvailable(m_url)) {
    SystemMessage::Error("URL " + m_url + " could not be loaded", SystemMessage::ActionContinue);
    m_urlErrorReported = true;
    return;
  }
  m_pageShown = false;
  m_site->Navigate(m_url);
}

eC_Bool HtmlViewer::DoDraw() {
  if (IsInvisible()) return false;
  UpdateViewerRect();
  // The phase stays as it is, so a page not yet requested waits until the viewer is at least one
  // pixel wide and high.
  if (Pixels(m_viewerRect.GetWidth()) < 1 || Pixels(m_viewerRect.GetHeight()) < 1) return false;
  if (m_drawPhase == 0) {
    DrawRenderer::FillRect(m_viewerRect.GetX1(), m_viewerRect.GetY1(), m_viewerRect.GetX2(), m_viewerRect.GetY2(),
                           0xFFFFFFFFu);
    m_drawPhase = 1;
    // The navigation follows the drawing, outside it: drawing never asks
    // for another drawing.
    if (!m_stepPosted) {
      // At most one step waits in the queue; it serves a newer URL too, as it reads m_url when it
      // runs.
      m_stepPosted = true;
      std::weak_ptr<bool> alive = m_alive;
      Utility::WorkQueue::Instance().Post([this, alive] {
        if (alive.lock()) NavigateStep();
      });
    }
  } else {
    DrawRenderer::FillRect(m_viewerRect.GetX1(), m_viewerRect.GetY1(), m_viewerRect.GetX2(), m_viewerRect.GetY2(),
                           0xFFFFFFFFu);
  }
  DrawState();
  if (m_frame) m_frame->Draw();
  return true;
}

}  // namespace Controls
}  // namespace KPN
