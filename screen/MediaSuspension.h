// What the screen manager keeps while something covers the current screen
// (a pop-up, the help screen, the system message banner, an image
// overlay): the screen's video player, deactivated, and its HTML viewers,
// suspended. Its end posts the GUI requests that bring them back (kind
// `kActivateMedia` for the player, kind `kScreenMedia` with flag 1 for the
// viewers), unless the screen changed meanwhile.
#pragma once

#include <cstdint>

namespace KPN {
namespace Controls {
class Control;
class ScreenContainer;
}  // namespace Controls
namespace Utility {
class GuiRequestList;
}
}  // namespace KPN

class MediaSuspension {
 public:
  // media: the screen whose video is taken away (the help screen when one
  // is shown, else the current screen); screen: the current screen.
  MediaSuspension(KPN::Controls::ScreenContainer* media, KPN::Controls::ScreenContainer* screen,
                  KPN::Utility::GuiRequestList* requests);
  ~MediaSuspension();
  MediaSuspension(const MediaSuspension&) = delete;
  MediaSuspension& operator=(const MediaSuspension&) = delete;

  void SetRestore(bool restore) { m_restore = restore; }
  KPN::Controls::Control* GetVideo() const { return m_video; }
  KPN::Controls::ScreenContainer* GetScreen() const { return m_screen; }

  // The argument of a kind `kScreenMedia` request for the screen.
  static intptr_t ScreenArgument(KPN::Controls::ScreenContainer* screen);

 private:
  KPN::Controls::Control* m_video = nullptr;
  KPN::Controls::ScreenContainer* m_screen;
  KPN::Utility::GuiRequestList* m_requests;
  bool m_restore = true;
};
