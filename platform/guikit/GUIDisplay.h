// The display behind the process windows: SDL2 video with OpenGL ES 1.1
// contexts made through EGL. With a display (X11, Wayland) windows are real;
// without one the offscreen driver renders the same frames. It is also the
// message pump that turns display input into window messages.
#pragma once

#include "platform/guikit/GUIMessageQueue.h"

#include <string>

struct SDL_Window;
union SDL_Event;

namespace guikit {

class GUIDisplay : public MessagePump {
public:
    static GUIDisplay& Instance();

    // Starts SDL video once; falls back to the offscreen driver when no
    // display can be opened. False when neither works.
    bool Open();
    bool IsOpen() const { return m_open; }
    const std::string& GetDriverName() const { return m_driver; }

    SDL_Window* CreateSDLWindow(const std::string& title, int x, int y, int width, int height);
    void DestroySDLWindow(SDL_Window* window);

    void Pump() override;
    void WaitForInput(uint32_t ms) override;
    void Wake() override;

    // Translates one SDL event into a posted message; false when it has no
    // meaning for the windows. Public for tests.
    bool Translate(const SDL_Event& event);

private:
    bool m_open = false;
    bool m_leftDown = false;
    bool m_rightDown = false;
    uint32_t m_wakeEvent = 0;
    std::string m_driver;
};

} // namespace guikit
