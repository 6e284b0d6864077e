// Shows operator-visible system messages while the runtime boots and runs:
// the text goes to the splash screen (nothing once the splash is hidden).
#pragma once

#include "app/SplashScreen.h"
#include "sysmsg/Observer.h"

namespace App {

class OperatorObserver : public SystemMessage::Observer {
public:
    void Notify(SystemMessage::ID, const std::string& text, SystemMessage::Level, SystemMessage::Action) override {
        Splash::SetText(text.c_str());
    }
};

} // namespace App
