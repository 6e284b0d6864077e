// The floor of a window that must wake every 100 ms (the runtime's event
// cycle): a plain SDL2 window with an OpenGL ES 1.1 context made through
// EGL, as the runtime makes its own, at 0,0 and 800 x 480, that draws one
// frame (and again when exposed) and then wakes every 100 ms to find
// nothing to do. It says "shown" on standard output after its first frame;
// SIGTERM (SDL's quit event) ends it.
#include <SDL2/SDL.h>
#include <GLES/gl.h>

#include <cstdio>

int main() {
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "plain_waking_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_Window* window = SDL_CreateWindow("plain", 0, 0, 800, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "plain_waking_window: %s\n", SDL_GetError());
    return 1;
  }
  const auto draw = [window] {
    glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  };
  draw();
  std::printf("shown\n");
  std::fflush(stdout);
  for (;;) {
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, 100)) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) draw();
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
