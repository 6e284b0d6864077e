#include "render/ModelWeb.h"

#include "platform/guikit/GUIGesture.h"

namespace Ux {

ModelWeb::ModelWeb(const std::shared_ptr<Wnd::Window>& window, MainLoopServices& services)
    : ModelBase(window, services), m_gestures(*this, services) {
  guikit::EnableGestures(m_window, guikit::TGF_GID_ALL, 1);
}

bool ModelWeb::WaitForMessage(guikit::Msg& msg, eC_UInt waitMs) {
  uint32_t wait = waitMs;
  if (!RunHousekeeping(wait, StepKind{false, 25, false})) return KitBlockingWait(msg, wait);
  m_step.CheckFirstScreen();
  const bool got = KitBlockingWait(msg, wait);
  RunWorkOfWake(got, msg);
  return got;
}

CGUIEvent* ModelWeb::CreateEventFromMessage(const guikit::Msg& msg) {
  if (CGUIEvent* gesture = GestureEvent(msg)) return gesture;
  // As on the panel, the gestures make the double clicks: one the kit made
  // by its own clock would be dropped there (a lost press) when the
  // gestures' clock finds the touches too far apart.
  if (msg.message == guikit::MSG_LBUTTONDOWN) ClearClickMemory();
  return CGUIInputWindows::CreateEventFromMessage(msg);
}

void ModelWeb::ReleaseDropped() {
  ModelBase::ReleaseDropped();
  m_gestures.ReleaseUnseen();
}

CGUIEvent* ModelWeb::GetEvent(eC_UInt waitMs) {
  CGUIEvent* event = FetchEvent(waitMs);
  ReportTouchPosition(event);
  m_gestures.Filter(event);
  m_gestures.Synthesize(event);
  return event;
}

}  // namespace Ux
