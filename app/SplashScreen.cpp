/*
 * Draws and animates the boot splash and gives the process one shared access point to it. The
 * model composes pictures in memory from a background, the version line, the progress text and
 * five squares, and its own thread hands them to the window. Other threads only change fields
 * under m_lock and signal m_wake; the thread then draws and records how much it has shown, which
 * WaitShown waits for. The Splash functions guard the current model with a separate lock and can
 * swap it for another.
 */
#include "app/SplashScreen.h"

#include "platform/wince/Window.h"
#include "render/ResourcePackageBuiltIn.h"

#include <chrono>

namespace {

// Pixel offsets for the 400 by 240 picture: the text starts at y = 240 - 23 = 217 and the squares
// span 193 to 201, both inside the band that begins at 185.
const SplashScreenModelWin::Layout kNormal = {101, 10, 23, 118, 78, 10, 47, 39};
const SplashScreenModelWin::Layout kSmall = {108, 7, 17, 87, 51, 7, 40, 32};

// Colours of the picture, 0xAARRGGBB.
const GUIColor_t kProgressBackground = 0xFF003F69;
const GUIColor_t kAlternateBackground = 0xFF353535;
const GUIColor_t kProgressText = 0xFFFFFFFF;
const GUIColor_t kVersionText = 0xFF4C4C4C;
const GUIColor_t kSquare = 0xFFFFFFFF;
// Equals the normal band colour, so the gap looks like a missing square there; on the alternate
// band it stays visible.
const GUIColor_t kSquareGap = 0xFF003F69;
const GUIColor_t kPaper = 0xFFECF0F4;

// Pixel sizes of the 8-point version font (96 pixels per inch x 8 / 72)
// and of the system font.
const unsigned kVersionFontSize = 96 * 8 / 72;
const unsigned kTextFontSize = 13;

// The rectangle the splash is centred on: the foreground window's with a
// parent, the desktop's otherwise (an empty rectangle).
RECT Reference(bool parentOnForeground) {
  RECT r = {0, 0, 0, 0};
  HWND foreground = parentOnForeground ? GetForegroundWindow() : nullptr;
  if (!foreground || !GetWindowRect(foreground, &r)) r = RECT{0, 0, 0, 0};
  return r;
}

int ReferenceWidth(const RECT& reference) {
  if (reference.right > reference.left) return reference.right - reference.left;
  int width = 0, height = 0;
  if (guikit::GUIPictureWindow::GetDesktopSize(width, height)) return width;
  return 800;
}

void Fill(CGUIImageData& p, int x1, int y1, int x2, int y2, GUIColor_t colour) {
  // Clipping keeps the pixel index inside the buffer; a rectangle wholly outside the picture draws
  // nothing.
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > p.width) x2 = p.width;
  if (y2 > p.height) y2 = p.height;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) {
      uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
      // The buffer holds R, G, B, A bytes, so 0xFF003F69 is stored as 00 3F 69 FF. The colour's
      // own alpha is ignored.
      px[0] = static_cast<uint8_t>(colour >> 16);
      px[1] = static_cast<uint8_t>(colour >> 8);
      px[2] = static_cast<uint8_t>(colour);
      px[3] = 0xFF;
    }
}

}  // namespace

const SplashScreenModelWin::Layout& SplashScreenModelWin::LayoutFor(int referenceWidth, bool alternate, int& bitmap) {
  // 449 is small, 450 is normal. Both looks share a layout, so the bitmap number of the alternate
  // look comes only through the reference parameter.
  const bool small = referenceWidth < 450;
  bitmap = small ? (alternate ? 113 : 108) : (alternate ? 112 : 101);
  return small ? kSmall : kNormal;
}

const char* SplashScreenModelWin::VersionText() { return "v10.6.13 (47549) "; }

CGUIImageData SplashScreenModelWin::MakeBitmap(int bitmap) {
  const bool small = bitmap == 108 || bitmap == 113;
  const bool alternate = bitmap == 112 || bitmap == 113;
  CGUIImageData p;
  p.width = small ? 300 : 400;
  p.height = small ? 180 : 240;
  p.rgba.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4, 0);
  const GUIColor_t band = alternate ? kAlternateBackground : kProgressBackground;
  Fill(p, 0, 0, p.width, p.height, kPaper);
  // The mark left of the version line, and the band that carries the
  // indicator and the progress text.
  const int mark = small ? 15 : 20, size = small ? 60 : 80;
  Fill(p, mark, mark, mark + size, mark + size, band);
  Fill(p, mark + size / 4, mark + size / 4, mark + size - size / 4, mark + size - size / 4, kPaper);
  Fill(p, 0, p.height - (small ? 45 : 55), p.width, p.height, band);
  return p;
}

SplashScreenModelWin::SplashScreenModelWin(bool parentOnForeground, bool alternate, int referenceWidth)
    : m_alternate(alternate), m_bitmap(0), m_showVersion(!alternate) {
  const RECT reference = Reference(parentOnForeground);
  if (referenceWidth < 0) referenceWidth = ReferenceWidth(reference);
  // Must use the same limit as LayoutFor, or IsSmall would disagree with the picture.
  m_small = referenceWidth < 450;
  m_layout = LayoutFor(referenceWidth, alternate, m_bitmap);
  m_picture = MakeBitmap(m_bitmap);
  const std::string font = ResourcePackageBuiltIn::FindDefaultFontFile();
  m_versionFont.reset(new guikit::GUITextPainter(font, kVersionFontSize));
  m_textFont.reset(new guikit::GUITextPainter(font, kTextFontSize));
  m_window.reset(new guikit::GUIPictureWindow("SplashScreen", m_picture.width, m_picture.height, reference.left,
                                              reference.top, reference.right - reference.left,
                                              reference.bottom - reference.top));
  // Without a valid window the thread still runs and counts, so no caller waits for a picture that
  // cannot come.
  if (!m_window->IsValid()) m_window.reset();
  // Started last, because Animate uses the picture, layout, fonts and window at once.
  m_thread = std::thread([this] { Animate(); });
  // The window is shown with its first picture before the boot goes on.
  std::unique_lock<std::mutex> guard(m_lock);
  m_wake.wait_for(guard, std::chrono::seconds(5), [this] { return m_firstShown; });
}

SplashScreenModelWin::~SplashScreenModelWin() {
  // Command 2 ends the Animate loop. The join must come before the window is released, because the
  // thread uses the window until its last step.
  Push(2);
  if (m_thread.joinable()) m_thread.join();
  m_window.reset();
}

void SplashScreenModelWin::Push(int command) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_commands.push_back(command);
  m_wake.notify_all();
}

CGUIImageData SplashScreenModelWin::Compose() const {
  CGUIImageData p = m_picture;
  std::string text;
  bool hasText = false, showVersion = false;
  int gap = 0;
  {
    // The fields are copied and the lock is released before painting, so SetText does not wait for
    // the drawing.
    std::lock_guard<std::mutex> guard(m_lock);
    text = m_text;
    hasText = m_hasText;
    showVersion = m_showVersion;
    gap = m_gap;
  }
  const int w = p.width, h = p.height;
  std::lock_guard<std::mutex> painting(m_paintLock);
  if (showVersion) m_versionFont->Draw(p, m_layout.versionX, m_layout.versionY, VersionText(), kVersionText);
  if (hasText) {
    const int top = h - m_layout.progressFromBottom;
    Fill(p, m_layout.progressX, top, w, h, m_alternate ? kAlternateBackground : kProgressBackground);
    m_textFont->Draw(p, m_layout.progressX, top, text, kProgressText);
  }
  for (int k = 0; k < 5; ++k) {
    const int x = w - 70 - m_layout.indicatorN + 15 * k;
    Fill(p, x, h - m_layout.squareTopFromBottom, x + 8, h - m_layout.squareBottomFromBottom,
         k == gap ? kSquareGap : kSquare);
  }
  return p;
}

void SplashScreenModelWin::Present() {
  unsigned handed = 0;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Read before composing, so m_shown never claims too much: if a text raises m_handed from 3 to
    // 4 during painting, m_shown becomes 3 and a waiter for 4 stays until the next picture.
    handed = m_handed;
  }
  if (m_window) m_window->Present(Compose());
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown = handed;
  }
  m_wake.notify_all();
}

int SplashScreenModelWin::Wait(std::chrono::milliseconds span, bool takeCommand) {
  const auto deadline = std::chrono::steady_clock::now() + span;
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    if (m_dirty) {
      // Cleared before painting, so a text that arrives meanwhile sets it again and gets another
      // picture. The lock is opened because Present takes it itself.
      m_dirty = false;
      guard.unlock();
      Present();
      guard.lock();
      continue;
    }
    if (!m_commands.empty()) {
      if (!takeCommand) return 0;
      const int command = m_commands.front();
      m_commands.pop_front();
      return command;
    }
    // The deadline is fixed at entry, so new texts do not restart the span. Work that arrives just
    // at the time-out is still handled.
    if (m_wake.wait_until(guard, deadline) == std::cv_status::timeout && m_commands.empty() && !m_dirty) return 0;
  }
}

void SplashScreenModelWin::Animate() {
  Present();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_firstShown = true;
  }
  m_wake.notify_all();
  int i = 0;
  for (;;) {
    // A queued command cuts this pause short but stays in the queue for the second wait, which
    // takes it.
    Wait(std::chrono::milliseconds(50), false);
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_gap = i;
    }
    Present();
    // A time-out counts as command 1: go on.
    int command = Wait(std::chrono::milliseconds(500), true);
    if (command == 0) command = 1;
    if (command == 2) break;
    // Runs 0 to 4 and back to 0; at 50 + 500 ms a step, a round takes about 2.75 seconds.
    i = (i + 1) % 5;
  }
  if (m_window) m_window->EndPresenting();
}

void SplashScreenModelWin::SetText(const char* text) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_text = text ? text : "";
  m_hasText = true;
  m_dirty = true;
  ++m_handed;
  m_wake.notify_all();
}

void SplashScreenModelWin::Repaint() {
  std::lock_guard<std::mutex> guard(m_lock);
  // The alternate look starts without the version line; a repaint turns it on for the rest of the
  // model's life.
  m_showVersion = true;
  m_dirty = true;
  ++m_handed;
  m_wake.notify_all();
}

void SplashScreenModelWin::WaitShown() {
  std::unique_lock<std::mutex> guard(m_lock);
  // Taken once, so later texts do not prolong the wait; with nothing handed over, 0 >= 0 ends it
  // at once.
  const unsigned handed = m_handed;
  m_wake.wait_for(guard, std::chrono::seconds(5), [&] { return m_shown >= handed; });
}

std::string SplashScreenModelWin::GetText() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_text;
}

int SplashScreenModelWin::GetIndicatorGap() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_gap;
}

CGUIImageData SplashScreenModelWin::GetShownPicture() const {
  return m_window ? m_window->GetShown() : CGUIImageData();
}

unsigned SplashScreenModelWin::GetShownCount() const { return m_window ? m_window->GetFrameCount() : 0; }

namespace Splash {

namespace {
struct Singleton {
  boost::shared_ptr<SplashScreenModelAbs> model;
  boost::shared_ptr<SplashScreenPhoenixAbs> phoenix;
};
std::recursive_mutex g_lock;
Singleton* g_splash = nullptr;
}  // namespace

void Install(const boost::shared_ptr<SplashScreenModelAbs>& model) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  if (g_splash) return;
  g_splash = new Singleton;
  g_splash->model = model;
  // Kept beside the model so that Recreate can still build the original type after Hide has put in
  // a null model.
  model->CreatePhoenix(g_splash->phoenix);
}

void SetText(const char* text) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  if (g_splash) g_splash->model->SetText(text);
}

void Repaint() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  if (g_splash) g_splash->model->Repaint();
}

void Hide() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  // Releasing the old model stops its thread and closes its window, unless a caller of GetModel
  // still holds it.
  if (g_splash) g_splash->model = boost::make_shared<SplashScreenModelNull>();
}

void Recreate(bool parentOnForeground, bool alternate) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  if (g_splash) g_splash->model = g_splash->phoenix->Create(parentOnForeground, alternate);
}

void ShowShuttingDown() {
  // Must come first: the new model starts without text, so one set earlier would be lost.
  Recreate(true, true);
  SetText("Shutting down...");
  // The text is on the display before the shutdown goes on, however fast
  // the rest of it is; the wait is outside the lock, which the other
  // threads' texts take meanwhile.
  if (const boost::shared_ptr<SplashScreenModelAbs> model = GetModel()) model->WaitShown();
}

void Destroy() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  delete g_splash;
  g_splash = nullptr;
}

boost::shared_ptr<SplashScreenModelAbs> GetModel() {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  // The copied pointer keeps the model alive for the caller even if Hide or Destroy runs
  // meanwhile.
  return g_splash ? g_splash->model : boost::shared_ptr<SplashScreenModelAbs>();
}

}  // namespace Splash
