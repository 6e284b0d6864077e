/*
 * Takes native media off a covered screen for the lifetime of one object: the constructor stops it
 * directly, while the destructor only queues requests.
 */
#include "screen/MediaSuspension.h"

#include <vector>

#include "controls/foundation/Control.h"
#include "controls/foundation/screens/ScreenContainer.h"
#include "device/GuiRequestList.h"

namespace {

const uint16_t kHtmlViewer = 1023;
const int32_t kFirst = 0xFFFF;

}  // namespace

intptr_t MediaSuspension::ScreenArgument(KPN::Controls::ScreenContainer* screen) {
  // The cast to the base class fixes which address becomes the number;
  // ScreenManager::SetScreenMediaActive compares against this result, so senders must build it
  // here.
  return reinterpret_cast<intptr_t>(static_cast<KPN::Controls::ScreenContainerAbs*>(screen));
}

MediaSuspension::MediaSuspension(KPN::Controls::ScreenContainer* media, KPN::Controls::ScreenContainer* screen,
                                 KPN::Utility::GuiRequestList* requests)
    : m_screen(screen), m_requests(requests) {
  if (media) m_video = media->FindControl1021(kFirst);
  if (m_video) m_video->DeactivateNativeMedia();
  if (m_screen) {
    std::vector<KPN::Controls::Control*> viewers;
    m_screen->CollectControls(kHtmlViewer, viewers);
    for (KPN::Controls::Control* viewer : viewers) viewer->SuspendNativeWindows(false);
  }
}

MediaSuspension::~MediaSuspension() {
  // ScreenManager::Uncover clears the restore flag when another screen has become current, so
  // nothing is resumed on a screen already left.
  if (!m_restore || !m_requests) return;
  typedef KPN::Utility::GuiRequestList Requests;
  if (m_video) m_requests->Add(Requests::kActivateMedia, 1, reinterpret_cast<intptr_t>(m_video), 0);
  if (m_screen) m_requests->Add(Requests::kScreenMedia, 1, ScreenArgument(m_screen), 1);
}
