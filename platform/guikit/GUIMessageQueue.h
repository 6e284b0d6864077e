// The GUI thread's message queue with its window timers and the blocking
// message wait. Posting and timer changes may come from any thread; reading
// happens on the GUI thread. A message pump (the display's input) can be
// attached: the wait then also wakes on display input.
#pragma once

#include "platform/guikit/GUIMessages.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace guikit {

// Source of input that is not posted from other threads: the display's
// event queue. Pump turns its pending input into posted messages;
// WaitForInput blocks until input arrives, Wake is called, or ms passed.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    virtual void Pump() = 0;
    virtual void WaitForInput(uint32_t ms) = 0;
    virtual void Wake() = 0;
};

class GUIMessageQueue {
public:
    static GUIMessageQueue& Instance();

    // Milliseconds of a monotonic clock, wrapping at 32 bits.
    static DWORD GetTickCount();

    bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Sets or replaces the timer (hwnd, id). A period of 0 fires at once.
    bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc);
    bool KillTimer(HWND hwnd, UINT_PTR id);

    // Takes the first message of hwnd (any window when null) whose id lies
    // in [min, max] (any when both are 0). Posted messages come before
    // timer messages, as in the platform's queue.
    bool PeekMessage(Msg& msg, HWND hwnd, UINT min, UINT max, bool remove);
    // Waits up to timeoutMs (INFINITE for no limit) for the next message of
    // any window; false when none came.
    bool WaitMessage(Msg& msg, DWORD timeoutMs);
    // Calls the timer procedure of a timer message, or the window procedure.
    LRESULT DispatchMessage(const Msg& msg);

    UINT RegisterWindowMessage(const std::string& name);

    void SetPump(MessagePump* pump);
    MessagePump* GetPump() const { return m_pump; }

    // Drops every message and timer (tests).
    void Reset();

private:
    struct Timer {
        HWND hwnd;
        UINT_PTR id;
        UINT period;
        DWORD due;
        TimerProc proc;
    };

    bool TakeLocked(Msg& msg, HWND hwnd, UINT min, UINT max, bool remove, DWORD now);
    DWORD TimeToNextTimerLocked(DWORD now) const;
    void WakeWaiter();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    uint64_t m_generation = 0;
    std::deque<Msg> m_posted;
    std::vector<Timer> m_timers;
    std::map<std::string, UINT> m_registered;
    UINT m_nextRegistered = 0xC000;
    MessagePump* m_pump = nullptr;
};

} // namespace guikit
