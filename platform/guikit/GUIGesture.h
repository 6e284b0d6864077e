// The platform's touch gestures. A window asks for them (EnableGestures);
// the input pump then turns the mouse wheel into scroll gestures and a drag
// of two or more fingers into pan gestures, each run of them followed by an
// end gesture, and posts them to the window as gesture messages
// (MSG_GESTURE) whose lParam points to the gesture's record. A record stays
// readable until 64 later gestures have been posted.
#pragma once

#include "platform/guikit/GUIMessages.h"

#include <cstdint>

namespace guikit {

struct GestureInfo {
  uint32_t id = 0;
  uint32_t flags = 0;  // GF_INERTIA: an inertia report after the fingers left
  int x = 0, y = 0;    // location, window pixels
  uint64_t arguments = 0;
};

constexpr uint32_t GID_BEGIN = 1;
constexpr uint32_t GID_END = 2;
constexpr uint32_t GID_PAN = 4;
constexpr uint32_t GID_SCROLL = 8;
constexpr uint32_t GID_DIRECTMANIPULATION = 12;
constexpr uint32_t GF_INERTIA = 2;
// The gesture kinds a window can ask for.
constexpr uint32_t TGF_GID_ALL = 0x10;

// Scroll direction in bits 16 to 19 of the arguments' upper half; the
// signed amount (wheel steps) in its low 16 bits.
enum ScrollDirection : uint32_t { kScrollUp = 1, kScrollDown = 2, kScrollLeft = 3, kScrollRight = 4 };
uint64_t ScrollArguments(ScrollDirection direction, int16_t amount);

// False (last error ERROR_INVALID_WINDOW_HANDLE) for a window that does not exist.
bool EnableGestures(HWND window, uint32_t flags, uint32_t scope);
bool AreGesturesEnabled(HWND window);
// Posts the gesture when the window asked for gestures.
bool PostGesture(HWND window, const GestureInfo& info);

// The record that the runtime's touch-gesture event (kind 20) points to: the
// gesture the touch layer made of the platform's messages, read by the
// controls' gesture listeners. Kind 1 (pinch) carries the distance between
// the fingers, kind 2 (pan) a direction code and an amount.
struct TouchGestureRecord {
  enum Kind : int32_t { kPinch = 1, kPan = 2 };
  int32_t x = 0, y = 0;
  int32_t distance = 0;
  int32_t direction = 0;
  int32_t amount = 0;
  bool active = false;
  int32_t kind = 0;
};

}  // namespace guikit
