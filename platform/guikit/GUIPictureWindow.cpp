#include "platform/guikit/GUIPictureWindow.h"

#include "platform/guikit/DisplayWatch.h"
#include "platform/guikit/GUIDisplay.h"
#include "platform/wince/DisplayLoss.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>

namespace guikit {

namespace {

int PowerOfTwo(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

} // namespace

bool GUIPictureWindow::GetDesktopSize(int& width, int& height) {
    SDL_Rect bounds;
    if (!GUIDisplay::Instance().Open() || SDL_GetDisplayBounds(0, &bounds) != 0) return false;
    width = bounds.w;
    height = bounds.h;
    return true;
}

GUIPictureWindow::GUIPictureWindow(const std::string& title, int width, int height, int referenceLeft,
                                   int referenceTop, int referenceWidth, int referenceHeight)
    : m_width(width), m_height(height) {
    int desktopWidth = 0, desktopHeight = 0;
    // No new window goes to a display that is gone (the "Shutting down..."
    // window of the orderly end that the loss started).
    if (width <= 0 || height <= 0 || wince::IsDisplayLost() || !GetDesktopSize(desktopWidth, desktopHeight)) return;
    if (referenceWidth <= 0 || referenceHeight <= 0) {
        referenceLeft = referenceTop = 0;
        referenceWidth = desktopWidth;
        referenceHeight = desktopHeight;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    DisplayWatch::Guarded([&] {
        m_window = SDL_CreateWindow(title.c_str(), referenceLeft + (referenceWidth - width) / 2,
                                    referenceTop + (referenceHeight - height) / 2, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                                        SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_SHOWN);
    });
}

// A lost display is not touched again (see DisplayLoss.h).
GUIPictureWindow::~GUIPictureWindow() {
    if (m_window && !wince::IsDisplayLost()) SDL_DestroyWindow(m_window);
}

bool GUIPictureWindow::Present(const CGUIImageData& picture) {
    if (!m_window || picture.width != m_width || picture.height != m_height) return false;
    bool shown = false;
    DisplayWatch::Guarded([&] { shown = Draw(picture); });
    return shown;
}

bool GUIPictureWindow::Draw(const CGUIImageData& picture) {
    if (!m_context) {
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context) return false;
        SDL_GL_SetSwapInterval(0);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, PowerOfTwo(m_width), PowerOfTwo(m_height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    } else if (SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) != 0) {
        return false;
    }
    const float u = static_cast<float>(m_width) / static_cast<float>(PowerOfTwo(m_width));
    const float v = static_cast<float>(m_height) / static_cast<float>(PowerOfTwo(m_height));
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0.0f, static_cast<float>(m_width), static_cast<float>(m_height), 0.0f, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    const GLfloat vertices[] = {0, 0, w, 0, 0, h, w, h};
    const GLfloat coords[] = {0, 0, u, 0, 0, v, u, v};
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glFinish();
    SDL_RaiseWindow(m_window);
    SDL_GL_SwapWindow(m_window);
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown = picture;
    ++m_frames;
    return true;
}

void GUIPictureWindow::EndPresenting() {
    if (m_context && !wince::IsDisplayLost()) {
        if (SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) == 0 && m_texture)
            glDeleteTextures(1, &m_texture);
        m_texture = 0;
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    // SDL keeps per-thread data (the current context) that only its own
    // threads give back when they end.
    SDL_TLSCleanup();
}

CGUIImageData GUIPictureWindow::GetShown() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown;
}

unsigned GUIPictureWindow::GetFrameCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frames;
}

} // namespace guikit
