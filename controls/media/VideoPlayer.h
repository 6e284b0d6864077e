// The video player (item `ItemType::VideoPlayer`, and the video of a help screen): plays
// one video or audio file of the project in a native window over the
// control, with an optional control menu. The control draws its frame and
// background; the picture comes from the native window, shown only while
// the player is active. Only one player is active in the process at a time.
// Each screen remembers its player's file, position and play state, so that
// coming back resumes the video where it was left. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/foundation/ScreenControl.h"
#include "controls/foundation/TableColors.h"
#include "controls/media/MediaEnvironmentAbs.h"

class Value;

namespace KPN {
namespace Controls {

class Layer;
class MediaPlayer;
class NativeChildWindow;
class VideoControlWindow;

class VideoPlayer : public ScreenControl {
 public:
  static constexpr uint16_t kTypeId = 1021;
  static constexpr std::size_t kRecordSize = 12;
  static constexpr int kMaxWidth = 1920, kMaxHeight = 1080;

  struct Record {
    uint32_t fileText = 0xFFFFFFFFu;
    uint32_t background = 0;  // 0xAARRGGBB
    uint8_t flags = 0;
    bool ShowsMenu() const { return (flags & 0x04) != 0; }
    bool Loops() const { return (flags & 0x08) != 0; }
    bool StartsPlaying() const { return (flags & 0x10) != 0; }
    static Record Parse(const std::vector<uint8_t>& bytes);
  };

  // From a screen item: the control property record gives place and frame.
  VideoPlayer(ScreenContainerAbs* owner, const uint8_t* header, const Record& record, MediaEnvironmentAbs& environment,
              const TableColors& frameSettings, bool hasWindow);
  // The help screen's video: an explicit rectangle (16.16), frame kind `kFrameRaised`,
  // no file value and no subscriptions.
  VideoPlayer(const CGUIRect& rect, const Record& record, MediaEnvironmentAbs& environment,
              const TableColors& frameSettings, bool hasWindow);
  // A player still active is deactivated first.
  ~VideoPlayer() override;

  // The special functions.
  void Play();
  void Stop();
  void Pause();
  // Loads from the start and restores the play state.
  void LoadFile(const std::string& path);
  void SetDirectory(const std::string& directory);
  const std::string& GetDirectory() const { return m_directory; }
  // The value a file selection writes the chosen name into (emptied).
  Value* AttachFileDialog();

  void Activate();
  void Deactivate();
  void OnScreenOpen();
  void OnScreenClose();
  bool LoadVideo(bool rewind, bool restore);
  // 0 placed, 1 no picture, 2 too large.
  int FitVideo(int32_t& width, int32_t& height);
  void ShowVideoWindow();
  void HideVideoWindow();
  void ShowMenu(bool show);
  void SetCloseOnTouch(bool on) { m_closeOnTouch = on; }
  // The commands of the menu's buttons (lParam 3: toggles).
  void OnMenuCommand(int command, int argument);
  // The pipeline's news (end of stream).
  void OnMediaNotify();

  // Control and kit object.
  void OnTagChanged(DataModel::DataAbs* data) override;
  void OnScreenActivated() override;
  void OnScreenLeft() override;
  void DeactivateNativeMedia() override { Deactivate(); }
  void ActivateNativeMedia() override { Activate(); }
  eC_Bool DoDraw() override;
  eC_Bool DoButtonDown(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoButtonUp(const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoDrag(const eC_Value& dx, const eC_Value& dy, const eC_Value& x, const eC_Value& y) override;
  eC_Bool DoClick(const eC_Value& x, const eC_Value& y) override;

  // The GUI requests of the player (the argument is its control part):
  // `kActivateMedia` activates, `kLoadVideo` loads, `kVideoResolutionError` shows the resolution error.
  static void HandleRequest(int kind, intptr_t control);
  static VideoPlayer* Current();

  // State, for the screen manager and tests.
  int32_t GetDeactivationCount() const { return m_deactivationCount; }
  bool IsOpened() const { return m_opened; }
  bool IsWindowHidden() const { return m_windowHidden; }
  const std::string& GetFilePath() const { return m_filePath; }
  uint32_t GetSavedPosition() const { return m_savedPosition; }
  int32_t GetPlayState() const { return m_playState; }
  MediaPlayer* GetMediaPlayer() const { return m_media.get(); }
  NativeChildWindow* GetVideoWindow() const { return m_window.get(); }
  const CGUIRect& GetVideoRect() const { return m_videoRect; }
  const std::string& GetPendingError() const { return m_pendingError; }

 private:
  void Init(const Record& record, const TableColors& frameSettings, uint8_t frameKind);
  void UpdateVideoRect();
  void RestorePlayState();
  intptr_t RequestArgument() const;
  void Request(int kind);
  void Unrequest(int kind);
  uint32_t OwnerScreenId() const;
  std::string DefaultPath();
  // Touches on the menu, in its coordinates; false when not on it.
  bool MenuTouch(const eC_Value& x, const eC_Value& y, int phase);

  MediaEnvironmentAbs& m_environment;
  std::unique_ptr<Layer> m_frame;
  CGUIRect m_videoRect;
  std::string m_filePath, m_directory, m_pendingError;
  uint32_t m_fileText;
  uint32_t m_savedPosition = 0;
  uint32_t m_backgroundArgb;
  int32_t m_deactivationCount = 1;
  int32_t m_playState;
  std::unique_ptr<Value> m_fileName;
  Value* m_volumeTag = nullptr;
  bool m_opened = false, m_windowHidden = true, m_loop, m_menuEnabled, m_closeOnTouch = false, m_hasWindow;
  bool m_helpForm;
  bool m_loadPending = false;
  std::unique_ptr<NativeChildWindow> m_window;
  std::unique_ptr<MediaPlayer> m_media;
};

}  // namespace Controls
}  // namespace KPN
