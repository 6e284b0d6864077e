// The display a process draws on can go while it runs: the X server ends, or
// the connection to it breaks. From then on nothing may talk to it (the
// calls would spin or end the process), and the program ends in order with
// its own exit code. The watch over the connection reports the loss here;
// the program says what to do then.
#pragma once

#include <functional>

namespace wince {

// The exit code of a program whose display was lost.
constexpr int kDisplayLostExitCode = 7;

// True once the display is gone.
bool IsDisplayLost();
// The first call records the loss and runs the handler (on the calling
// thread, which may be any); later calls do nothing. False when the loss
// was known already.
bool MarkDisplayLost();
// What the program does when its display goes: end its main loop.
void SetDisplayLostHandler(std::function<void()> handler);

}  // namespace wince
