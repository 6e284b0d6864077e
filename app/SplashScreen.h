// The splash screen that shows the boot progress of a runtime process. Boot
// steps and other subsystems talk to it through one process-wide singleton;
// processes without a GUI install the null model, so the same calls do
// nothing there. A model can rebuild itself later through its phoenix.
#pragma once

#include "platform/guikit/CGUIImageData.h"
#include "platform/guikit/GUIPictureWindow.h"
#include "platform/guikit/GUITextPainter.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SplashScreenPhoenixAbs;

class SplashScreenModelAbs {
 public:
  virtual ~SplashScreenModelAbs() {}
  virtual void SetText(const char* text) = 0;
  virtual void Repaint() = 0;
  // Returns once what SetText and Repaint handed over last is on the
  // display (a model without one returns at once).
  virtual void WaitShown() {}
  virtual void CreatePhoenix(boost::shared_ptr<SplashScreenPhoenixAbs>& phoenix) = 0;
};

class SplashScreenPhoenixAbs {
 public:
  virtual ~SplashScreenPhoenixAbs() {}
  virtual boost::shared_ptr<SplashScreenModelAbs> Create(bool parentOnForeground, bool alternate) = 0;
};

template <class T>
class SplashScreenPhoenix : public SplashScreenPhoenixAbs {
 public:
  boost::shared_ptr<SplashScreenModelAbs> Create(bool parentOnForeground, bool alternate) override {
    return boost::make_shared<T>(parentOnForeground, alternate);
  }
};

class SplashScreenModelNull : public SplashScreenModelAbs {
 public:
  SplashScreenModelNull() = default;
  SplashScreenModelNull(bool, bool) {}
  void SetText(const char*) override {}
  void Repaint() override {}
  void CreatePhoenix(boost::shared_ptr<SplashScreenPhoenixAbs>& phoenix) override {
    phoenix = boost::make_shared<SplashScreenPhoenix<SplashScreenModelNull> >();
  }
};

// The splash of a process with a display: a window in the middle of the
// desktop (of the foreground window with a parent) showing the bitmap of
// its size and look, the version line, one line of progress text and a
// running indicator of five squares whose dark gap moves one place about
// every 550 ms. The animation thread draws the whole window; SetText and
// Repaint hand it what to show.
class SplashScreenModelWin : public SplashScreenModelAbs {
 public:
  struct Layout {
    int bitmap;
    int progressX;
    int progressFromBottom;
    int versionX;
    int versionY;
    int indicatorN;
    int squareTopFromBottom;
    int squareBottomFromBottom;
  };
  static const Layout& LayoutFor(int referenceWidth, bool alternate, int& bitmap);
  // The program's splash bitmaps (101, 108, 112, 113), RGBA.
  static CGUIImageData MakeBitmap(int bitmap);

  // A reference width of -1 takes the desktop's (the foreground window's
  // with parentOnForeground). Shows the first picture before it returns.
  SplashScreenModelWin(bool parentOnForeground = false, bool alternate = false, int referenceWidth = -1);
  ~SplashScreenModelWin() override;

  void SetText(const char* text) override;
  void Repaint() override;
  // Waits at most as long as the constructor does for its first picture.
  void WaitShown() override;
  void CreatePhoenix(boost::shared_ptr<SplashScreenPhoenixAbs>& phoenix) override {
    phoenix = boost::make_shared<SplashScreenPhoenix<SplashScreenModelWin> >();
  }

  std::string GetText() const;
  int GetBitmap() const { return m_bitmap; }
  bool IsSmall() const { return m_small; }
  bool IsAlternate() const { return m_alternate; }
  int GetIndicatorGap() const;
  static const char* VersionText();
  // The picture as it is drawn now, and as the window showed it last
  // (empty without a window); the number of pictures shown.
  CGUIImageData Compose() const;
  CGUIImageData GetShownPicture() const;
  unsigned GetShownCount() const;

 private:
  void Animate();
  // Waits for the span, drawing new texts as they come; with takeCommand
  // the first command ends the wait and is returned (0: none came). A text
  // handed over before the command is drawn first.
  int Wait(std::chrono::milliseconds span, bool takeCommand);
  void Push(int command);
  void Present();

  bool m_alternate;
  bool m_small;
  int m_bitmap;
  Layout m_layout;
  CGUIImageData m_picture;
  std::unique_ptr<guikit::GUITextPainter> m_versionFont;
  std::unique_ptr<guikit::GUITextPainter> m_textFont;
  std::unique_ptr<guikit::GUIPictureWindow> m_window;
  // The fonts draw one picture at a time.
  mutable std::mutex m_paintLock;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<int> m_commands;
  std::string m_text;
  bool m_hasText = false;
  bool m_showVersion;
  bool m_dirty = false;
  bool m_firstShown = false;
  // Counts what SetText and Repaint handed over, and how much of it the
  // last picture shown carried.
  unsigned m_handed = 0;
  unsigned m_shown = 0;
  int m_gap = 0;
  std::thread m_thread;
};

// The process-wide splash singleton.
namespace Splash {
void Install(const boost::shared_ptr<SplashScreenModelAbs>& model);
void SetText(const char* text);
void Repaint();
// Replaces the model by a null one (a window model closes).
void Hide();
void Recreate(bool parentOnForeground, bool alternate);
// The runtime's end as the operator sees it: the splash comes back in its
// alternate look with "Shutting down...".
void ShowShuttingDown();
void Destroy();
// The installed model, null when no splash is installed.
boost::shared_ptr<SplashScreenModelAbs> GetModel();
}  // namespace Splash
