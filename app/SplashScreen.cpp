#include "app/SplashScreen.h"

#include "platform/wince/Window.h"

#include <chrono>

namespace {

const SplashScreenModelWin::Layout kNormal = {101, 10, 23, 118, 78, 10, 47, 39};
const SplashScreenModelWin::Layout kSmall = {108, 7, 17, 87, 51, 7, 40, 32};

int DesktopWidth() {
    RECT r = {0, 0, 0, 0};
    HWND foreground = GetForegroundWindow();
    if (foreground && GetWindowRect(foreground, &r)) return r.right - r.left;
    return 800;
}

} // namespace

const SplashScreenModelWin::Layout& SplashScreenModelWin::LayoutFor(int referenceWidth, bool alternate, int& bitmap) {
    const bool small = referenceWidth < 450;
    bitmap = small ? (alternate ? 113 : 108) : (alternate ? 112 : 101);
    return small ? kSmall : kNormal;
}

const char* SplashScreenModelWin::VersionText() { return "v10.6.13 (47549) "; }

SplashScreenModelWin::SplashScreenModelWin(bool parentOnForeground, bool alternate, int referenceWidth)
    : alternate_(alternate), bitmap_(0) {
    if (referenceWidth < 0) referenceWidth = parentOnForeground ? DesktopWidth() : 800;
    small_ = referenceWidth < 450;
    layout_ = LayoutFor(referenceWidth, alternate, bitmap_);
    thread_ = std::thread([this] { Animate(); });
}

SplashScreenModelWin::~SplashScreenModelWin() {
    Push(2);
    if (thread_.joinable()) thread_.join();
}

void SplashScreenModelWin::Push(int command) {
    std::lock_guard<std::mutex> guard(lock_);
    commands_.push_back(command);
    wake_.notify_one();
}

void SplashScreenModelWin::Animate() {
    int i = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::unique_lock<std::mutex> guard(lock_);
        gap_ = i;
        // A time-out counts as command 1: go on.
        int command = 1;
        if (wake_.wait_for(guard, std::chrono::milliseconds(500), [this] { return !commands_.empty(); })) {
            command = commands_.front();
            commands_.pop_front();
        }
        if (command == 2) return;
        i = (i + 1) % 5;
    }
}

void SplashScreenModelWin::SetText(const char* text) {
    std::lock_guard<std::mutex> guard(lock_);
    text_ = text ? text : "";
}

void SplashScreenModelWin::Repaint() {}

std::string SplashScreenModelWin::GetText() const {
    std::lock_guard<std::mutex> guard(lock_);
    return text_;
}

int SplashScreenModelWin::GetIndicatorGap() const {
    std::lock_guard<std::mutex> guard(lock_);
    return gap_;
}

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
