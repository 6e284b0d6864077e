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

} // namespace

boost::shared_ptr<SystemMessagesErrorWindow> SystemMessagesErrorWindow::Create(const std::string& fontFile,
                                                                               const Pause& pause) {
    if (!guikit::GUIDisplay::Instance().Open()) return boost::shared_ptr<SystemMessagesErrorWindow>();
    int width = 800, height = 480;
    guikit::GUIDisplay::Instance().GetDesktopMode(width, height);
    return boost::shared_ptr<SystemMessagesErrorWindow>(new SystemMessagesErrorWindow(width, height, fontFile, pause));
}

SystemMessagesErrorWindow::SystemMessagesErrorWindow(int width, int height, const std::string& fontFile,
                                                     const Pause& pause)
    : width_(width), height_(height), fontFile_(fontFile), pause_(pause ? pause : Pause(&SleepFor)) {}

SystemMessagesErrorWindow::~SystemMessagesErrorWindow() {
    // Time for the operator to read the log before it goes; a log that could
    // not make its own window has nothing to read and holds nobody up.
    if (shown_ && window_)
        for (int i = 0; i < 4; ++i) pause_(1000);
    fonts_.reset();
    gfx_.reset();
    if (window_) guikit::GUIWindowTable::Instance().DestroyWindow(window_);
}

void SystemMessagesErrorWindow::ShowOnce() {
    if (shown_) return;
    // Once the runtime draws, a GL context of this window would compete with
    // the runtime's for the thread, so the log then keeps its lines without
    // drawing them. Before, its wrappers are its own: the runtime's renderer,
    // made later, finds the process's slots free and makes its own (kit
    // texts drawn with this window's font would vanish when it goes).
    if (!CGfxWrap::Instance() && !CFntWrap::Instance()) {
        window_ = guikit::GUIWindowTable::Instance().CreateWindow("SysMsgErrWnd", "KDXBootErrLog", true, 0, 0,
                                                                   width_, height_, nullptr);
        if (window_) {
            gfx_.reset(new CGfxWrapOGLES(window_, false));
            gfx_->SetCaptureFrames(true);
            fonts_.reset(new CFntWrapFreeTypeGL(*gfx_));
            fontLoaded_ = fonts_->LoadFont(kLogFont, ReadFile(fontFile_), kFontPixels, 0);
        }
    }
    DrawTitle();
    shown_ = true;
}

void SystemMessagesErrorWindow::DrawTitle() {
    AddLine(SystemMessage::BootErrorLogTitle());
}

void SystemMessagesErrorWindow::AddLine(const std::string& text) {
    std::vector<std::string> wrapped;
    int lineHeight = static_cast<int>(kFontPixels);
    if (fontLoaded_) {
        fonts_->SetFont(kLogFont);
        for (const eC_String& line : fonts_->WrapText(eC_String(text), eC_FromInt(width_), true))
            wrapped.push_back(line.ToUTF8());
        lineHeight = eC_ToInt(fonts_->GetLineHeight());
    } else {
        // Nothing to measure with: one line per paragraph.
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            wrapped.push_back(text.substr(start, end - start));
        wrapped.push_back(text.substr(start));
    }
    for (const std::string& line : wrapped) {
        lines_.push_back(line);
        tops_.push_back(nextLineTop_);
        nextLineTop_ += lineHeight;
    }
    Redraw();
}

bool SystemMessagesErrorWindow::ReadFrame(CGUIImageData& frame) { return gfx_ && gfx_->ReadFrame(frame); }

void SystemMessagesErrorWindow::Redraw() {
    if (!gfx_ || !gfx_->IsValid()) return;
    // Every frame draws the whole window: the back buffer keeps nothing.
    gfx_->InvalidateRect(0, 0, eC_FromInt(width_), eC_FromInt(height_));
    gfx_->Refresh([this](const CGUIRect&) {
        gfx_->SetForegroundColor(kWhite);
        gfx_->FilledRect(0, 0, eC_FromInt(width_), eC_FromInt(height_));
        if (!fontLoaded_) return;
        fonts_->SetFont(kLogFont);
        for (size_t i = 0; i < lines_.size() && tops_[i] < height_; ++i)
            fonts_->Text(0, eC_FromInt(tops_[i]), eC_String(lines_[i]), kBlack);
    });
}
