// The video control menu: a native window over the bottom of the video
// window with a row of buttons (rewind, play/pause, loop), a position bar
// that seeks on touch and the elapsed and total time. It hides 4 seconds
// after the last touch unless pinned (audio without picture). One menu in
// the process at a time; GUI thread only. Touches reach it through the
// video player, whose area it lies in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/windows/NativeChildWindow.h"
#include "platform/guikit/CGUIAnimatable.h"

namespace KPN {
namespace Controls {

class MediaPlayer;

class VideoMenuButton {
 public:
  enum Command { Rewind = 0x410, PlayPause = 0x412, Loop = 0x413 };
  VideoMenuButton(int index, Command command) : m_index(index), m_command(command) {}
  virtual ~VideoMenuButton() = default;
  // Whether the alternate picture shows (pause while running, loop on).
  virtual bool IsAlternate() const { return false; }
  int GetLeft() const { return 10 + 70 * m_index; }
  static constexpr int kTop = 40, kSize = 60;
  bool Contains(int x, int y) const { return x >= GetLeft() && x < GetLeft() + kSize && y >= kTop && y < kTop + kSize; }
  Command GetCommand() const { return m_command; }
  bool pressed = false;

 private:
  int m_index;
  Command m_command;
};

class VideoPlayPauseButton : public VideoMenuButton {
 public:
  VideoPlayPauseButton(int index, const MediaPlayer& player) : VideoMenuButton(index, PlayPause), m_player(player) {}
  bool IsAlternate() const override;

 private:
  const MediaPlayer& m_player;
};

class VideoLoopButton : public VideoMenuButton {
 public:
  VideoLoopButton(int index, const MediaPlayer& player) : VideoMenuButton(index, Loop), m_player(player) {}
  bool IsAlternate() const override;

 private:
  const MediaPlayer& m_player;
};

class VideoControlWindow : public CGUIAnimatable {
 public:
  static constexpr int kHeight = 110;
  // The commands of the buttons go to this handler (the video window's).
  typedef std::function<void(int command)> CommandHandler;

  // owner: the video window (the menu sits inside its rectangle).
  VideoControlWindow(std::uintptr_t parent, const NativeChildWindow& owner, MediaPlayer& player, int initialButtons,
                     CommandHandler handler);
  ~VideoControlWindow() override;

  // The process's menu (null when none).
  static VideoControlWindow* Current();
  static bool IsShown();

  enum ButtonKind { kRewindButton = 0, kPlayPauseButton = 1, kLoopButton = 2, kButtonKinds = 3 };
  void AddButton(int kind);
  std::size_t GetButtonCount() const { return m_buttons.size(); }
  int GetWidth() const { return m_width; }
  void Show(bool visible, bool pinned);
  bool IsVisible() const { return m_visible; }
  bool IsPinned() const { return m_pinned; }
  // Places the menu at the bottom centre of the owner and on top.
  void Place();
  void Paint();
  nativewin::Rect GetScreenRect() const;

  // Touches in the menu's own coordinates.
  void OnButtonDown(int x, int y);
  void OnMove(int x, int y);
  void OnButtonUp(int x, int y);
  // The seek position of a touch on the bar (x in menu coordinates).
  static uint32_t SeekTarget(uint32_t duration, int x, int width);
  // The time text of a position for a duration.
  static std::string TimeText(uint32_t seconds, uint32_t duration);
  // The length of the bar's fill for a position.
  static int BarFill(uint32_t position, uint32_t duration, int width);

  // The refresh of time and bar, and the hiding after the last touch.
  void DoAnimate(const eC_Value& times) override;

 private:
  void RestartHideTimer();
  void Fill(int left, int top, int right, int bottom, uint32_t colour);
  void DrawButton(const VideoMenuButton& button);
  void DrawText(int x, int y, const std::string& text, bool alignRight, int right);
  bool InBar(int x, int y) const;

  const NativeChildWindow& m_owner;
  MediaPlayer& m_player;
  CommandHandler m_handler;
  std::unique_ptr<NativeChildWindow> m_window;
  std::vector<std::unique_ptr<VideoMenuButton>> m_buttons;
  bool m_visible = false, m_pinned = false, m_seeking = false;
  int m_width;
  int m_barRight;
  uint32_t m_hideAt = 0;
  bool m_hideArmed = false;
};

}  // namespace Controls
}  // namespace KPN
