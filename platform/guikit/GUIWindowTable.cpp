#include "platform/guikit/GUIWindowTable.h"

#include "platform/guikit/GUIDisplay.h"
#include "platform/guikit/GUIMessageQueue.h"

#include <SDL2/SDL.h>

namespace guikit {

GUIWindowTable& GUIWindowTable::Instance() {
    static GUIWindowTable table;
    return table;
}

HWND GUIWindowTable::CreateWindow(const std::string& className, const std::string& title, bool visible, int x,
                                  int y, int width, int height, WindowProc proc) {
    if (width <= 0 || height <= 0) return nullptr;
    WindowInfo info;
    info.className = className;
    info.title = title;
    info.x = x;
    info.y = y;
    info.width = width;
    info.height = height;
    info.visible = visible;
    info.proc = std::move(proc);
    if (visible) {
        info.sdlWindow = GUIDisplay::Instance().CreateSDLWindow(title, x, y, width, height);
        if (!info.sdlWindow) return nullptr;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    HWND hwnd = reinterpret_cast<HWND>(m_next++);
    m_windows[hwnd] = std::move(info);
    return hwnd;
}

bool GUIWindowTable::DestroyWindow(HWND hwnd) {
    SDL_Window* sdl = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) return false;
        sdl = it->second.sdlWindow;
        m_windows.erase(it);
        if (m_focus == hwnd) m_focus = nullptr;
    }
    if (sdl) GUIDisplay::Instance().DestroySDLWindow(sdl);
    return true;
}

bool GUIWindowTable::IsWindow(HWND hwnd) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_windows.count(hwnd) != 0;
}

LRESULT GUIWindowTable::CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowProc proc;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) return 0;
        proc = it->second.proc;
    }
    if (!proc) return DefWindowProc(hwnd, message, wParam, lParam);
    return proc(hwnd, message, wParam, lParam);
}

LRESULT GUIWindowTable::DefWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    // Closing a window without own handling destroys it; destroying the
    // process window is what ends the message loop.
    if (message == MSG_CLOSE) DestroyWindow(hwnd);
    return 0;
}

bool GUIWindowTable::EnableWindow(HWND hwnd, bool enable) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) return false;
    bool wasDisabled = !it->second.enabled;
    it->second.enabled = enable;
    return wasDisabled;
}

bool GUIWindowTable::IsWindowEnabled(HWND hwnd) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(hwnd);
    return it != m_windows.end() && it->second.enabled;
}

bool GUIWindowTable::ShowWindow(HWND hwnd, bool show) {
    SDL_Window* sdl;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) return false;
        it->second.visible = show;
        sdl = it->second.sdlWindow;
    }
    if (sdl) {
        if (show) { SDL_ShowWindow(sdl); SDL_RaiseWindow(sdl); }
        else SDL_HideWindow(sdl);
    }
    return true;
}

bool GUIWindowTable::MoveWindow(HWND hwnd, int x, int y) {
    SDL_Window* sdl;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) return false;
        it->second.x = x;
        it->second.y = y;
        sdl = it->second.sdlWindow;
    }
    if (sdl) SDL_SetWindowPosition(sdl, x, y);
    return true;
}

std::string GUIWindowTable::GetWindowText(HWND hwnd) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? std::string() : it->second.title;
}

bool GUIWindowTable::GetInfo(HWND hwnd, WindowInfo& info) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) return false;
    info = it->second;
    return true;
}

SDL_Window* GUIWindowTable::GetSDLWindow(HWND hwnd) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.sdlWindow;
}

HWND GUIWindowTable::FindBySDLWindowId(uint32_t id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& w : m_windows)
        if (w.second.sdlWindow && SDL_GetWindowID(w.second.sdlWindow) == id) return w.first;
    return nullptr;
}

HWND GUIWindowTable::SetFocus(HWND hwnd) {
    std::lock_guard<std::mutex> guard(m_lock);
    HWND previous = m_focus;
    m_focus = hwnd;
    return previous;
}

} // namespace guikit
