// The windows of the process: handle, procedure, title, size, enabled state
// and, for a window that is shown on a display, its SDL window. A hidden
// window only owns a message target.
#pragma once

#include "platform/guikit/GUIMessages.h"

#include <map>
#include <mutex>
#include <string>

struct SDL_Window;

namespace guikit {

struct WindowInfo {
    std::string className;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    bool enabled = true;
    WindowProc proc;
    SDL_Window* sdlWindow = nullptr;
};

class GUIWindowTable {
public:
    static GUIWindowTable& Instance();

    // Creates a window; a visible one gets an SDL window with an OpenGL
    // context attached later by the graphics environment. Null on failure.
    HWND CreateWindow(const std::string& className, const std::string& title, bool visible, int x, int y,
                      int width, int height, WindowProc proc);
    bool DestroyWindow(HWND hwnd);
    bool IsWindow(HWND hwnd) const;

    LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    bool EnableWindow(HWND hwnd, bool enable);
    bool IsWindowEnabled(HWND hwnd) const;
    bool ShowWindow(HWND hwnd, bool show);
    bool MoveWindow(HWND hwnd, int x, int y);
    std::string GetWindowText(HWND hwnd) const;
    bool GetInfo(HWND hwnd, WindowInfo& info) const;
    SDL_Window* GetSDLWindow(HWND hwnd) const;
    HWND FindBySDLWindowId(uint32_t id) const;
    HWND SetFocus(HWND hwnd);
    HWND GetFocus() const { return m_focus; }

private:
    mutable std::mutex m_lock;
    std::map<HWND, WindowInfo> m_windows;
    uintptr_t m_next = 0x100;
    HWND m_focus = nullptr;
};

} // namespace guikit
