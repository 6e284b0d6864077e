/*
 * Draws the control menu as plain filled rectangles in a native child window of its own and turns
 * touches into commands and seeks. A touch on a button ends in the handler given at construction,
 * while one on the bar moves the player directly. Show places and paints the window and starts a
 * periodic step that repaints it and hides an unpinned menu once its deadline has passed. Painting
 * reads position, loop and play state from the player each time, so the menu keeps no copy that
 * could go stale.
 */
#include "controls/media/VideoControlWindow.h"

#include <cstdio>

#include "controls/media/MediaPlayer.h"
#include "platform/wince/Time.h"

namespace KPN {
namespace Controls {

namespace {

// Set by the constructor and cleared by the destructor only if it still names that menu, so a
// newer menu keeps its registration when an older one goes.
VideoControlWindow* g_menu = nullptr;
bool g_menuShown = false;

const uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kBar = 0xFF0606B8u;
const uint32_t kButton = 0xFFC0C0C0u, kPressed = 0xFF808080u, kLoopOn = 0xFF2060E0u;
const uint32_t kHideMs = 4000, kRefreshMs = 200;

// Digits and the colon of the time texts, 3 x 5 dots each (rows top down,
// bit 2 the left dot).
const uint8_t kGlyphs[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 2, 0, 2, 0},
};
// Pixels per dot: a digit is 6 x 10 pixels, and the advance of 4 dots leaves a gap of one dot.
const int kDot = 2;

}  // namespace

bool VideoPlayPauseButton::IsAlternate() const { return m_player.GetState() == MediaPlayer::Running; }

bool VideoLoopButton::IsAlternate() const { return m_player.GetLoop(); }

// initialButtons has to equal the number of buttons added later: m_barRight is worked out only
// here, while AddButton recomputes m_width. Three buttons give a width of 220 and a bar ending at
// 210.
VideoControlWindow::VideoControlWindow(std::uintptr_t parent, const NativeChildWindow& owner, MediaPlayer& player,
                                       int initialButtons, CommandHandler handler)
    : m_owner(owner), m_player(player), m_handler(std::move(handler)), m_width(initialButtons * 70 + 10) {
  m_barRight = m_width - 10;
  m_window.reset(new NativeChildWindow(parent, CGUIRect(0, 0, eC_FromInt(m_width), eC_FromInt(kHeight)),
                                       "VideoControlWindow", "VideoControlWindow", kWhite));
  g_menu = this;
  g_menuShown = false;
}

VideoControlWindow::~VideoControlWindow() {
  // The periodic step goes first because it paints into the window destroyed below.
  StopAnimation();
  if (g_menu == this) {
    g_menu = nullptr;
    g_menuShown = false;
  }
  m_window->Destroy();
}

VideoControlWindow* VideoControlWindow::Current() { return g_menu; }

bool VideoControlWindow::IsShown() { return g_menuShown; }

// The index fixes the button's place: the third has index 2 and spans 150 to 210, which leaves a
// margin of 10 in a width of 220. An unknown kind changes nothing.
void VideoControlWindow::AddButton(int kind) {
  const int index = static_cast<int>(m_buttons.size());
  switch (kind) {
    case kRewindButton: m_buttons.emplace_back(new VideoMenuButton(index, VideoMenuButton::Rewind)); break;
    case kPlayPauseButton: m_buttons.emplace_back(new VideoPlayPauseButton(index, m_player)); break;
    case kLoopButton: m_buttons.emplace_back(new VideoLoopButton(index, m_player)); break;
    default: return;
  }
  m_width = static_cast<int>(m_buttons.size()) * 70 + 10;
}

// Maps the span from 10 to width - 10 onto the duration and clamps at both ends. For 60 seconds
// and a width of 220, x = 110 gives 60 * 100 / 200 = 30. The first test keeps the divisor above 0.
uint32_t VideoControlWindow::SeekTarget(uint32_t duration, int x, int width) {
  if (width <= 20) return 0;
  const double at = static_cast<double>(duration) * (x - 10) / (width - 20);
  if (at <= 0) return 0;
  return at >= duration ? duration : static_cast<uint32_t>(at);
}

// The room inside the frame is width - 22: a margin of 10 and a frame line of 1 on each side.
// Second 30 of 60 at width 220 fills 99 pixels; an unknown duration or the start still shows 1.
int VideoControlWindow::BarFill(uint32_t position, uint32_t duration, int width) {
  // In floating point: whole seconds divided as integers fill nothing
  // until the end.
  const int fill = duration ? static_cast<int>(static_cast<double>(position) / duration * (width - 22)) : 0;
  return fill == 0 ? 1 : fill;
}

// The duration picks the form, so elapsed and total time match: 65 seconds reads 01:05 in a file
// of 600 seconds and 00:01:05 in one of 3725.
std::string VideoControlWindow::TimeText(uint32_t seconds, uint32_t duration) {
  char text[20];
  if (duration < 3600)
    std::snprintf(text, sizeof text, "%.2u:%.2u", (seconds / 60) % 100, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%.2u:%.2u:%.2u", (seconds / 3600) % 100, (seconds / 60) % 60, seconds % 60);
  return text;
}

nativewin::Rect VideoControlWindow::GetScreenRect() const {
  return nativewin::WindowSystem::Instance().GetRect(m_window->GetHandle());
}

// The flags are set first because Place and Paint return at once while m_visible is false. Pinning
// also drops a deadline armed earlier.
void VideoControlWindow::Show(bool visible, bool pinned) {
  m_visible = visible;
  m_pinned = pinned;
  g_menuShown = visible;
  if (visible) {
    if (!pinned)
      RestartHideTimer();
    else
      m_hideArmed = false;
    Place();
    m_window->Show(true);
    Paint();
    StartAnimation(kRefreshMs);
  } else {
    StopAnimation();
    m_hideArmed = false;
    m_window->Show(false);
  }
}

void VideoControlWindow::Place() {
  if (!m_visible) return;
  const nativewin::Rect owner = nativewin::WindowSystem::Instance().GetRect(m_owner.GetHandle());
  // Centred, with 4 pixels left below the menu's 110.
  const int x = owner.left + owner.Width() / 2 - m_width / 2, y = owner.top + owner.Height() - 114;
  m_window->SetRect(CGUIRect(eC_FromInt(x), eC_FromInt(y), eC_FromInt(x + m_width), eC_FromInt(y + kHeight)), false);
  m_window->BringToTop();
}

void VideoControlWindow::RestartHideTimer() {
  m_hideAt = GetTickCount() + kHideMs;
  m_hideArmed = true;
}

void VideoControlWindow::DoAnimate(const eC_Value&) {
  // The signed difference stays right when the 32-bit tick count wraps: with a deadline of 0x10
  // and a count of 0xFFFFFFF0 it is -32, so the menu stays.
  if (m_hideArmed && static_cast<int32_t>(GetTickCount() - m_hideAt) >= 0) {
    Show(false, false);
    return;
  }
  Paint();
}

void VideoControlWindow::Fill(int left, int top, int right, int bottom, uint32_t colour) {
  if (m_window->GetHandle())
    nativewin::WindowSystem::Instance().FillRect(m_window->GetHandle(), nativewin::Rect{left, top, right, bottom},
                                                 colour);
}

// With alignRight, x is ignored and the text ends at right: five characters take 40 pixels, so
// with right = 210 they start at 170. A character without a glyph leaves a blank.
void VideoControlWindow::DrawText(int x, int y, const std::string& text, bool alignRight, int right) {
  const int advance = 4 * kDot;
  if (alignRight) x = right - static_cast<int>(text.size()) * advance;
  for (char c : text) {
    const int glyph = c == ':' ? 10 : c - '0';
    if (glyph >= 0 && glyph <= 10)
      for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
          if (kGlyphs[glyph][row] & (4 >> column))
            Fill(x + column * kDot, y + row * kDot, x + (column + 1) * kDot, y + (row + 1) * kDot, kBlack);
    x += advance;
  }
}

void VideoControlWindow::DrawButton(const VideoMenuButton& button) {
  const int l = button.GetLeft(), t = VideoMenuButton::kTop, s = VideoMenuButton::kSize;
  Fill(l, t, l + s, t + s, button.pressed ? kPressed : kButton);
  const int cx = l + s / 2, cy = t + s / 2;
  auto triangle = [&](int left, int width, bool pointsRight) {
    // A triangle of horizontal strips, 2 pixels each.
    for (int dy = -16; dy < 16; dy += 2) {
      // Measured from the edge of the strip farther from the middle, which makes both halves
      // mirror each other: dy = -2 and dy = 0 both reach 28 * 14 / 16 = 24, and the outermost
      // strips reach 0.
      const int reach = width * (16 - (dy < 0 ? -dy : dy + 2)) / 16;
      if (pointsRight)
        Fill(left, cy + dy, left + reach, cy + dy + 2, kBlack);
      else
        Fill(left + width - reach, cy + dy, left + width, cy + dy + 2, kBlack);
    }
  };
  switch (button.GetCommand()) {
    case VideoMenuButton::Rewind:
      Fill(cx - 16, cy - 16, cx - 12, cy + 16, kBlack);
      triangle(cx - 12, 28, false);
      break;
    case VideoMenuButton::PlayPause:
      if (button.IsAlternate()) {
        Fill(cx - 12, cy - 16, cx - 4, cy + 16, kBlack);
        Fill(cx + 4, cy - 16, cx + 12, cy + 16, kBlack);
      } else {
        triangle(cx - 12, 28, true);
      }
      break;
    case VideoMenuButton::Loop: {
      const uint32_t ring = button.IsAlternate() ? kLoopOn : kBlack;
      Fill(cx - 16, cy - 12, cx + 16, cy - 8, ring);
      Fill(cx - 16, cy + 8, cx + 16, cy + 12, ring);
      Fill(cx - 16, cy - 12, cx - 12, cy + 12, ring);
      Fill(cx + 12, cy - 12, cx + 16, cy + 12, ring);
      break;
    }
  }
}

void VideoControlWindow::Paint() {
  if (!m_visible) return;
  Fill(0, 0, m_width, kHeight, kWhite);
  for (const auto& button : m_buttons) DrawButton(*button);
  if (!m_player.IsClosed()) {
    const uint32_t d = m_player.GetDuration(), t = m_player.GetPosition();
    DrawText(10, 25, TimeText(t, d), false, 0);
    DrawText(0, 25, TimeText(d, d), true, m_width - 10);
    // The bar's frame and its fill.
    Fill(10, 10, m_width - 10, 11, kBlack);
    Fill(10, 19, m_width - 10, 20, kBlack);
    Fill(10, 10, 11, 20, kBlack);
    Fill(m_width - 11, 10, m_width - 10, 20, kBlack);
    Fill(11, 11, 11 + BarFill(t, d, m_width), 19, kBar);
  }
}

// The touch zone is 30 pixels high around a bar drawn from 10 to 20 and ends above the buttons,
// which start at 40.
bool VideoControlWindow::InBar(int x, int y) const { return x >= 10 && x < m_barRight && y >= 0 && y < 30; }

void VideoControlWindow::OnButtonDown(int x, int y) {
  if (!m_pinned) RestartHideTimer();
  for (auto& button : m_buttons)
    if (button->Contains(x, y)) {
      button->pressed = true;
      break;
    }
  if (InBar(x, y)) {
    m_player.SetPosition(SeekTarget(m_player.GetDuration(), x, m_width));
    m_seeking = true;
  }
  Paint();
}

// A seek begun on the bar lasts until release: outside the bar the position merely stops
// following. Without a seek, sliding off a button releases it, and sliding back does not press it
// again.
void VideoControlWindow::OnMove(int x, int y) {
  if (m_seeking) {
    if (InBar(x, y)) m_player.SetPosition(SeekTarget(m_player.GetDuration(), x, m_width));
    if (!m_pinned) RestartHideTimer();
  } else {
    for (auto& button : m_buttons)
      if (!button->Contains(x, y)) button->pressed = false;
  }
  Paint();
}

void VideoControlWindow::OnButtonUp(int x, int y) {
  if (!m_pinned) RestartHideTimer();
  for (auto& button : m_buttons) {
    const bool fire = button->Contains(x, y) && button->pressed;
    // Cleared before the handler runs, since the handler may repaint the menu and would show the
    // button still pressed.
    button->pressed = false;
    if (fire && m_handler) m_handler(button->GetCommand());
  }
  m_seeking = false;
  Paint();
}

}  // namespace Controls
}  // namespace KPN
