// The plain windows the runtime's start and rest are measured against: an
// SDL2 window with an OpenGL ES 1.1 context made through EGL, as the runtime
// makes its own, at 0,0 and 800 x 480. Each baseline program opens one, draws
// in its own way and closes it.
#pragma once

#include <SDL2/SDL.h>
#include <GLES/gl.h>

#include <cstdio>

namespace Bench {

class PlainWindow {
 public:
  // `name` prefixes what goes to standard error when the window cannot be
  // made (then Ok() is false).
  explicit PlainWindow(const char* name) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "%s: %s\n", name, SDL_GetError());
      return;
    }
    m_initialised = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    m_window = SDL_CreateWindow("plain", 0, 0, 800, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
    if (!m_context) std::fprintf(stderr, "%s: %s\n", name, SDL_GetError());
  }
  ~PlainWindow() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_initialised) SDL_Quit();
  }
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  bool Ok() const { return m_context != nullptr; }

  // Clears to the baseline's colour (red raised by `redShade`) and shows
  // the frame.
  void Draw(float redShade = 0.0f) {
    glClearColor(0.2f + redShade, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(m_window);
  }

  // Says "shown" on standard output, which the benches wait for.
  static void SayShown() {
    std::printf("shown\n");
    std::fflush(stdout);
  }

  static bool IsExposed(const SDL_Event& event) {
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED;
  }

 private:
  bool m_initialised = false;
  SDL_Window* m_window = nullptr;
  SDL_GLContext m_context = nullptr;
};

}  // namespace Bench
