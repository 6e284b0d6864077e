// The process's GUI runner as the rest of the runtime reaches it.
#pragma once

#include "platform/guikit/GUITypes.h"

#include <cstdint>
#include <string>

class CGUIObject;
namespace Wnd {
class Window;
}

class RunnerGUI {
public:
    virtual ~RunnerGUI() = default;
    // The main loop; returns when the kit is asked to quit.
    virtual void Run() = 0;
    virtual void StartInactivityTimers(int priority) = 0;
    virtual void RefreshClock() = 0;
    virtual void InvalidateAll(bool ignored = false) = 0;
    virtual bool ChangeLanguage(uint8_t language, bool keepStoredLanguage) = 0;
    virtual const std::string* GetText(uint32_t id) = 0;
    virtual ImageResource_t GetImage(uint32_t index, bool request) = 0;
    virtual const std::string* GetTextOfTable1(uint32_t id) = 0;
    virtual const std::string* GetTextOfTable2(uint32_t id) = 0;
    virtual uint8_t GetLanguage() const = 0;
    virtual uint32_t GetTable1AverageLength() const = 0;
    virtual Wnd::Window& GetWindow() = 0;
    virtual CGUIObject* GetObjectAt(eC_Value& x, eC_Value& y) = 0;
    virtual int32_t FindImageIndex(ImageResource_t id) const = 0;
};
