#include "sysmsg/SystemMessagesErrorWindow.h"

#include "platform/guikit/CFntWrapFreeTypeGL.h"
#include "platform/guikit/CGfxWrapOGLES.h"
#include "platform/guikit/GUIDisplay.h"
#include "platform/guikit/GUIWindowTable.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

const FontResource_t kLogFont = 1;
const unsigned kFontPixels = 16;
const GUIColor_t kWhite = 0xFFFFFFFF;
const GUIColor_t kBlack = 0xFF000000;

void SleepFor(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

boost::shared_ptr<SystemMessagesErrorWindow> SystemMessagesErrorWindow::Create(const std::string& fontFile,
                                                                               const Pause& pause) {
  if (!guikit::GUIDisplay::Instance().Open()) return boost::shared_ptr<SystemMessagesErrorWindow>();
  int width = 800, height = 480;
  guikit::GUIDisplay::Instance().GetDesktopMode(width, height);
  return boost::shared_ptr<SystemMessagesErrorWindow>(new SystemMessagesErrorWindow(width, height, fontFile, pause));
}

SystemMessagesErrorWindow::SystemMessagesErrorWindow(int width, int height, const std::string& fontFile,
                                                     const Pause& pause)
    : m_width(width), m_height(height), m_fontFile(fontFile), m_pause(pause ? pause : Pause(&SleepFor)) {}

SystemMessagesErrorWindow::~SystemMessagesErrorWindow() {
  // Time for the operator to read the log before it goes; a log that could
  // not make its own window has nothing to read and holds nobody up.
  if (m_shown && m_window)
    for (int i = 0; i < 4; ++i) m_pause(1000);
  m_fonts.reset();
  m_gfx.reset();
  if (m_window) guikit::GUIWindowTable::Instance().DestroyWindow(m_window);
}

void SystemMessagesErrorWindow::ShowOnce() {
  if (m_shown) return;
  // Once the runtime draws, a GL context of this window would compete with
  // the runtime's for the thread, so the log then keeps its lines without
  // drawing them. Before, its wrappers are its own: the runtime's renderer,
  // made later, finds the process's slots free and makes its own (kit
  // texts drawn with this window's font would vanish when it goes).
  if (!CGfxWrap::Instance() && !CFntWrap::Instance()) {
    m_window = guikit::GUIWindowTable::Instance().CreateWindow("SysMsgErrWnd", "KDXBootErrLog", true, 0, 0, m_width,
                                                               m_height, nullptr);
    if (m_window) {
      m_gfx.reset(new CGfxWrapOGLES(m_window, false));
      m_gfx->SetCaptureFrames(true);
      m_fonts.reset(new CFntWrapFreeTypeGL(*m_gfx));
      m_fontLoaded = m_fonts->LoadFont(kLogFont, ReadFile(m_fontFile), kFontPixels, 0);
    }
  }
  DrawTitle();
  m_shown = true;
}

void SystemMessagesErrorWindow::DrawTitle() { AddLine(SystemMessage::BootErrorLogTitle()); }

void SystemMessagesErrorWindow::AddLine(const std::string& text) {
  std::vector<std::string> wrapped;
  int lineHeight = static_cast<int>(kFontPixels);
  if (m_fontLoaded) {
    m_fonts->SetFont(kLogFont);
    for (const eC_String& line : m_fonts->WrapText(eC_String(text), eC_FromInt(m_width), true))
      wrapped.push_back(line.ToUTF8());
    lineHeight = eC_ToInt(m_fonts->GetLineHeight());
  } else {
    // Nothing to measure with: one line per paragraph.
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      wrapped.push_back(text.substr(start, end - start));
    wrapped.push_back(text.substr(start));
  }
  for (const std::string& line : wrapped) {
    m_lines.push_back(line);
    m_tops.push_back(m_nextLineTop);
    m_nextLineTop += lineHeight;
  }
  Redraw();
}

bool SystemMessagesErrorWindow::ReadFrame(CGUIImageData& frame) { return m_gfx && m_gfx->ReadFrame(frame); }

void SystemMessagesErrorWindow::Redraw() {
  if (!m_gfx || !m_gfx->IsValid()) return;
  // Every frame draws the whole window: the back buffer keeps nothing.
  m_gfx->InvalidateRect(0, 0, eC_FromInt(m_width), eC_FromInt(m_height));
  m_gfx->Refresh([this](const CGUIRect&) {
    m_gfx->SetForegroundColor(kWhite);
    m_gfx->FilledRect(0, 0, eC_FromInt(m_width), eC_FromInt(m_height));
    if (!m_fontLoaded) return;
    m_fonts->SetFont(kLogFont);
    for (size_t i = 0; i < m_lines.size() && m_tops[i] < m_height; ++i)
      m_fonts->Text(0, eC_FromInt(m_tops[i]), eC_String(m_lines[i]), kBlack);
  });
}
