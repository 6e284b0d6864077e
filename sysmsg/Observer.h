// Base of every receiver of system messages. The per-message operations fill
// the message text and hand the finished message to Notify.
#pragma once

#include "sysmsg/SystemMessage.h"

#include <string>

namespace SystemMessage {

class Observer {
public:
    virtual ~Observer() {}
    virtual void Raise(ID id, const std::string& text, Level level, Action action);
    virtual void Error(const std::string& text, Action action);
    virtual void Notify(ID id, const std::string& text, Level level, Action action) = 0;
};

// Replaces the first "%<k>" of text by value, or appends value when absent.
std::string FillPlaceholder(const std::string& text, int k, const std::string& value);

} // namespace SystemMessage
