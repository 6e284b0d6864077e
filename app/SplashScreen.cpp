#include "app/SplashScreen.h"

#include "platform/wince/Window.h"
#include "render/ResourcePackageBuiltIn.h"

#include <chrono>

namespace {

const SplashScreenModelWin::Layout kNormal = {101, 10, 23, 118, 78, 10, 47, 39};
const SplashScreenModelWin::Layout kSmall = {108, 7, 17, 87, 51, 7, 40, 32};

// Colours of the picture, 0xAARRGGBB.
const GUIColor_t kProgressBackground = 0xFF003F69;
const GUIColor_t kAlternateBackground = 0xFF353535;
const GUIColor_t kProgressText = 0xFFFFFFFF;
const GUIColor_t kVersionText = 0xFF4C4C4C;
const GUIColor_t kSquare = 0xFFFFFFFF;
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
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > p.width) x2 = p.width;
    if (y2 > p.height) y2 = p.height;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            uint8_t* px = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
            px[0] = static_cast<uint8_t>(colour >> 16);
            px[1] = static_cast<uint8_t>(colour >> 8);
            px[2] = static_cast<uint8_t>(colour);
            px[3] = 0xFF;
        }
}

} // namespace

const SplashScreenModelWin::Layout& SplashScreenModelWin::LayoutFor(int referenceWidth, bool alternate, int& bitmap) {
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
    : alternate_(alternate), bitmap_(0), showVersion_(!alternate) {
    const RECT reference = Reference(parentOnForeground);
    if (referenceWidth < 0) referenceWidth = ReferenceWidth(reference);
    small_ = referenceWidth < 450;
    layout_ = LayoutFor(referenceWidth, alternate, bitmap_);
    picture_ = MakeBitmap(bitmap_);
    const std::string font = ResourcePackageBuiltIn::FindDefaultFontFile();
    versionFont_.reset(new guikit::GUITextPainter(font, kVersionFontSize));
    textFont_.reset(new guikit::GUITextPainter(font, kTextFontSize));
    window_.reset(new guikit::GUIPictureWindow("SplashScreen", picture_.width, picture_.height, reference.left,
                                               reference.top, reference.right - reference.left,
                                               reference.bottom - reference.top));
    if (!window_->IsValid()) window_.reset();
    thread_ = std::thread([this] { Animate(); });
    // The window is shown with its first picture before the boot goes on.
    std::unique_lock<std::mutex> guard(lock_);
    wake_.wait_for(guard, std::chrono::seconds(5), [this] { return firstShown_; });
}

SplashScreenModelWin::~SplashScreenModelWin() {
    Push(2);
    if (thread_.joinable()) thread_.join();
    window_.reset();
}

void SplashScreenModelWin::Push(int command) {
    std::lock_guard<std::mutex> guard(lock_);
    commands_.push_back(command);
    wake_.notify_all();
}

CGUIImageData SplashScreenModelWin::Compose() const {
    CGUIImageData p = picture_;
    std::string text;
    bool hasText = false, showVersion = false;
    int gap = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        text = text_;
        hasText = hasText_;
        showVersion = showVersion_;
        gap = gap_;
    }
    const int w = p.width, h = p.height;
    std::lock_guard<std::mutex> painting(paintLock_);
    if (showVersion) versionFont_->Draw(p, layout_.versionX, layout_.versionY, VersionText(), kVersionText);
    if (hasText) {
        const int top = h - layout_.progressFromBottom;
        Fill(p, layout_.progressX, top, w, h, alternate_ ? kAlternateBackground : kProgressBackground);
        textFont_->Draw(p, layout_.progressX, top, text, kProgressText);
    }
    for (int k = 0; k < 5; ++k) {
        const int x = w - 70 - layout_.indicatorN + 15 * k;
        Fill(p, x, h - layout_.squareTopFromBottom, x + 8, h - layout_.squareBottomFromBottom,
             k == gap ? kSquareGap : kSquare);
    }
    return p;
}

void SplashScreenModelWin::Present() {
    if (window_) window_->Present(Compose());
}

int SplashScreenModelWin::Wait(std::chrono::milliseconds span, bool takeCommand) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        if (!commands_.empty()) {
            if (!takeCommand) return 0;
            const int command = commands_.front();
            commands_.pop_front();
            return command;
        }
        if (dirty_) {
            dirty_ = false;
            guard.unlock();
            Present();
            guard.lock();
            continue;
        }
        if (wake_.wait_until(guard, deadline) == std::cv_status::timeout && commands_.empty() && !dirty_) return 0;
    }
}

void SplashScreenModelWin::Animate() {
    Present();
    {
        std::lock_guard<std::mutex> guard(lock_);
        firstShown_ = true;
    }
    wake_.notify_all();
    int i = 0;
    for (;;) {
        Wait(std::chrono::milliseconds(50), false);
        {
            std::lock_guard<std::mutex> guard(lock_);
            gap_ = i;
        }
        Present();
        // A time-out counts as command 1: go on.
        int command = Wait(std::chrono::milliseconds(500), true);
        if (command == 0) command = 1;
        if (command == 2) break;
        i = (i + 1) % 5;
    }
    if (window_) window_->EndPresenting();
}

void SplashScreenModelWin::SetText(const char* text) {
    std::lock_guard<std::mutex> guard(lock_);
    text_ = text ? text : "";
    hasText_ = true;
    dirty_ = true;
    wake_.notify_all();
}

void SplashScreenModelWin::Repaint() {
    std::lock_guard<std::mutex> guard(lock_);
    showVersion_ = true;
    dirty_ = true;
    wake_.notify_all();
}

std::string SplashScreenModelWin::GetText() const {
    std::lock_guard<std::mutex> guard(lock_);
    return text_;
}

int SplashScreenModelWin::GetIndicatorGap() const {
    std::lock_guard<std::mutex> guard(lock_);
    return gap_;
}

CGUIImageData SplashScreenModelWin::GetShownPicture() const {
    return window_ ? window_->GetShown() : CGUIImageData();
}

unsigned SplashScreenModelWin::GetShownCount() const { return window_ ? window_->GetFrameCount() : 0; }

namespace Splash {

namespace {
struct Singleton {
    boost::shared_ptr<SplashScreenModelAbs> model;
    boost::shared_ptr<SplashScreenPhoenixAbs> phoenix;
};
std::recursive_mutex g_lock;
Singleton* g_splash = nullptr;
} // namespace

void Install(const boost::shared_ptr<SplashScreenModelAbs>& model) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (g_splash) return;
    g_splash = new Singleton;
    g_splash->model = model;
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
    if (g_splash) g_splash->model = boost::make_shared<SplashScreenModelNull>();
}

void Recreate(bool parentOnForeground, bool alternate) {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (g_splash) g_splash->model = g_splash->phoenix->Create(parentOnForeground, alternate);
}

void ShowShuttingDown() {
    Recreate(true, true);
    SetText("Shutting down...");
}

void Destroy() {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    delete g_splash;
    g_splash = nullptr;
}

boost::shared_ptr<SplashScreenModelAbs> GetModel() {
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    return g_splash ? g_splash->model : boost::shared_ptr<SplashScreenModelAbs>();
}

} // namespace Splash
