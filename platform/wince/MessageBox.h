// Message boxes: an SDL message box when a display is present, otherwise
// the text on standard error, so that a run without display never blocks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/wince/WinTypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

namespace wince {

// True when programs of this process can show windows (X11 or Wayland, SDL
// not told to render off-screen, and the display not lost).
bool HasDisplay();

// Shows the box with its single OK button and returns when it is closed
// (true), or writes "caption: text" to standard error when there is no
// display or the box cannot be shown (false).
bool ShowMessageBox(const std::string& caption, const std::string& text, UINT style);

// Ends the program's boxes for good, from any thread (a termination
// request): the open ones close as if confirmed, and a box asked for later
// is not shown (its text goes to standard error), for nobody is left to
// confirm it. The waits for the boxes' OK then return.
void EndMessageBoxes();

// True once EndMessageBoxes was called.
bool AreMessageBoxesEnded();

// The text broken into lines of at most maxCharacters characters (UTF-8),
// at blanks where there are any; its own line ends stay.
std::string WrapMessageText(const std::string& text, std::size_t maxCharacters);

// Called on the box's thread after a box was closed: the display drops the
// input that reached the other windows while the box was up, as modal boxes
// do (taps of an impatient operator must not fire afterwards).
void SetModalBoxClosedHook(std::function<void()> hook);

// Runs the box's calls of the windowing library; false when the display was
// gone before or went while they ran (they are left at once then, since the
// library cannot go on past a broken connection). Set by the display's
// watch; without one the calls run as they are.
void SetMessageBoxGuard(std::function<bool(const std::function<void()>&)> guard);

}  // namespace wince
