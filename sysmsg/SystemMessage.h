// Raising system messages: numbered, operator-visible errors and events that
// every subsystem reports through the process-wide SystemMessage::Service.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

namespace SystemMessage {

typedef int32_t ID;

enum Level : int32_t { LevelInfo = 0, LevelWarning = 1, LevelError = 2 };

enum Action : int32_t { ActionContinue = 0, ActionShutDown = 1, ActionExit = 2 };

class Observer;

// Message 1 ("%1", level error) with a free text, then the action.
void Error(const std::string& text, Action action);

// Re-raises a message unchanged on every observer's Raise.
void Raise(ID id, const std::string& text, Level level, Action action);

void RegisterObserver(const boost::shared_ptr<Observer>& observer);
void ClearObservers();

// The current text of a message id; std::out_of_range outside the table.
std::string GetText(ID id);
unsigned GetTextCount();

// Deletes the service; the next use creates a fresh one.
void DestroyService();

} // namespace SystemMessage
