#include "render/GestureRecognizer.h"

#include <cstdlib>
#include <string>

namespace Ux {

GestureRecognizer::GestureRecognizer(CGUIInputWindows& kit, MainLoopServices& services)
    : m_kit(kit), m_services(services) {
    m_doubleClickTime = services.GetGestureRepeatTime();
    m_holdTime = services.GetGestureHoldTime();
}

void GestureRecognizer::Replace(CGUIEvent*& event, int type) {
    delete event;
    event = new CGUIMouseEvent(type, 0, m_x, m_y, true, false);
}

void GestureRecognizer::Filter(CGUIEvent*& event) {
    if (!event) return;
    const uint32_t now = m_services.GetMilliseconds();
    const CGUIMouseEvent* mouse = event->IsMouseEvent() ? static_cast<const CGUIMouseEvent*>(event) : nullptr;
    bool activity = false;
    switch (event->GetType()) {
    case ET_KEYDOWN:
    case ET_KEYUP:
        activity = true;
        break;
    case ET_MOUSEMOVE_DOWN:
    case ET_MOUSEMOVE:
        if (mouse) m_x = mouse->GetX(), m_y = mouse->GetY();
        activity = event->GetType() == ET_MOUSEMOVE_DOWN;
        break;
    case ET_LBUTTONUP:
        m_lastDown = 0;
        if (m_pressed) m_clickDone = true;
        m_holdFired = false;
        m_releaseX = m_kit.PressX();
        m_releaseY = m_kit.PressY();
        activity = true;
        break;
    case ET_LBUTTONDOWN:
        if (mouse) m_x = mouse->GetX(), m_y = mouse->GetY();
        if (m_clickDone && now - m_pressStart > m_doubleClickTime) m_clickDone = m_pressed = false;
        if (!m_pressed) m_pressStart = now;
        m_pressed = true;
        m_kit.LeftButtonPressed() = true;
        activity = true;
        break;
    case ET_LBUTTONDBLCLK:
        delete event;
        event = nullptr;
        m_kit.LeftButtonPressed() = true;
        if (!m_pressed) m_pressStart = now;
        break;
    case ET_LBUTTONHOLD:
        delete event;
        event = nullptr;
        m_pressed = true;
        m_kit.LeftButtonPressed() = true;
        break;
    default:
        break;
    }
    if (activity) m_services.UserActivity();
}

void GestureRecognizer::Synthesize(CGUIEvent*& event) {
    if (!m_kit.LeftButtonPressed()) return;
    const uint32_t now = m_services.GetMilliseconds();
    bool produced = false;
    if (!m_holdFired && now - m_pressStart >= m_holdTime) {
        m_holdFired = true;
        m_clickDone = false;
        m_pressed = false;
        if (std::abs(m_x - m_kit.PressX()) < 20 && std::abs(m_y - m_kit.PressY()) < 20) {
            Replace(event, ET_LBUTTONHOLD);
            produced = true;
        }
    }
    if (!produced && m_clickDone) {
        const uint32_t d = now - m_pressStart;
        if (d > 0 && d < m_doubleClickTime && std::abs(m_releaseX - m_kit.PressX()) < 20 &&
            std::abs(m_releaseY - m_kit.PressY()) < 20) {
            Replace(event, ET_LBUTTONDBLCLK);
            produced = true;
        }
        m_clickDone = false;
        m_pressed = false;
        m_releaseX = m_releaseY = 0;
        return;
    }
    if (!produced && event && event->GetType() == ET_LBUTTONDOWN) {
        const uint32_t diff = now - m_lastDown;
        m_services.Log(4, "ModelGUI", "diff" + std::to_string(diff) + "\n");
        m_lastDown = now;
        if (diff <= m_doubleClickTime) {
            delete event;
            event = nullptr;
        }
    }
}

} // namespace Ux
