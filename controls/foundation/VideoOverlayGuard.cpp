#include "controls/foundation/VideoOverlayGuard.h"

namespace KPN {
namespace Controls {

namespace {
MediaCoverAbs* g_cover = nullptr;
}

void VideoOverlayGuard::Install(MediaCoverAbs* cover) { g_cover = cover; }

VideoOverlayGuard::VideoOverlayGuard() : m_cover(g_cover) {
  if (m_cover) m_cover->Cover();
}

VideoOverlayGuard::~VideoOverlayGuard() {
  // A cover that went meanwhile (the screen manager's end) is not called.
  if (m_cover && m_cover == g_cover) m_cover->Uncover(m_restore);
}

}  // namespace Controls
}  // namespace KPN
