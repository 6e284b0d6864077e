// The default of the process-wide, replaceable message box and its flags.
#pragma once

#include <boost/function.hpp>

#include <cstdint>

namespace KPN {
namespace Utility {
namespace System {
namespace MT {

// Flags of a message box, independent of the platform's styles; ORed.
// Every box has the single OK button.
enum Type : uint32_t {
  None = 0x00,
  TopMost = 0x01,
  SetForeground = 0x02,
  IconHand = 0x08,
  IconExclamation = 0x10,
  IconError = 0x20,
  IconWarning = 0x40,
  IconInformation = 0x80,
};

inline Type operator|(Type a, Type b) { return Type(uint32_t(a) | uint32_t(b)); }

}  // namespace MT
}  // namespace System

typedef boost::function<void(const char* caption, const char* text, System::MT::Type flags)> MessageBoxFunction;

// The platform style for the flags: topmost, foreground and one icon.
uint32_t MessageBoxStyle(System::MT::Type flags);

// Shows the box with an OK button on a display and returns when it is
// closed; without a display writes the text to standard error and to the
// log ("System" channel) and returns at once.
void DefaultMessageBox(const char* caption, const char* text, System::MT::Type flags);

// A function holding DefaultMessageBox, to install as the process-wide box.
MessageBoxFunction MakeDefaultMessageBox();

}  // namespace Utility
}  // namespace KPN
